/*
 * Checks two steps of input: take_item cuts one item off a typed line, and ask_line writes a
 * prompt, echoes the line it reads and returns the answer or asks again. Scripted lines take the
 * place of typing. The screen is read back row by row to see the prompt and the echo.
 */
#include "console/keyboard.h"
#include "support/scripted_keyboard.h"

#include <gtest/gtest.h>

namespace pakstat {
namespace {

TEST(TakeItem, FollowsTheAnswerRules) {
  struct Case {
    const char* line;
    const char* text;
    bool extra;
    bool comma;
    const char* rest;
  };
  // Blanks around an unquoted item go, those inside quotes stay. A comma sets extra even with
  // nothing behind it, while "a"x sets extra without comma and leaves an empty rest.
  const Case cases[] = {
      {"  LOG.BB  ", "LOG.BB", false, false, ""},
      {"\tQX1AW", "QX1AW", false, false, ""},
      {"", "", false, false, ""},
      {"a,b", "a", true, true, "b"},
      {"a,", "a", true, true, ""},
      {"\"a,b\"", "a,b", false, false, ""},
      {"\"  a \"", "  a ", false, false, ""},
      {"\"open", "open", false, false, ""},
      {"\"a\"  ", "a", false, false, ""},
      {"\"a\"x,y", "a", true, true, "y"},
      {"\"a\"x", "a", true, false, ""},
      {"Yes please", "Yes please", false, false, ""},
  };
  for (const auto& c : cases) {
    // take_item moves rest past what it took: from a,b it takes a and leaves b.
    std::string_view rest = c.line;
    Item item = take_item(rest);
    EXPECT_EQ(item.text, c.text) << c.line;
    EXPECT_EQ(item.extra, c.extra) << c.line;
    EXPECT_EQ(item.comma, c.comma) << c.line;
    EXPECT_EQ(rest, c.rest) << c.line;
  }
}

TEST(AskLine, WritesThePromptAndEchoesTheAnswer) {
  Screen screen;
  ScriptedKeyboard keys({"  LOG.BB  "});
  tab_to(screen, 2);
  auto answer = ask_line(screen, keys, "Name of BBS log file (default is LOG.BB)");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "LOG.BB");
  // The tab to column 2 leaves the first blank. The echo shows the line as typed, so its own two
  // blanks follow the one after the question mark, although the returned answer is trimmed.
  std::string shown = " Name of BBS log file (default is LOG.BB)?   LOG.BB  ";
  EXPECT_EQ(screen.row_text(1), shown + std::string(80 - shown.size(), ' '));
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

TEST(AskLine, RefusesAnAnswerWithACommaAndAsksAgain) {
  Screen screen;
  ScriptedKeyboard keys({"QX1AW, BBS", "\"QX1AW, BBS\""});
  auto answer = ask_line(screen, keys, "Callsign of BBS");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "QX1AW, BBS");
  // The refusal takes two rows, a blank one and the message, so the second prompt stands on row 4.
  EXPECT_EQ(screen.row_text(1).substr(0, 28), "Callsign of BBS? QX1AW, BBS ");
  EXPECT_EQ(screen.row_text(2), std::string(80, ' '));
  EXPECT_EQ(screen.row_text(3).substr(0, 16), "Redo from start ");
  EXPECT_EQ(screen.row_text(4).substr(0, 30), "Callsign of BBS? \"QX1AW, BBS\" ");
}

TEST(AskLine, SaysWhenTheInputEnds) {
  Screen screen;
  // With no line scripted, the end of input must come back as no answer, not as an empty one.
  ScriptedKeyboard keys;
  EXPECT_FALSE(ask_line(screen, keys, "Suppress Printer Output"));
}

}  // namespace
}  // namespace pakstat
