/*
 * Checks how a Screen of 25 rows and 80 columns scrolls, clears, colours and wraps. Each test
 * drives a fresh Screen through put_text, tab_to and end_line or its own write, then reads back
 * whole rows or single characters. Screen columns count from 1 but substr counts from 0, so column
 * 30 is read at offset 29. A Recorder is attached before anything is written, so it hears of each
 * row leaving the top.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace pakstat {
namespace {

struct Recorder : ScreenListener {
  std::vector<std::string> gone;
  int clears = 0;
  void scrolled_off(const ScreenRow& row) override {
    std::string s;
    for (std::uint8_t c : row.chars)
      s.push_back(static_cast<char>(c));
    gone.push_back(s);
  }
  void clearing(const Screen&) override { ++clears; }
  void changed(const Screen&) override {}
};

TEST(Screen, ALineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
  Screen s;
  Recorder r;
  s.set_listener(&r);
  s.move_cursor(25, 30);
  put_text(s, "Reading line #", Sep::stay);
  s.move_cursor(1, 1);
  for (int i = 1; i <= 24; ++i)
    put_text(s, "row" + std::to_string(i), Sep::newline);
  EXPECT_EQ(s.row(), 24);
  ASSERT_EQ(r.gone.size(), 1u);
  EXPECT_EQ(r.gone[0].substr(0, 4), "row1");
  EXPECT_EQ(s.row_text(1).substr(0, 4), "row2");
  EXPECT_EQ(s.row_text(23).substr(0, 5), "row24");
  EXPECT_EQ(s.row_text(24), std::string(80, ' '));
  EXPECT_EQ(s.row_text(25).substr(29, 14), "Reading line #");
}

TEST(Screen, ManyScrollsKeepTheRowsInOrder) {
  Screen s;
  Recorder r;
  s.set_listener(&r);
  s.move_cursor(25, 1);
  put_text(s, "bottom", Sep::stay);
  s.move_cursor(1, 1);
  for (int i = 1; i <= 100; ++i)
    put_text(s, "row" + std::to_string(i), Sep::newline);
  // Of the 100 line ends, 23 only bring the cursor down to row 24 and the other 77 scroll, so
  // screen row 1 now holds row78.
  ASSERT_EQ(r.gone.size(), 77u);
  // The added blanks let the comparison tell row1 from row10, which begin with the same four
  // characters.
  for (int i = 1; i <= 77; ++i)
    EXPECT_EQ(r.gone[i - 1].substr(0, 6), ("row" + std::to_string(i) + "   ").substr(0, 6));
  for (int row = 1; row <= 23; ++row) {
    const std::string text = "row" + std::to_string(77 + row);
    EXPECT_EQ(s.row_text(row).substr(0, text.size()), text) << row;
  }
  EXPECT_EQ(s.row_text(24), std::string(80, ' '));
  EXPECT_EQ(s.row_text(25).substr(0, 6), "bottom");
  // Writing and clearing reach the rows where they now stand.
  s.move_cursor(3, 2);
  s.write("X");
  EXPECT_EQ(s.row_text(3).substr(0, 5), "rXw80");
  EXPECT_EQ(s.char_at(3, 2).ch, 'X');
  s.set_colour(14, 1);
  s.clear();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(s.row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(s.char_at(25, 80), (ScreenChar{' ', 14, 1}));
}

TEST(Screen, ALineEndOnRow25ActsAsOneOnRow24) {
  Screen s;
  s.move_cursor(3, 1);
  put_text(s, "top", Sep::stay);
  s.move_cursor(25, 30);
  put_text(s, "Reading line #", Sep::stay);
  // The cursor stands at column 44. Its line end scrolls rows 1 to 24 and leaves it on row 24, so
  // "top" moves from row 3 to row 2.
  tab_to(s, 20);  // past the target: the line ends first
  put_text(s, "message", Sep::stay);
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.row_text(24).substr(19, 7), "message");
  EXPECT_EQ(s.row_text(2).substr(0, 3), "top");
  end_line(s);
  EXPECT_EQ(s.row_text(23).substr(19, 7), "message");
  EXPECT_EQ(s.row_text(1).substr(0, 3), "top");
  EXPECT_EQ(s.row_text(25).substr(29, 14), "Reading line #");
}

TEST(Screen, BlanksTakeTheCurrentColours) {
  Screen s;
  s.set_colour(10, 0);
  // This writes blanks into columns 1 to 24, which keep colours 10 and 0 after the next colour
  // change.
  tab_to(s, 25);
  s.set_colour(14, 1);
  put_text(s, "ELAPSED", Sep::newline);
  EXPECT_EQ(s.char_at(1, 24), (ScreenChar{' ', 10, 0}));
  EXPECT_EQ(s.char_at(1, 25), (ScreenChar{'E', 14, 1}));
  s.move_cursor(24, 1);
  end_line(s);
  EXPECT_EQ(s.char_at(24, 80), (ScreenChar{' ', 14, 1}));  // the row a scroll brings in
  s.set_colour(7, 0);
  s.clear();
  EXPECT_EQ(s.char_at(13, 40), (ScreenChar{' ', 7, 0}));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
}

TEST(Screen, TextPastColumn80ContinuesOnTheNextRow) {
  Screen s;
  s.set_colour(20, 0);
  tab_to(s, 75);
  // write splits the text: six characters fill columns 75 to 80 and four go to row 2. put_text
  // would move the whole item instead.
  s.write("0123456789");
  EXPECT_EQ(s.row_text(1).substr(74), "012345");
  EXPECT_EQ(s.row_text(2).substr(0, 4), "6789");
  EXPECT_EQ(s.char_at(2, 1).fg, 20);
  EXPECT_EQ(s.column(), 5);
}

}  // namespace
}  // namespace pakstat
