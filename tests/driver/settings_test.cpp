/*
 * Checks how the settings are obtained: read from PAKSTAT.DAT, shown for review, or asked for in a
 * dialog and written back. The answers are queued in keys_ before obtain_settings() is called and
 * are taken strictly in order, so each list must match the questions one for one. Rows depend on
 * where the cursor stands at the call, hence the move to row 5. The reading and writing of the
 * file and parse_number() are also tried on their own.
 */
#include "driver/settings.h"

#include "console/failure.h"

#include "board_fixture.h"

namespace pakstat {
namespace {

using SettingsTest = BoardFixture;

std::string spaces(int n) {
  return std::string(n, ' ');
}

TEST_F(SettingsTest, FirstRunDialogAsksAgainAfterWhatAndStoresTheDefaultLogName) {
  put("MY.LOG", "2611011000 X\n");
  move_cursor(screen_, 5, 1);  // under the banner
  // The first four answers are one pass: callsign, log name, removal, printer. "maybe" is neither
  // yes nor no, so the dialog starts again from the callsign and drops what was given. The next
  // four are the second pass, and the last one answers the change question.
  for (const char* answer : {"QX0BBS", "", "n", "maybe", "QX0BBS", "MY.LOG", "yes", "N", ""})
    keys_.add(answer);
  // The first pass is seen on the screen before "WHAT?" clears it.
  struct Watch : ScreenListener {
    std::string log_row, remove_row;
    void scrolled_off(const ScreenRow&) override {}
    // This is called while the old rows are still there, which makes it the place to read the
    // first pass.
    void clearing(const Screen& s) override {
      log_row = s.row_text(10);
      remove_row = s.row_text(12);
    }
    void changed(const Screen&) override {}
  } watch;
  screen_.set_listener(&watch);

  AcceptedSettings got = obtain_settings(screen_, keys_, *files_, RunOptions{});
  screen_.set_listener(nullptr);

  EXPECT_EQ(watch.log_row.substr(0, 50), " Name of BBS log file (default is LOG.BB)? LOG.BB ");
  EXPECT_EQ(watch.remove_row.substr(0, 50), "Remove beginning months data from LOG.BB file? n  ");
  EXPECT_EQ(got.settings.callsign, "QX0BBS");
  EXPECT_EQ(got.settings.log_file_name, "MY.LOG");
  EXPECT_EQ(got.settings.remove_flag, -1);
  EXPECT_EQ(got.settings.printer_suppressed, 0);
  ASSERT_TRUE(got.log);
  // The log is handed back already open and still at its first line, so the caller need not open
  // it again.
  EXPECT_EQ(got.log->read_line(), "2611011000 X");
  // Numbers are stored with a place for the sign before them and a blank after: yes is "-1 " and
  // no is " 0 ".
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nMY.LOG\r\n-1 \r\n 0 \r\n");

  EXPECT_EQ(row(1), "WHAT?");
  EXPECT_EQ(row(3), spaces(26) + "Callsign of BBS? QX0BBS");
  EXPECT_EQ(row(8), spaces(26) + "BBS Station call:  QX0BBS");
  EXPECT_EQ(row(10), spaces(26) + "Log File Name:     MY.LOG");
  EXPECT_EQ(row(12), spaces(20) + "Beginning Months Data Will Be Removed");
  EXPECT_EQ(row(14), spaces(25) + "PRINTER OUTPUT NOT SUPPRESSED");
  EXPECT_EQ(row(16), "");  // the change question is blanked
  EXPECT_EQ(screen_.char_at(8, 27).fg, 11);
  EXPECT_EQ(keys_.unread(), 0u);
}

TEST_F(SettingsTest, ReviewOfARemovingBoardWithoutPrinter) {
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
  put("LOG.BB", "x\n");
  move_cursor(screen_, 5, 1);
  // The cursor's row is where the review begins, so its rows are 5, 9 and 11 here, against 8, 12
  // and 14 after the dialog above.
  AcceptedSettings got =
      obtain_settings(screen_, keys_, *files_, RunOptions{});  // end of input: no change
  EXPECT_EQ(row(5), spaces(26) + "BBS Station call:  QX0BBS");
  EXPECT_EQ(row(9), spaces(20) + "Beginning Months Data Will Be Removed");
  EXPECT_EQ(row(11), spaces(25) + "PRINTER OUTPUT SUPPRESSED");
  EXPECT_TRUE(got.settings.printing_suppressed());
}

TEST_F(SettingsTest, ACommaOrOuterBlanksAreQuotedSoTheSettingsReadBack) {
  // Unquoted, the comma would split the callsign into two items and push each later setting one
  // place on, and the blank before the log name would be lost.
  Settings s{"QX0BBS, MAIN", " LOG.BB", -1, 1};
  write_settings_file(*files_, s);
  EXPECT_EQ(get("PAKSTAT.DAT"), "\"QX0BBS, MAIN\"\r\n\" LOG.BB\"\r\n-1 \r\n 1 \r\n");
  Settings back;
  ASSERT_TRUE(read_settings_file(*files_, back));
  EXPECT_EQ(back.callsign, s.callsign);
  EXPECT_EQ(back.log_file_name, s.log_file_name);
  EXPECT_EQ(back.remove_flag, -1);
  EXPECT_EQ(back.printer_suppressed, 1);
}

TEST_F(SettingsTest, AFileIsReadAsAStreamOfItems) {
  // A comma outside quotes splits a line into two items.
  put("PAKSTAT.DAT", "QX0BBS,LOG.BB\r\n-1\r\n 1 \r\nextra\r\n");
  // Four items are taken and the rest is ignored: the first line gives two, the next two lines one
  // each, and "extra" is left unread.
  Settings s;
  ASSERT_TRUE(read_settings_file(*files_, s));
  EXPECT_EQ(s.callsign, "QX0BBS");
  EXPECT_EQ(s.log_file_name, "LOG.BB");
  EXPECT_EQ(s.remove_flag, -1);
  EXPECT_EQ(s.printer_suppressed, 1);

  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n");
  // Too few items is a failure, while a file that is not there only gives false, which leaves the
  // caller free to ask for the settings.
  EXPECT_THROW(read_settings_file(*files_, s), RunFailure);
  std::filesystem::remove(file("PAKSTAT.DAT"));
  EXPECT_FALSE(read_settings_file(*files_, s));
}

TEST(ParseNumber, ReadsSignDigitsAndPoint) {
  // Reading stops at the first character that cannot belong to the number, so "1.5x" gives 1.5;
  // text without any digit gives 0, not an error.
  const std::pair<const char*, float> cases[] = {{"-1 ", -1},    {" 0 ", 0}, {" 1", 1}, {"+2", 2},
                                                 {"1.5x", 1.5f}, {"abc", 0}, {"", 0},   {"-", 0}};
  for (auto [text, value] : cases)
    EXPECT_EQ(parse_number(text), value) << text;
}

TEST_F(SettingsTest, ALogThatCannotBeOpenedLeadsBackToTheDialog) {
  settings("MISSING.LOG");
  put("LOG.BB", "x\n");
  move_cursor(screen_, 5, 1);
  // The first answer already goes to the callsign question: the log is tried before the change
  // question, which is asked only once a log has been opened. "y" suppresses the printer, stored
  // as 1.
  for (const char* answer : {"QX0BBS", "", "", "y", "n"})
    keys_.add(answer);
  RowWatch watch(16, "LOG FILE NOT FOUND");
  screen_.set_listener(&watch);
  AcceptedSettings got = obtain_settings(screen_, keys_, *files_, RunOptions{});
  screen_.set_listener(nullptr);
  EXPECT_EQ(watch.seen, spaces(23) + "LOG FILE NOT FOUND.  START AGAIN.");
  EXPECT_EQ(watch.first.fg, 20);
  EXPECT_EQ(got.settings.log_file_name, "LOG.BB");
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
}

TEST_F(SettingsTest, AnsweringYesToTheChangeQuestionReopensTheDialogOnRow7) {
  settings();
  put("LOG.BB", "x\n");
  move_cursor(screen_, 5, 1);
  // "Yes" goes to the change question, the next four to the dialog, and the last to the change
  // question asked again.
  for (const char* answer : {"Yes", "QX9NEW", "", "n", "y", ""})
    keys_.add(answer);
  RowWatch watch(7, "Callsign");
  screen_.set_listener(&watch);
  AcceptedSettings got = obtain_settings(screen_, keys_, *files_, RunOptions{});
  screen_.set_listener(nullptr);
  EXPECT_EQ(got.settings.callsign, "QX9NEW");
  EXPECT_EQ(watch.seen, spaces(26) + "Callsign of BBS? QX9NEW");
  EXPECT_EQ(watch.first.fg, 13);
  EXPECT_EQ(row(8), spaces(26) + "BBS Station call:  QX9NEW");
}

TEST_F(SettingsTest, EndOfInputInTheDialogEndsTheRun) {
  // Input ends at the log name question. In the dialog that is a failure, unlike at the change
  // question, where it means no change.
  keys_.add("QX0BBS");
  EXPECT_THROW(obtain_settings(screen_, keys_, *files_, RunOptions{}), RunFailure);
}

}  // namespace
}  // namespace pakstat
