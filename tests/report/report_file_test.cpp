// The whole report for a small hand-made month, and what the driver does
// around it: the screen messages, the two copies and the report file.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/user_sort.h"
#include "report_fixture.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::repeat;

const ReportInput kApril89 = {
    .callsign = "QX0QX",
    .first_timestamp = "890403 1015",
    .last_timestamp = "890429 2359",
    .year_text = "89",
    .lines_read = 57,
    .dates = {.year = 89, .month = 4, .day = 3, .hour = 10, .minute = 15},
    .report_name = {},
};

// Four real users in slots 6-9 (NUSERS 9), figures also on two pseudo-users,
// and counts in places the report never shows.
std::unique_ptr<AnalysisState> april_state() {
  auto state = fixture::fresh_state();
  AnalysisState& s = *state;
  int wake1 = fixture::add_user(s, "WAKE1");
  int qa2ab = fixture::add_user(s, "QA2AB");
  int qx9lo = fixture::add_user(s, "qx9lo");
  int qb0xy = fixture::add_user(s, "QB0XY");

  s.USER[wake1][conn_port0] = 2;
  s.USER[wake1][connect_minutes] = 100;
  s.USER[wake1][log_offs] = 1;
  s.USER[wake1][link_failures] = 1;
  s.USER[wake1][msgs_sent_s] = 2;
  s.USER[wake1][msgs_sent_sp] = 1;
  s.USER[wake1][conn_day] = 29;  // not printed
  s.USER[qa2ab][conn_port1] = 1;
  s.USER[qa2ab][connect_minutes] = 54;
  s.USER[qa2ab][log_offs] = 1;
  s.USER[qa2ab][msgs_killed] = 2;
  s.USER[qa2ab][msgs_read] = 4;
  s.USER[qa2ab][msgs_sent_sb] = 3;
  s.USER[qa2ab][msgs_sent_st] = 1;
  s.USER[qa2ab][msgs_forwarded] = 5;
  s.USER[qx9lo][up_xmodem] = 1;
  s.USER[qx9lo][down_yapp] = 2;
  s.USER[qb0xy][conn_port7] = 1;
  s.USER[2][connect_minutes] = 30;  // SYSOP
  s.USER[3][down_ascii] = 1;        // WAKEUP

  s.CONN[3][10] = 2;
  s.CONN[15][23] = 1;
  s.CONN[31][5] = 4;  // April has no day 31
  s.CONN[0][0] = 1;
  s.CONN[3][24] = 1;
  s.FWDS[10][12] = 5;

  s.PCCON[0][1] = 2;
  s.PCTIM[0][1] = 154;
  s.PCCON[1][3] = 1;
  s.PCTIM[1][3] = 30;
  s.PCCON[2][0] = 3;  // channel 0 is never shown
  s.PCTIM[2][0] = 40;
  s.PCCON[8][1] = 1;  // nor port 8
  s.PCTIM[3][5] = 9;  // minutes alone do not show a port
  s.SIMCNT[0] = 5;
  s.SIMCNT[1] = 2;
  s.SIMTIM[1] = 124;
  s.SIMCNT[2] = 1;
  s.SIMTIM[2] = 60;

  s.OFFMIN = 12;
  s.OFFCNT = 2;
  return state;
}

std::string day_number(int d) {
  return d < 10 ? " " + std::to_string(d) : std::to_string(d);
}

const std::string kHourHeader =
    "Da  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 Totl";
const std::string kNoEvents = repeat("  .", 24) + "    0";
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
  for (int d = 1; d <= 30; ++d) {
    if (d == 3) {
      lines.push_back(" 3" + repeat("  .", 10) + "  2" + repeat("  .", 13) + "    2");
    } else if (d == 15) {
      lines.push_back("15" + repeat("  .", 23) + "  1" + "    1");
    } else {
      lines.push_back(day_number(d) + kNoEvents);
    }
  }
  const std::vector<std::string> page1_end = {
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
  lines.insert(lines.end(), page1_end.begin(), page1_end.end());
  for (int d = 1; d <= 30; ++d) {
    if (d == 10) {
      lines.push_back("10" + repeat("  .", 12) + "  5" + repeat("  .", 11) + "    5");
    } else {
      lines.push_back(day_number(d) + kNoEvents);
    }
  }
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
      // Page 3.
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
      // Page 4.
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

std::string joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines)
    bytes += line + "\r\n";
  return bytes;
}

class ReportRun : public ::testing::Test, protected ScratchDir {
 protected:
  std::string file_bytes(const std::string& name) { return get(name); }

  std::unique_ptr<PosixFileSystem> files_ = std::make_unique<PosixFileSystem>(path());
  Screen screen_;
};

TEST_F(ReportRun, FileCopyOfAHandMadeMonthMatchesToTheByte) {
  auto state = april_state();
  auto file = run_monthly_report(screen_, nullptr, *files_, kApril89, *state);
  ASSERT_TRUE(file);
  file->close();

  EXPECT_EQ(file_bytes("PAKSTAT.904"), joined(expected_april_file()));
}

TEST_F(ReportRun, PrinterCopyDiffersFromTheFileCopyOnlyInItsOpeningLines) {
  auto state = april_state();
  StringOutput port;
  Printer printer(port);
  auto file = run_monthly_report(screen_, &printer, *files_, kApril89, *state);
  file->close();

  std::string rest = joined(expected_april_file()).substr(2);  // without the one empty line
  EXPECT_EQ(port.bytes(), "\f\r\n\r\n\r\n" + rest);
  EXPECT_TRUE(port.closed());  // the print job is finished
  EXPECT_EQ(file_bytes("PAKSTAT.904"), "\r\n" + rest);

  // Written again, the sorted state gives the same figures: every total is
  // worked out afresh.
  std::string again = fixture::written(
      [&](Sink& sink) { print_report(sink, Copy::file, kApril89, *state, screen_); });
  EXPECT_EQ(again, "\r\n" + rest);
}

// From row 10, with the progress counter on row 25.
void reading_screen(Screen& screen) {
  move_cursor(screen, 25, 30);
  put_text(screen, "Reading line #", Sep::stay);
  move_cursor(screen, 25, 45);
  put_number(screen, 50, Sep::stay);
  move_cursor(screen, 10, 1);
}

TEST_F(ReportRun, ScreenWithThePrinterUsed) {
  reading_screen(screen_);
  auto state = april_state();
  StringOutput port;
  Printer printer(port);
  run_monthly_report(screen_, &printer, *files_, kApril89, *state);

  EXPECT_EQ(screen_.row_text(25), blanks(80));
  EXPECT_EQ(screen_.row_text(11), blanks(23) + "RESULTS NOW BEING SENT TO PRINTER" + blanks(24));
  EXPECT_EQ(screen_.cell(11, 24).fg, 4);
  EXPECT_EQ(screen_.row_text(13).substr(31, 17), "SORTING USER DATA");
  // The file message lands on the "Please Wait" row of the sort notice.
  EXPECT_EQ(screen_.row_text(15),
            blanks(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.904'" + blanks(15));
  EXPECT_EQ(screen_.cell(15, 19).fg, 14);
  EXPECT_EQ(screen_.cell(15, 65).fg, 14);
  EXPECT_EQ(screen_.row(), 16);
  EXPECT_EQ(screen_.column(), 1);
}

TEST_F(ReportRun, ScreenWithPrintingSuppressedStillShowsTheSortNotice) {
  reading_screen(screen_);
  auto state = april_state();
  run_monthly_report(screen_, nullptr, *files_, kApril89, *state);

  EXPECT_EQ(screen_.row_text(25), blanks(80));
  EXPECT_EQ(screen_.row_text(11), blanks(31) + "SORTING USER DATA" + blanks(32));
  EXPECT_EQ(screen_.row_text(13),
            blanks(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.904'" + blanks(15));
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(screen_.row_text(row).find("PRINTER"), std::string::npos) << row;
  EXPECT_EQ(screen_.row(), 14);
}

TEST_F(ReportRun, SortsOnceWhateverTheCopies) {
  for (bool printing : {true, false}) {
    Screen screen;
    auto state = april_state();
    StringOutput port;
    Printer printer(port);
    run_monthly_report(screen, printing ? &printer : nullptr, *files_, kApril89, *state);
    int notices = 0;
    for (int row = 1; row <= 24; ++row)
      notices += screen.row_text(row).find("SORTING USER DATA") != std::string::npos;
    EXPECT_EQ(notices, 1) << printing;
    EXPECT_EQ(state->USER_S[1], "");
    EXPECT_EQ(state->USER_S[9], "qx9lo");
  }
}

TEST_F(ReportRun, ReplacesAnOldReportFileOfTheSameName) {
  put("PAKSTAT.904", std::string(100000, 'x'));
  auto state = april_state();
  run_monthly_report(screen_, nullptr, *files_, kApril89, *state)->close();
  EXPECT_EQ(file_bytes("PAKSTAT.904"), joined(expected_april_file()));
}

TEST(MonthHeading, ShowsTheCenturyAndStandsInForABadMonth) {
  struct Case {
    std::string_view first_timestamp;
    std::string_view year_text;
    std::string heading;
  };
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
    ReportInput input = kApril89;
    input.first_timestamp = c.first_timestamp;
    input.year_text = c.year_text;
    auto state = april_state();
    Screen screen;
    auto lines = fixture::lines_of(fixture::written(
        [&](Sink& sink) { print_report(sink, Copy::file, input, *state, screen); }));
    ASSERT_GT(lines.size(), 4u);
    int column = centre_column(static_cast<int>(c.heading.size()));
    EXPECT_EQ(lines[3], blanks(column - 1) + c.heading);
    EXPECT_EQ(lines[5], blanks(23) + "From " + std::string(c.first_timestamp) + " to 890429 2359");
  }
}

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
