/*
 * Puts a log and a settings file in place, does a whole run and checks its exit status, the
 * screen, the printer's bytes and the files left behind. A test calls settings() and put() first,
 * hooks a listener to the screen if it needs a row that later output clears or overwrites, and
 * then calls run(). What lasts is read back with row(), get() and has(). ShowFailure alone skips
 * the run and calls show_failure() on a screen of its own.
 */
#include "driver/run.h"

#include <vector>

#include "board_fixture.h"
#include "support/scripted_keyboard.h"

namespace pakstat {
namespace {

using RunTest = BoardFixture;

std::string spaces(int n) {
  return std::string(n, ' ');
}

// Log lines: the timestamp YYMMDD HHMM, then a command of pseudo-user task 1.
std::string line(const std::string& stamp) {
  // The stamp fills the first 11 columns and the task character follows at once, so "260301 1000"
  // gives "260301 10001  cmd:R 1", in which the last 1 before the blanks is no part of the time.
  return stamp + "1  cmd:R 1";
}

// The line end follows the last line too. The trimming tests build their logs with the default LF
// and the files they expect with CR LF.
std::string lines(const std::vector<std::string>& stamps, const char* end = "\n") {
  std::string s;
  for (const auto& t : stamps)
    s += line(t) + end;
  return s;
}

// The report's timestamps heading, to see which lines made the month.
std::string heading_of(const std::string& report) {
  // A report without the heading makes find() give npos, and substr() then throws, so the test
  // fails instead of comparing an empty heading.
  std::size_t at = report.find("From ");
  return report.substr(at, report.find('\r', at) - at);
}

TEST_F(RunTest, AWholeRunEndsWithDoneAndTheElapsedTime) {
  settings();
  put("LOG.BB", lines({"260301 1000", "260302 1000"}));
  struct Advance : ScreenListener {
    StepClock& clock;
    explicit Advance(StepClock& c) : clock(c) {}
    void scrolled_off(const ScreenRow&) override {}
    void clearing(const Screen&) override {}
    void changed(const Screen& s) override {
      // The counter row changes many times in a run; the test on 1000 lets the clock move at the
      // first change only. The fraction must be dropped: 92 / 60 is 1.533333, while 92.4 / 60
      // would show as 1.54.
      if (s.row_text(25).find("Reading line #") != std::string::npos && clock.now_ == 1000)
        clock.now_ += 92.4;  // 92 whole seconds pass after the start clock is taken
    }
  } advance(clock_);
  screen_.set_listener(&advance);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(row(1), spaces(31) + "LOG FILE ERRORS");
  EXPECT_EQ(row(2), spaces(31) + "---------------");
  EXPECT_EQ(row(5), spaces(31) + "SORTING USER DATA");
  EXPECT_EQ(row(7), spaces(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.603'");
  EXPECT_EQ(row(9), spaces(37) + "DONE.");
  EXPECT_EQ(row(11), spaces(24) + "ELAPSED TIME 1.533333 MINUTES");
  // The indent of 24 blanks keeps the colours of the rows above, 10 on 0; the change to 14 on 1
  // must come exactly where the text starts, at column 25.
  EXPECT_EQ(screen_.char_at(11, 24), (ScreenChar{' ', 10, 0}));
  EXPECT_EQ(screen_.char_at(11, 25), (ScreenChar{'E', 14, 1}));
  EXPECT_EQ(screen_.fg(), 7);
  EXPECT_EQ(screen_.bg(), 0);
  EXPECT_EQ(row(25), "");
  EXPECT_TRUE(has("PAKSTAT.603"));
}

TEST_F(RunTest, TheMonthEndsAtTheFirstLineOfTheFollowingMonthOnly) {
  struct Case {
    std::vector<std::string> stamps;
    const char* heading;
  };
  // In turn: January follows December across the year's end, so the later December line is left
  // out; a line of the month before does not end the month; nor does May after March, though the
  // April line after it does; nor does the same month a year later. Lines that do not end the
  // month still count as its last stamp.
  const Case cases[] = {
      {{"261231 2300", "270101 0000", "261231 2301"}, "From 261231 2300 to 261231 2300"},
      {{"261201 2300", "261101 0000", "261231 2301"}, "From 261201 2300 to 261231 2301"},
      {{"260301 1000", "260501 1000", "260402 1000", "260502 1000"},
       "From 260301 1000 to 260501 1000"},
      {{"260301 1000", "270301 1000"}, "From 260301 1000 to 270301 1000"},
  };
  for (const auto& c : cases) {
    settings();
    put("LOG.BB", lines(c.stamps));
    EXPECT_EQ(run(), 0);
    // The report is named from the last digit of the year and the two of the month: "261231 2300"
    // gives PAKSTAT.612.
    std::string name = "PAKSTAT." + c.stamps[0].substr(1, 3);
    EXPECT_EQ(heading_of(get(name)), c.heading) << c.heading;
  }
}

TEST_F(RunTest, ATimingErrorGoesToThePrinterWhenPrinting) {
  settings("LOG.BB", false, true);
  put("LOG.BB", lines({"260301 1000", "260301 1200", "260301 1100", "260301 1130"}));
  EXPECT_EQ(run(), 0);
  // The error list is closed by a form feed, so what is printed next starts on a new page. Only
  // the start of the printer's bytes is compared, as more may follow.
  const std::string expected = spaces(31) + "LOG FILE ERRORS\r\n" + spaces(31) +
                               "---------------\r\n\r\n" + "TIMING ERROR IN LINE 3 " + spaces(6) +
                               line("260301 1100") + "\r\n\f\r\n";
  EXPECT_EQ(printer_.bytes().substr(0, expected.size()), expected);
  EXPECT_EQ(printer_.bytes().find("TIMING", expected.size()), std::string::npos);
}

TEST_F(RunTest, ATimingErrorGoesToTheScreenWhenPrintingIsSuppressed) {
  settings();
  put("LOG.BB", lines({"260301 1000", "260301 1200", "260301 1100"}));
  EXPECT_EQ(run(), 0);
  // Row 4 is the first under the heading, its rule and a blank row. The text and its gap of seven
  // blanks are the same as on paper.
  EXPECT_EQ(row(4), "TIMING ERROR IN LINE 3       " + line("260301 1100"));
  EXPECT_EQ(screen_.char_at(4, 1).fg, 9);
  EXPECT_EQ(printer_.bytes(), "");
}

TEST_F(RunTest, TheCounterShowsEveryTenthLineOfTheMonth) {
  // The month has 1234 lines, so the last multiple of ten is 1230. The April line ends the month
  // and must not move the counter.
  std::vector<std::string> stamps(1234, "260301 1000");
  stamps.push_back("260401 0000");
  settings();
  put("LOG.BB", lines(stamps));
  struct Counter : ScreenListener {
    std::string last;
    void scrolled_off(const ScreenRow&) override {}
    void clearing(const Screen&) override {}
    void changed(const Screen& s) override {
      std::string r = s.row_text(25);
      // The row is blank again by the end of the run, so the last text with the counter in it is
      // kept here.
      if (r.find("Reading line #") != std::string::npos) last = r;
    }
  } counter;
  screen_.set_listener(&counter);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(counter.last.substr(29, 20), "Reading line #  1230");
}

TEST_F(RunTest, AnEmptyLogEndsTheRunWithItsMessage) {
  settings();
  put("LOG.BB", "");
  EXPECT_EQ(run(), 1);
  // The rows are counted back from the cursor, which rests on the row under the key prompt, so the
  // test does not depend on where the failure began.
  int r = cursor_row(screen_);
  EXPECT_EQ(row(r - 4), "Reading LOG.BB:");
  EXPECT_EQ(row(r - 3), "Input past end of file");
  EXPECT_EQ(row(r - 2), "LOG.BB is empty: there is nothing to analyse.");
  EXPECT_EQ(row(r - 1), "Hit any key to return to system");
  EXPECT_EQ(keys_.keys_waited(), 1);
}

// Leftovers such as the sort notice's "Please Wait!" must not run into a
// failure's rows: each starts at column 1 and is blank after its text.
TEST(ShowFailure, EachRowIsItsOwnFromColumnOneAndBlankAfterItsText) {
  Screen screen;
  // Each row is filled up to column 67, so any cell that show_failure() does not write itself
  // shows up as a leftover.
  for (int r = 1; r <= 24; ++r) {
    move_cursor(screen, r, 1);
    put_text(screen, spaces(34) + "Please Wait!" + spaces(20) + "x", Sep::stay);
  }
  // Column 5 makes the first failure start one row down: its four rows are 11 to 14 and the cursor
  // ends at 15, column 1. The second failure can then start on row 15 itself, so both cases of
  // `first` are tried.
  move_cursor(screen, 10, 5);
  ScriptedKeyboard keys;
  const std::string long_detail(100, 'd');
  const RunFailure failures[] = {
      RunFailure("Device fault", "lp: Error - No default destination.", "Printing PAKSTAT.611:"),
      RunFailure("Disk full", long_detail),
  };
  for (const RunFailure& failure : failures) {
    // The cursor's row when it stands at column 1, else the next.
    const int first = cursor_row(screen) + (cursor_column(screen) == 1 ? 0 : 1);
    set_colour(screen, 14, 0);
    EXPECT_EQ(show_failure(screen, keys, failure), 1);
    std::vector<std::string> want;
    if (!failure.context().empty()) want.push_back(failure.context());
    want.push_back(failure.what());
    // A detail longer than the screen is wide goes on in the next row: 100 characters make one row
    // of 80 and one of 20.
    if (failure.detail() == long_detail) {
      want.push_back(long_detail.substr(0, 80));
      want.push_back(long_detail.substr(80));
    } else {
      want.push_back(failure.detail());
    }
    want.push_back("Hit any key to return to system");
    for (std::size_t i = 0; i < want.size(); ++i) {
      const int r = first + static_cast<int>(i);
      // The blanks up to column 80 must be written in the failure's colour as well, which the cell
      // at column 80 shows.
      EXPECT_EQ(screen.row_text(r), want[i] + spaces(80 - static_cast<int>(want[i].size())));
      EXPECT_EQ(screen.char_at(r, 1).fg, 14);
      EXPECT_EQ(screen.char_at(r, 80).fg, 14);
    }
    EXPECT_EQ(cursor_row(screen), first + static_cast<int>(want.size()));
    EXPECT_EQ(cursor_column(screen), 1);
  }
  EXPECT_EQ(keys.keys_waited(), 2);
}

TEST_F(RunTest, TrimmingSplitsTheLogIntoArchiveAndNewLog) {
  const std::string march = lines({"260301 1000", "260315 1000"});
  // The split is made once, at the first April line. All after it goes to the new log whatever its
  // stamp, so the late March line stays there and not in the archive.
  const std::string april = lines({"260401 0000", "260302 1000", "260501 0000"});
  settings("LOG.BB", true);
  put("LOG.BB", march + april);
  RowWatch watch(0, "MODIFYING");
  screen_.set_listener(&watch);
  EXPECT_EQ(run(), 0);
  // The backup is the old log byte for byte, with its LF line ends; only the archive and the new
  // log are written with CR LF.
  EXPECT_EQ(get("LOG.BAK"), march + april);
  EXPECT_EQ(get("LOG.603"), lines({"260301 1000", "260315 1000"}, "\r\n"));
  EXPECT_EQ(get("LOG.BB"), lines({"260401 0000", "260302 1000", "260501 0000"}, "\r\n"));
  EXPECT_EQ(watch.seen, spaces(22) + "MODIFYING DATA FILES.  PLEASE WAIT.");
  EXPECT_EQ(watch.first.fg, 11);
}

TEST_F(RunTest, TrimmingWritesEveryLineEndAsCrLf) {
  // Line ends as the board writes them, and as it might: LF alone, CR CR LF.
  const std::string log = line("260301 1000") + "\r\n" + line("260302 1000") + "\n" +
                          line("260303 1000") + "\r\r\n" + line("260304 1000") + "\r\n" +
                          line("260401 0000") + "\n" + line("260402 0000") + "\r\n";
  settings("LOG.BB", true);
  put("LOG.BB", log);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("LOG.BAK"), log);
  // One CR at most is taken off with the LF. The line that ended in CR CR LF therefore keeps a CR
  // as its last character and gets CR LF after it, while a bare LF gains its CR.
  EXPECT_EQ(get("LOG.603"), line("260301 1000") + "\r\n" + line("260302 1000") + "\r\n" +
                                line("260303 1000") + "\r\r\n" + line("260304 1000") + "\r\n");
  EXPECT_EQ(get("LOG.BB"), lines({"260401 0000", "260402 0000"}, "\r\n"));
}

TEST_F(RunTest, TrimmingALogWithoutTheFollowingMonthLeavesNoLog) {
  settings("LOG.BB", true);
  put("LOG.BB", lines({"261201 1000", "261202 1000"}));
  // With one digit for the year, December 2016 and December 2026 share the name LOG.612; the old
  // archive must be replaced, not added to.
  put("LOG.612", "an archive of ten years ago\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(has("LOG.BB"));
  EXPECT_EQ(get("LOG.612"), lines({"261201 1000", "261202 1000"}, "\r\n"));
}

TEST_F(RunTest, AnOldBackupIsDeletedWithItsMessage) {
  settings("LOG.BB", true);
  put("LOG.BB", lines({"260301 1000", "260401 1000"}));
  put("LOG.BAK", "last month's backup\r\n");
  RowWatch watch(24, "LOG.BAK already");
  screen_.set_listener(&watch);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(watch.seen, spaces(19) + "LOG.BAK already exists.  Deleting old file.");
  EXPECT_EQ(watch.first.fg, 11);
  // The old backup goes before the new one is made, so nothing of its text may be left.
  EXPECT_EQ(get("LOG.BAK"), lines({"260301 1000", "260401 1000"}));
}

}  // namespace
}  // namespace pakstat

namespace pakstat {
namespace {

TEST_F(RunTest, AReportNamedFromTheFirstLineNeverReplacesTheSettings) {
  settings();
  const std::string settings_file = get("PAKSTAT.DAT");
  // The three characters after the first make the extension, here DAT, which would give the report
  // the settings file's own name. An underscore is added to keep them apart.
  put("LOG.BB", lines({"2DAT01 1000"}));
  RowWatch watch(0, "RESULTS NOW");
  screen_.set_listener(&watch);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("PAKSTAT.DAT"), settings_file);
  EXPECT_NE(get("PAKSTAT.DAT_").find("Log File Analysis for QX0BBS"), std::string::npos);
  EXPECT_EQ(watch.seen, spaces(18) + "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.DAT_'");
}

}  // namespace
}  // namespace pakstat

namespace pakstat {
namespace {

// One connection on port 1, channel 2, with a private send and a forward,
// from the log to the report. The figures, worked out by the rules:
// 10:15 to 11:05 on day 3 is 50 minutes; the connect counts level 1 once and
// the disconnect counts level 1 again (the level before it drops), while its
// minutes go to level 0, which is never shown; the April line is read, and
// counted among the records, but not analysed.
TEST_F(RunTest, AConnectionFromTheLogToTheReport) {
  settings();
  put("LOG.BB",
      "260303 1015A  2CONNECTED to 1:QX1AA\n"  // task A, channel 2 (column 15), port 1 (29)
      "260303 1030A  cmd:SP 12\n"
      "260303 1040A  cmd:F 1\n"
      "260303 1105A  2DISCONNECTED 1:QX1AA\n"
      "260401 0000A  cmd:R 1\n");
  EXPECT_EQ(run(), 0);
  const std::string report = get("PAKSTAT.603");
  auto has_line = [&](const std::string& line) {
    // A line end is wanted on both sides, so a row with a column too many or too few does not
    // match.
    return report.find("\r\n" + line + "\r\n") != std::string::npos;
  };
  // The row for day 3 has 24 cells of three characters, one for each hour; the connect at 10:15
  // falls in hour 10. The day's total follows.
  std::string day3 = " 3";
  for (int h = 0; h < 24; ++h)
    day3 += h == 10 ? "  1" : "  .";
  // The send and the forward make two messages handled, one of them private. With a single
  // connect, the total and both averages are 50 minutes.
  const std::vector<std::string> expected = {
      day3 + "    1",
      spaces(4) + "Total System Connect Time" + spaces(3) + ":" + spaces(4) + "   50" + spaces(3) +
          "minutes ( 0 Hours, 50 Minutes )",
      spaces(4) + "Average Time per Connect" + spaces(4) + ":" + spaces(4) + " 50.0" + spaces(3) +
          "minutes",
      spaces(4) + "Average User Connect Time" + spaces(3) + ":" + spaces(4) + " 50.0" + spaces(3) +
          "minutes",
      spaces(4) + "Total Log Records Read:" + spaces(5) + ":" + spaces(3) + "     5",
      spaces(4) + "Total Number of Users" + spaces(7) + ":" + spaces(4) + "    1",
      spaces(4) + "Total Messages Handled" + spaces(8) + ":" + spaces(4) + "    2",
      spaces(4) + "Private Messages Handled" + spaces(6) + ":" + spaces(4) + "    1",
      spaces(4) + "Total Messages Forwarded" + spaces(6) + ":" + spaces(4) + "    1",
      "Port 1 Connects      " + std::string("    0 ") + "    1" +
          [] {
            std::string s;
            // Channels 3 to 10, which had no traffic, fill up the ten columns; channel 2 holds the
            // figure before them.
            for (int c = 3; c <= 10; ++c)
              s += "     0";
            return s;
          }(),
      "Port 1 Time (min)    " + std::string("    0 ") + "   50" +
          [] {
            std::string s;
            for (int c = 3; c <= 10; ++c)
              s += "     0";
            return s;
          }(),
      "Conn: " + std::string("     2") +
          [] {
            std::string s;
            // Levels 2 to 12 stay at zero; the 2 before them is level 1, counted at the connect
            // and at the disconnect.
            for (int n = 2; n <= 12; ++n)
              s += "     0";
            return s;
          }(),
      "QX1AA     " + std::string("   .   1") +
          [] {
            std::string s;
            for (int p = 2; p <= 7; ++p)
              s += "   .";
            return s;
          }() +
          "   50    1    .    .    .    1    1",
  };
  for (const std::string& line : expected)
    EXPECT_TRUE(has_line(line)) << "[" << line << "]";
}

}  // namespace
}  // namespace pakstat
