// The whole report for a small hand-made month, and what the driver does
// around it: the screen messages, the two copies and the report file.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report_fixture.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::repeat;

// The headings and the file name are taken from the timestamp text, not from the numbers in dates:
// "890403" gives the 9 of the year and 04 of the month, hence PAKSTAT.904. Keep text and numbers
// in step when changing the month.
const MonthInput kApril89 = {
    .callsign = "QX0QX",
    .first_timestamp = "890403 1015",
    .last_timestamp = "890429 2359",
    .year_text = "89",
    .lines_read = 57,
    .dates = {.year = 89, .month = 4, .day = 3, .hour = 10, .minute = 15},
    .report_name = {},
};

// Four real users in slots 6-9 (users.last_slot() 9), figures also on two pseudo-users,
// and counts in places the report never shows.
std::unique_ptr<AnalysisState> april_state() {
  auto state = fixture::fresh_state();
  AnalysisState& s = *state;
  // Added out of callsign order, so that the report is right only if the users are sorted. QB0XY
  // lands in slot 9, where a later test expects it to stay.
  int wake1 = fixture::add_user(s, "WAKE1");
  int qa2ab = fixture::add_user(s, "QA2AB");
  int qx9lo = fixture::add_user(s, "qx9lo");
  int qb0xy = fixture::add_user(s, "QB0XY");

  s.users[wake1].connects_by_port[0] = 2;
  s.users[wake1].connect_minutes = 100;
  s.users[wake1].log_offs = 1;
  s.users[wake1].link_failures = 1;
  s.users[wake1].messages.sent_untagged = 2;
  s.users[wake1].messages.sent_private = 1;
  s.users[wake1].start.day = 29;  // not printed
  s.users[qa2ab].connects_by_port[1] = 1;
  s.users[qa2ab].connect_minutes = 54;
  s.users[qa2ab].log_offs = 1;
  s.users[qa2ab].messages.killed = 2;
  s.users[qa2ab].messages.read = 4;
  // The statistics show one Sent figure per user: for QA2AB 3 bulletins + 1 NTS = 4, with the 5
  // forwarded messages in a column of their own.
  s.users[qa2ab].messages.sent_bulletin = 3;
  s.users[qa2ab].messages.sent_nts = 1;
  s.users[qa2ab].messages.forwarded = 5;
  // This user has transfers and no other figures, so it is listed in the transfers table while its
  // statistics are all dots. QB0XY is the opposite case.
  s.users[qx9lo].uploads.xmodem = 1;
  s.users[qx9lo].downloads.yapp = 2;
  s.users[qb0xy].connects_by_port[7] = 1;
  // Counts towards the connect time, yet SYSOP is not one of the four users the average divides
  // by.
  s.users[2].connect_minutes = 30;  // SYSOP
  s.users[3].downloads.ascii = 1;   // WAKEUP

  s.connects[3][10] = 2;
  s.connects[15][23] = 1;
  s.connects[31][5] = 4;  // April has no day 31
  s.connects[0][0] = 1;
  s.connects[3][24] = 1;
  s.forwards[10][12] = 5;

  // Port counts are kept apart from the connects table, so their sum need not match its total of
  // 3.
  s.port_connects[0][1] = 2;
  s.port_minutes[0][1] = 154;
  s.port_connects[1][3] = 1;
  s.port_minutes[1][3] = 30;
  s.port_connects[2][0] = 3;  // channel 0 is never shown
  s.port_minutes[2][0] = 40;
  s.port_connects[8][1] = 1;  // nor port 8
  s.port_minutes[3][5] = 9;   // minutes alone do not show a port
  s.channels.connects[0] = 5;
  s.channels.connects[1] = 2;
  s.channels.minutes[1] = 124;
  s.channels.connects[2] = 1;
  s.channels.minutes[2] = 60;

  s.off_line.minutes = 12;
  s.off_line.times = 2;
  return state;
}

Month april_month() {
  // The state is destroyed at the end of this statement, so a Month must not point back into it.
  return build_month(kApril89, *april_state());
}

// The file copy of the month on a sink.
std::string file_copy(const Month& month) {
  // The front pages come before the users' pages, so both writers on one sink give the whole copy.
  return fixture::written([&](Sink& sink) {
    print_report_front(sink, Copy::file, month);
    print_report_users(sink, month);
  });
}

std::string day_number(int d) {
  return d < 10 ? " " + std::to_string(d) : std::to_string(d);
}

const std::string kHourHeader =
    "Da  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 Totl";
// An hour without events is a dot, but the day's total is printed as 0.
const std::string kNoEvents = repeat("  .", 24) + "    0";
// Eight port cells are four characters wide and the seven other figures five.
const std::string kEmptyUserCells = repeat("   .", 8) + repeat("    .", 7);
const std::string kTransferRule =
    "         ------- ------- ------- -------||------- ------- ------- -------";

// The file copy, worked out from the layout rules:
// - The connects grand total is 3: day 31 (April has 30 days), day 0 and
//   hour 24 are neither shown nor counted.
// - Connect minutes add over every slot, SYSOP's 30 included: 100 + 54 + 30
//   = 184, i.e. 3 hours and 4 minutes; 184 / 3 connects = 61.3; 184 / 4 users
//   (slots 6-9) = 46.0.
// - Messages handled: S 2 + SP 1 + ST 1 + SB 3 + forwarded 5 = 12.
// - Port 2 (channel 0 only), port 3 (minutes only) and port 8 are absent.
// - Users are listed in byte order: the empty callsign, QA2AB, QB0XY, SYSOP,
//   TASKID#1, TASKID#4, WAKE1 ("1" before "U"), WAKEUP, qx9lo (small letters
//   last). Only WAKEUP and qx9lo have transfers: 1 + 1 + 2 = 4 in all.
std::vector<std::string> expected_april_file() {
  std::vector<std::string> lines = {
      "",
      blanks(25) + "Log File Analysis for QX0QX",  // 27 characters: column 26
      "",
      blanks(25) + "For the Month of April 1989",
      "",
      blanks(23) + "From 890403 1015 to 890429 2359",
      "",
      blanks(23) + "Connects for Time of Day and Date",
      "",
      kHourHeader,
  };
  // One row for each day of April; only the 3rd and the 15th have connects.
  for (int d = 1; d <= 30; ++d) {
    if (d == 3) {
      // Ten dots stand for hours 0 to 9, so the 2 falls under hour 10.
      lines.push_back(" 3" + repeat("  .", 10) + "  2" + repeat("  .", 13) + "    2");
    } else if (d == 15) {
      lines.push_back("15" + repeat("  .", 23) + "  1" + "    1");
    } else {
      lines.push_back(day_number(d) + kNoEvents);
    }
  }
  // This row adds up the columns and prints zeros as 0, not as dots. Hour 5 stays 0 although day
  // 31 holds 4 connects there, and 2 + 1 gives the 3 at the end.
  const std::vector<std::string> sheet1_end = {
      "  " + repeat("  0", 10) + "  2" + repeat("  0", 12) + "  1" + "    3",
      "",
      "",
      blanks(4) + "Total System Connect Time" + blanks(3) + ":" + blanks(4) + "  184" + blanks(3) +
          "minutes ( 3 Hours, 4 Minutes )",
      blanks(4) + "Average Time per Connect" + blanks(4) + ":" + blanks(4) + " 61.3" + blanks(3) +
          "minutes",
      blanks(4) + "Average User Connect Time" + blanks(3) + ":" + blanks(4) + " 46.0" + blanks(3) +
          "minutes",
      blanks(4) + "Total Log Records Read:" + blanks(5) + ":" + blanks(3) + "    57",
      blanks(4) + "Total Number of Users" + blanks(7) + ":" + blanks(4) + "    4",
      blanks(4) + "System Off Line" + blanks(13) + ":" + blanks(4) + "   12" + blanks(3) +
          "minutes",
      blanks(4) + "System Off Line" + blanks(13) + ":" + blanks(4) + "    2" + blanks(3) + "times",
      "\f",
      "",
      blanks(23) + "Forwards for Time of Day and Date",
      "",
      kHourHeader,
  };
  lines.insert(lines.end(), sheet1_end.begin(), sheet1_end.end());
  for (int d = 1; d <= 30; ++d) {
    // Twelve dots for hours 0 to 11 put the 5 under hour 12.
    if (d == 10) {
      lines.push_back("10" + repeat("  .", 12) + "  5" + repeat("  .", 11) + "    5");
    } else {
      lines.push_back(day_number(d) + kNoEvents);
    }
  }
  // Begins with the column totals of the forwards table, then goes on to the message summary and
  // the last two sheets. Every slot appears in the users' statistics, even one with nothing but
  // dots, while the transfers table leaves such users out.
  const std::vector<std::string> rest = {
      "  " + repeat("  0", 12) + "  5" + repeat("  0", 11) + "    5",
      "",
      blanks(4) + "Total Messages Handled" + blanks(8) + ":" + blanks(4) + "   12",
      blanks(4) + "Untagged Messages Handled" + blanks(5) + ":" + blanks(4) + "    2",
      blanks(4) + "Private Messages Handled" + blanks(6) + ":" + blanks(4) + "    1",
      blanks(4) + "Bulletin Messages Handled" + blanks(5) + ":" + blanks(4) + "    3",
      blanks(4) + "NTS Messages Handled" + blanks(10) + ":" + blanks(4) + "    1",
      blanks(4) + "Total Messages Killed" + blanks(9) + ":" + blanks(4) + "    2",
      blanks(4) + "Total Messages Forwarded" + blanks(6) + ":" + blanks(4) + "    5",
      "\f",
      // Sheet 3.
      blanks(23) + "Port and Channel Usage Activity",
      "",
      blanks(21) + repeat("Chan  ", 10),
      blanks(23) + "1     2     3     4     5     6     7     8     9     10 ",
      blanks(21) + repeat("----- ", 9) + "-----",
      "Port 0 Connects" + blanks(6) + "    2" + repeat("     0", 9),
      "Port 0 Time (min)" + blanks(4) + "  154" + repeat("     0", 9),
      "Port 1 Connects" + blanks(6) + "    0" + "     0" + "     1" + repeat("     0", 7),
      "Port 1 Time (min)" + blanks(4) + "    0" + "     0" + "    30" + repeat("     0", 7),
      "",
      "",
      blanks(21) + "Total Simultaneous Channel Activity",
      "",
      "Channels  1     2     3     4     5     6     7     8     9     10    11    12 ",
      blanks(8) + repeat("----  ", 11) + "----",
      "Conn: " + std::string("     2") + "     1" + repeat("     0", 10),
      "Time: " + std::string("   124") + "    60" + repeat("     0", 10),
      "",
      "",
      blanks(31) + "File Transfers:",
      "",
      "         /           Upload             \\/           Download           \\",
      "          ASCII   XMODEM  YMODEM   YAPP || ASCII   XMODEM  YMODEM   YAPP",
      kTransferRule,
      "WAKEUP" + blanks(3) + repeat("      0 ", 4) + " " + "      1 " + repeat("      0 ", 3),
      "qx9lo" + blanks(4) + "      0 " + "      1 " + repeat("      0 ", 2) + " " +
          repeat("      0 ", 3) + "      2 ",
      kTransferRule,
      "  Total: " + std::string("      0 ") + "      1 " + "      0 " + "      0 " + " " +
          "      1 " + "      0 " + "      0 " + "      2 ",
      blanks(66) + "-------",
      "  Total File Transfers:" + blanks(43) + "      4",
      "\f",
      // Sheet 4.
      blanks(31) + "User's Statistics",
      blanks(31) + "------ ----------",
      "",
      "            /------Port Connection------\\   Con  Log Link Msgs Msgs Msgs Msgs",
      "            0   1   2   3   4   5   6   7  Time  Off Fail Kill Read Sent  Fwd",
      "           --- --- --- --- --- --- --- --- ----  ---  ---  ---  ---  ---  --- ",
      blanks(10) + kEmptyUserCells,
      "QA2AB" + blanks(5) + "   ." + "   1" + repeat("   .", 6) + "   54" + "    1" + "    ." +
          "    2" + "    4" + "    4" + "    5",
      "QB0XY" + blanks(5) + repeat("   .", 7) + "   1" + repeat("    .", 7),
      "SYSOP" + blanks(5) + repeat("   .", 8) + "   30" + repeat("    .", 6),
      "TASKID#1" + blanks(2) + kEmptyUserCells,
      "TASKID#4" + blanks(2) + kEmptyUserCells,
      "WAKE1" + blanks(5) + "   2" + repeat("   .", 7) + "  100" + "    1" + "    1" + "    ." +
          "    ." + "    3" + "    .",
      "WAKEUP" + blanks(4) + kEmptyUserCells,
      "qx9lo" + blanks(5) + kEmptyUserCells,
      "\f",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// The line end also follows a form feed, so a page closes with "\f\r\n", and the last line has one
// too.
std::string joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines)
    bytes += line + "\r\n";
  return bytes;
}

class ReportRun : public ::testing::Test, protected ScratchDir {
 protected:
  std::string file_bytes(const std::string& name) { return get(name); }

  // path() comes from the ScratchDir base, which is built before this member and destroyed after
  // it.
  std::unique_ptr<PosixFileSystem> files_ = std::make_unique<PosixFileSystem>(path());
  Screen screen_;
};

// A null printer means that only the file copy is made.
TEST_F(ReportRun, FileCopyOfAHandMadeMonthMatchesToTheByte) {
  const Month month = april_month();
  auto file = run_monthly_report(screen_, nullptr, *files_, month);
  ASSERT_TRUE(file);
  // The report file comes back still open, so it is closed before its bytes are read.
  file->close();

  EXPECT_EQ(file_bytes("PAKSTAT.904"), joined(expected_april_file()));
}

TEST_F(ReportRun, PrinterCopyDiffersFromTheFileCopyOnlyInItsOpeningLines) {
  const Month month = april_month();
  StringOutput port;
  Printer printer(port);
  auto file = run_monthly_report(screen_, &printer, *files_, month);
  file->close();

  // Both copies share everything after their opening lines, so the two bytes of the first line end
  // are cut off here and each copy's own opening is put in front below.
  std::string rest = joined(expected_april_file()).substr(2);  // without the one empty line
  // The printer copy opens with a form feed on a line of its own and two empty lines, where the
  // file copy has one empty line.
  EXPECT_EQ(port.bytes(), "\f\r\n\r\n\r\n" + rest);
  EXPECT_TRUE(port.closed());  // the print job is finished
  EXPECT_EQ(file_bytes("PAKSTAT.904"), "\r\n" + rest);

  // Written again, the month gives the same bytes: the writers change nothing.
  EXPECT_EQ(file_copy(month), "\r\n" + rest);
}

// From row 10, with the progress counter on row 25.
void reading_screen(Screen& screen) {
  // The counter is written first and the cursor moved to row 10 last, because the messages of the
  // report start from where the cursor stands: the first one appears on row 11.
  move_cursor(screen, 25, 30);
  put_text(screen, "Reading line #", Sep::stay);
  move_cursor(screen, 25, 45);
  put_number(screen, 50, Sep::stay);
  move_cursor(screen, 10, 1);
}

// Starting from row 10, the printer message goes to row 11, the sort notice to row 13 and the file
// message to row 15.
TEST_F(ReportRun, ScreenWithThePrinterUsed) {
  reading_screen(screen_);
  const Month month = april_month();
  StringOutput port;
  Printer printer(port);
  run_monthly_report(screen_, &printer, *files_, month);

  // The line counter must be gone from the bottom row once the report is written.
  EXPECT_EQ(screen_.row_text(25), blanks(80));
  EXPECT_EQ(screen_.row_text(11), blanks(23) + "RESULTS NOW BEING SENT TO PRINTER" + blanks(24));
  EXPECT_EQ(screen_.char_at(11, 24).fg, 4);
  // substr counts from 0, so this reads columns 32 to 48, the 17 characters of the notice.
  EXPECT_EQ(screen_.row_text(13).substr(31, 17), "SORTING USER DATA");
  // The file message lands on the "Please Wait" row of the sort notice.
  EXPECT_EQ(screen_.row_text(15),
            blanks(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.904'" + blanks(15));
  EXPECT_EQ(screen_.char_at(15, 19).fg, 14);
  // The message has 47 characters after 18 blanks, so columns 19 and 65 are its first and last.
  EXPECT_EQ(screen_.char_at(15, 65).fg, 14);
  EXPECT_EQ(screen_.row(), 16);
  EXPECT_EQ(screen_.column(), 1);
}

// Without the printer message everything sits two rows higher: the notice on row 11, the file
// message on row 13 and the cursor on row 14.
TEST_F(ReportRun, ScreenWithPrintingSuppressedStillShowsTheSortNotice) {
  reading_screen(screen_);
  const Month month = april_month();
  run_monthly_report(screen_, nullptr, *files_, month);

  EXPECT_EQ(screen_.row_text(25), blanks(80));
  EXPECT_EQ(screen_.row_text(11), blanks(31) + "SORTING USER DATA" + blanks(32));
  EXPECT_EQ(screen_.row_text(13),
            blanks(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.904'" + blanks(15));
  // The bottom row was compared with blanks above, so rows 1 to 24 are left to search.
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(screen_.row_text(row).find("PRINTER"), std::string::npos) << row;
  EXPECT_EQ(screen_.row(), 14);
}

TEST_F(ReportRun, ShowsTheSortNoticeOnceWhateverTheCopies) {
  for (bool printing : {true, false}) {
    // A new screen for each round, or the notice of the first round would be counted again in the
    // second.
    Screen screen;
    auto state = april_state();
    const Month month = build_month(kApril89, *state);
    StringOutput port;
    Printer printer(port);
    run_monthly_report(screen, printing ? &printer : nullptr, *files_, month);
    // Each comparison adds 0 or 1, so this counts the rows that hold the notice.
    int notices = 0;
    for (int row = 1; row <= 24; ++row)
      notices += screen.row_text(row).find("SORTING USER DATA") != std::string::npos;
    EXPECT_EQ(notices, 1) << printing;
    // The month holds the users sorted; the table keeps its order.
    EXPECT_EQ(month.users_rows[0].user.callsign(), "");
    // Nine slots give rows 0 to 8. Sorted, the last is qx9lo; in the table slot 9 is still QB0XY,
    // the user added last.
    EXPECT_EQ(month.users_rows[8].user.callsign(), "qx9lo");
    EXPECT_EQ(state->users[1].callsign(), "TASKID#1");
    EXPECT_EQ(state->users[9].callsign(), "QB0XY");
  }
}

TEST_F(ReportRun, ReplacesAnOldReportFileOfTheSameName) {
  // Longer than the report, so a file written over without being emptied first would keep a tail
  // of x's.
  put("PAKSTAT.904", std::string(100000, 'x'));
  const Month month = april_month();
  run_monthly_report(screen_, nullptr, *files_, month)->close();
  EXPECT_EQ(file_bytes("PAKSTAT.904"), joined(expected_april_file()));
}

// Sums of floats depend on their order. The printer copy writes its first
// pages before it sorts the users, the file copy after: each adds them up in
// the order it has.
TEST_F(ReportRun, EachCopyAddsUpTheUsersInTheOrderItHasThem) {
  // Z is added first and sorts last, which makes the two orders differ. From 2^25 on, neighbouring
  // floats are 4 apart: adding 1 to 33554432 three times changes nothing, but 1 + 1 + 1 = 3 added
  // first makes 33554435, which rounds to 33554436.
  auto state = fixture::fresh_state();
  state->users[fixture::add_user(*state, "Z")].connect_minutes = 33554432;  // 2^25
  for (const char* call : {"A", "B", "C"})
    state->users[fixture::add_user(*state, call)].connect_minutes = 1;
  // One call works out both sums, so the copies can differ although they are written from the same
  // month.
  const Month month = build_month(kApril89, *state);
  EXPECT_EQ(month.sums_in_table_order.connect_time.minutes, 33554432);  // 2^25 + 1 + 1 + 1
  EXPECT_EQ(month.sums.connect_time.minutes, 33554436);                 // 1 + 1 + 1 + 2^25

  StringOutput port;
  Printer printer(port);
  run_monthly_report(screen_, &printer, *files_, month)->close();
  // The totals print alike (seven digits); the average per user tells them apart.
  const std::string average = "Average User Connect Time   :    %";
  // Four users share the minutes: 33554432 / 4 = 8388608 for the printer, and 33554436 / 4 =
  // 8388609 for the file. The '%' in front marks a number wider than its field.
  EXPECT_NE(port.bytes().find(average + "8388608.0"), std::string::npos);
  EXPECT_NE(file_bytes("PAKSTAT.904").find(average + "8388609.0"), std::string::npos);
}

// From row 5 the two lines go to rows 6 and 8, and the cursor then returns to the empty row 7.
// That is why a message written next starts on row 8 and covers "Please Wait!".
TEST(SortNotice, LeavesTheCursorBetweenItsLines) {
  Screen screen;
  move_cursor(screen, 5, 1);
  show_sort_notice(screen);

  EXPECT_EQ(screen.row_text(6), std::string(31, ' ') + "SORTING USER DATA" + std::string(32, ' '));
  EXPECT_EQ(screen.row_text(7), std::string(80, ' '));
  EXPECT_EQ(screen.row_text(8), std::string(34, ' ') + "Please Wait!" + std::string(34, ' '));
  // The character is compared with itself, so this checks the colours alone.
  for (int column = 32; column <= 48; ++column)
    EXPECT_EQ(screen.char_at(6, column), (ScreenChar{screen.char_at(6, column).ch, 12, 0}))
        << column;
  for (int column = 35; column <= 45; ++column)
    EXPECT_EQ(screen.char_at(8, column).fg, 10) << column;
  // "Please Wait" fills columns 35 to 45, so column 46 is the exclamation mark, with a colour of
  // its own.
  EXPECT_EQ(screen.char_at(8, 46).fg, 28);  // blinking light red
  EXPECT_EQ(screen.row(), 7);
  EXPECT_EQ(screen.column(), 1);
  // The colour of the last character written stays set after the notice.
  EXPECT_EQ(screen.fg(), 28);
  EXPECT_EQ(screen.bg(), 0);
}

TEST(MonthHeading, ShowsTheCenturyAndStandsInForABadMonth) {
  struct Case {
    std::string_view first_timestamp;
    std::string_view year_text;
    std::string heading;
  };
  // Two-digit years from 80 up belong to the 1900s and lower ones to the 2000s: 80 gives 1980, 79
  // gives 2079. A year that is no number follows "19" as it stands. Months outside 1 to 12, or
  // that are no number, are shown as their two characters, like "13" or "x3".
  const Case cases[] = {
      {"260315 0800", "26", "For the Month of March 2026"},
      {"890315 0800", "89", "For the Month of March 1989"},
      {"791231 0800", "79", "For the Month of December 2079"},
      {"800101 0800", "80", "For the Month of January 1980"},
      {"000201 0800", "00", "For the Month of February 2000"},
      {"8 0301 0800", "8 ", "For the Month of March 198 "},  // no two-digit year
      {"891301 0800", "89", "For the Month of 13 1989"},
      {"890001 0800", "89", "For the Month of 00 1989"},
      {"89 301 0800", "89", "For the Month of March 1989"},  // read as a number, like the loop
      {"89x301 0800", "89", "For the Month of x3 1989"},
  };
  for (const Case& c : cases) {
    // Only the texts change and dates still says April, so a heading that used those numbers would
    // show the wrong month.
    MonthInput input = kApril89;
    input.first_timestamp = c.first_timestamp;
    input.year_text = c.year_text;
    auto lines = fixture::lines_of(file_copy(build_month(input, *april_state())));
    ASSERT_GT(lines.size(), 4u);
    // The centred column counts from 1, so one blank fewer goes before it. A trailing space, as in
    // "198 ", counts as part of the heading's width.
    int column = centre_column(static_cast<int>(c.heading.size()));
    EXPECT_EQ(lines[3], blanks(column - 1) + c.heading);
    // The first timestamp is printed unchanged even where the month or year in it cannot be read.
    EXPECT_EQ(lines[5], blanks(23) + "From " + std::string(c.first_timestamp) + " to 890429 2359");
  }
}

// The extension is made of the second to fourth characters: "890315" gives "903". A shorter text
// gives a shorter extension, down to none, and asterisks, spaces and carriage returns become
// underscores.
TEST(ReportFileName, TakesTheYearsLastDigitAndTheMonthOfTheFirstLine) {
  EXPECT_EQ(report_file_name("890315 1200"), "PAKSTAT.903");
  EXPECT_EQ(report_file_name("261231 2359"), "PAKSTAT.612");
  EXPECT_EQ(report_file_name("89"), "PAKSTAT.9");
  EXPECT_EQ(report_file_name(""), "PAKSTAT.");
  EXPECT_EQ(report_file_name("2** 01 1000"), "PAKSTAT.___");
  EXPECT_EQ(report_file_name("\r\r\r\r"), "PAKSTAT.___");
}

}  // namespace
}  // namespace pakstat
