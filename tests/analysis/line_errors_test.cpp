/*
 * Checks the text and colour of line errors in both places they can go. One table of cases pairs
 * an action on a Harness with the exact printer bytes and the screen colour, and two tests walk
 * it: one with a printer attached, one without. Each case gets a new harness, so the line numbers
 * in the messages count from that case's own first line. Where a message quotes the log line, the
 * quote starts in column 30, and the blanks() counts in the table fill the gap up to there.
 */
#include "analysis/line_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;

// n must not be negative: it converts to an unsigned length, and a negative one becomes too large
// for a string.
std::string blanks(int n) {
  return std::string(n, ' ');
}

struct ErrorCase {
  const char* name;
  std::function<void(Harness&)> raise;
  std::string printed;  // the exact bytes on the printer
  int fg, bg;           // the message's colour on the screen
  // Set where the message's colour reaches the screen although its text goes to the printer; the
  // text itself must still stay off the screen.
  bool colour_even_when_printed = false;
  // Empty means the screen shows the same text as the printer.
  std::string on_screen = {};  // when it differs from the printed text
};

// 295 real callsigns fill the table; all on task 7, so each connect closes
// the one before and the simultaneous level stays at 1.
void fill_user_table(Harness& h) {
  // N0 to N294 take slots 6 to 300, the last one, and bring the line count to 295, so the next
  // line fed is number 296.
  for (int i = 0; i < 295; ++i)
    h.feed("920303 10157 B2CONNECTED to N" + std::to_string(i));
}

// Task character Z reads as 35, a task no slot holds in a new harness.
const std::string kLine = "920303 1015Z   QX1A:R";

std::vector<ErrorCase> error_cases() {
  return {
      {"timing",
       [](Harness& h) {
         // Calls the writer directly, so the line number 7 is passed in and does not come from
         // lines_read.
         write_line_error(h.errors, "TIMING ERROR IN LINE", 9, 0, 7, "920303 1015Z   QX1A:R");
       },
       "TIMING ERROR IN LINE 7 " + blanks(6) + kLine + "\r\n", 9, 0},
      {"corrupted empty line", [](Harness& h) { h.feed(""); },
       "DATA CORRUPTED IN LINE 1 " + blanks(4) + "\r\n", 10, 0},
      {"corrupted", [](Harness& h) { h.feed("garbage"); },
       "DATA CORRUPTED IN LINE 1 " + blanks(4) + "garbage\r\n", 10, 0},
      {"invalid callsign", [](Harness& h) { h.feed("920303 10157 B2CONNECTED to KB1ABCD-12"); },
       "CONN: INVALID CALLSIGN 1 " + blanks(4) + "920303 10157 B2CONNECTED to KB1ABCD-12\r\n", 11,
       0},
      {"thirteenth channel",
       [](Harness& h) {
         // Thirteen tasks, 5 to 9 and A to H, each with its own callsign: no connect closes
         // another, and the last one raises the level to 13.
         for (char task : std::string("56789ABCDEFGH"))
           h.feed(std::string("920303 1015") + task + " B2CONNECTED to W" + task);
       },
       "SIMULTANEOUS CHANNEL CONNECT OVER 12: ( 13 )\r\n", 12, 0},
      {"disconnect without connect",
       [](Harness& h) { h.feed("920303 11057  2DISCONNECTED 1:QX1A"); },
       "DISC W/O CONN IN LINE 1 " + blanks(5) + "920303 11057  2DISCONNECTED 1:QX1A\r\n", 13, 0},
      {"link failure without connect",
       [](Harness& h) { h.feed("920303 11057  2LINK FAILURE with 1:QX1A"); },
       "LNKFL W/0 CONN IN LINE 1 " + blanks(4) + "920303 11057  2LINK FAILURE with 1:QX1A\r\n", 14,
       0, false,
       "LNKFL W/O CONN IN LINE 1 " + blanks(4) + "920303 11057  2LINK FAILURE with 1:QX1A\r\n"},
      // Two-digit task: the text passes column 30, so the tab starts a new line.
      {"command task not found", [](Harness& h) { h.feed(kLine); },
       "TASKID 35 NOT FOUND IN LINE 1 \r\n" + blanks(29) + kLine + "\r\n", 14, 0},
      // One-digit task and count: the text ends in column 29; the tab adds nothing.
      {"command task not found, one digit",
       [](Harness& h) {
         // feed() counts a line before dispatching it, so 4 here makes the next line number 5.
         h.lines_read = 4;
         h.feed("920303 10157   QX1A:R");
       },
       "TASKID 7 NOT FOUND IN LINE 5 920303 10157   QX1A:R\r\n", 14, 0},
      {"transfer task not found", [](Harness& h) { h.feed("920303 1015ZDB QX1A YAPP"); },
       "TASKID 35 NOT FOUND (FILE TRANSFER) 1 \r\n" + blanks(29) + "920303 1015ZDB QX1A YAPP\r\n",
       14, 1},
      {"unknown command", [](Harness& h) { h.feed("920303 10152   QX1A:X 12"); },
       "FUNCTION ERROR IN LINE 1 WAS UNABLE TO DECODE=X\r\n", 10, 1},
      {"colon at the end of the line", [](Harness& h) { h.feed("920303 10152   QX1A:"); },
       "FUNCTION ERROR IN LINE 1 WAS UNABLE TO DECODE=\r\n", 10, 1},
      {"upload without protocol", [](Harness& h) { h.feed("920303 10152DB QX1A Xmodem"); },
       "FUNCTION ERROR IN LINE 1 UNABLE TO DECODE (FILE XFER)\r\n", 11, 1, true},
      {"download without protocol", [](Harness& h) { h.feed("920303 10152ub QX1A Ymodem"); },
       "FUNCTION ERROR IN LINE 1 UNABLE TO DECODE (FILE XFER)\r\n", 12, 1},
      {"user table full",
       [](Harness& h) {
         fill_user_table(h);
         h.feed("920303 10157 B2CONNECTED to QX9ZZZ");
       },
       "USER TABLE FULL IN LINE 296  920303 10157 B2CONNECTED to QX9ZZZ\r\n", 11, 0},
  };
}

// The rows a text takes on the screen: its lines, without their ends.
std::vector<std::string> screen_rows(const std::string& text) {
  // Text after the last line end would be dropped, so each expected text has to end in "\r\n".
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    rows.push_back(text.substr(start, end - start));
  return rows;
}

TEST(LineErrors, GoToThePrinterWhenPrintingIsEnabledAndNothingToTheScreen) {
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.name);
    Harness h(true);
    c.raise(h);
    EXPECT_EQ(h.printed(), c.printed);
    EXPECT_EQ(h.screen.row_text(1), blanks(80));
    EXPECT_EQ(h.screen.row(), 1);
    EXPECT_EQ(h.screen.column(), 1);
    if (c.colour_even_when_printed) {
      EXPECT_EQ(h.screen.fg(), c.fg);
      EXPECT_EQ(h.screen.bg(), c.bg);
    } else {
      // The screen keeps the colour it started with, 7 on 0.
      EXPECT_EQ(h.screen.fg(), 7);
      EXPECT_EQ(h.screen.bg(), 0);
    }
  }
}

TEST(LineErrors, GoToTheScreenInTheirColoursWhenPrintingIsSuppressed) {
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.name);
    Harness h(false);
    c.raise(h);
    EXPECT_EQ(h.printed(), "");
    const auto rows = screen_rows(c.on_screen.empty() ? c.printed : c.on_screen);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      // The screen is 80 columns wide, so the rest of the row must be blank; a row longer than 80
      // would make the count negative.
      EXPECT_EQ(h.screen.row_text(row), rows[r] + blanks(80 - static_cast<int>(rows[r].size())));
      // Every cell written, the blanks of the tab included, has the colour.
      for (int col = 1; col <= static_cast<int>(rows[r].size()); ++col) {
        EXPECT_EQ(h.screen.cell(row, col).fg, c.fg) << row << "," << col;
        EXPECT_EQ(h.screen.cell(row, col).bg, c.bg) << row << "," << col;
      }
    }
    // The final line end leaves the cursor one row below the message: row 2 after one row, row 3
    // when the quote moved to a second.
    EXPECT_EQ(h.screen.row(), static_cast<int>(rows.size()) + 1);
    EXPECT_EQ(h.screen.column(), 1);
    EXPECT_EQ(h.screen.fg(), c.fg);  // the colour stays set
    EXPECT_EQ(h.screen.bg(), c.bg);
  }
}

}  // namespace
}  // namespace pakstat
