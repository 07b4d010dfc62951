#include "console/terminal.h"

#include <gtest/gtest.h>

#include <random>

#include "console/cp437.h"
#include "console/sink.h"
#include "support/fixed_clock.h"
#include "support/test_terminal.h"

namespace pakstat {
namespace {

// PC palette code -> ECMA-48 colour number: blue and red, cyan and brown
// (yellow) trade places.
constexpr int kExpectedEcma[8] = {/*black*/ 0, /*blue*/ 4,    /*green*/ 2, /*cyan*/ 6,
                                  /*red*/ 1,   /*magenta*/ 5, /*brown*/ 3, /*white*/ 7};

// Output that keeps each write apart: one write is one frame.
struct FrameOutput : ByteOutput {
  std::vector<std::string> frames;
  void write(std::string_view bytes) override { frames.emplace_back(bytes); }
  void close() override {}
  std::string all() const {
    std::string s;
    for (const std::string& f : frames)
      s += f;
    return s;
  }
};

struct RendererFixture : ::testing::Test {
  Screen screen;
  FrameOutput out;
  FixedClock clock;
  TestTerminal term;
  std::size_t fed = 0;

  std::unique_ptr<TerminalRenderer> make(RendererOptions options = {}) {
    auto r = std::make_unique<TerminalRenderer>(screen, out, clock, std::move(options));
    screen.set_listener(r.get());
    return r;
  }
  void feed_new() {
    for (; fed < out.frames.size(); ++fed)
      term.feed(out.frames[fed]);
  }
  // The terminal shows what the model holds, glyph by glyph (and colour by
  // colour), with the cursor where the model has it.
  void expect_terminal_matches_model(bool colour = true) {
    feed_new();
    EXPECT_EQ(term.problems, std::vector<std::string>{});
    int mismatches = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const ScreenChar wanted = screen.char_at(r, c);
        const TestTerminal::Cell& s = term.grid[r - 1][c - 1];
        bool ok = s.glyph == cp437_glyph(wanted.ch);
        if (colour) {
          int f = wanted.fg & 15;
          int fg = f < 8 ? kExpectedEcma[f] : 8 + kExpectedEcma[f - 8];
          ok = ok && s.fg == fg && s.bg == kExpectedEcma[wanted.bg] &&
               s.blink == ((wanted.fg & 16) != 0);
        }
        if (!ok && ++mismatches <= 5)
          ADD_FAILURE() << "character " << r << "," << c << " shows '" << s.glyph << "' " << s.fg
                        << "/" << s.bg << " for byte " << int(wanted.ch) << " " << int(wanted.fg)
                        << "/" << int(wanted.bg);
      }
    }
    EXPECT_EQ(term.row, screen.row());
    EXPECT_EQ(term.column, std::min(screen.column(), 80));
  }
};

TEST_F(RendererFixture, ControlBytesInALogLineReachTheTerminalOnlyAsGlyphs) {
  auto r = make();
  clear_screen(screen);
  // A title-setting OSC, an erase, a C1 CSI byte, and the other C0 controls.
  std::string hostile =
      "\x1b]0;title\x07 \x1b[2J \x9b"
      "31m";
  for (int b = 0; b < 32; ++b)
    hostile.push_back(static_cast<char>(b));
  hostile += "\x7f end";
  put_text(screen, hostile, Sep::newline);
  screen.move_cursor(25, 1);
  screen.write(std::string("\x1b\x1b\x07\r\n\x08\x00", 7));
  r->present();
  expect_terminal_matches_model();
  std::string row1 = "←]0;title• ←[2J ¢31m ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂ end ";
  EXPECT_EQ(term.row_text(1).substr(0, row1.size()), row1);
  std::string row25 = "←←•♪◙◘  ";
  EXPECT_EQ(term.row_text(25).substr(0, row25.size()), row25);
}

TEST_F(RendererFixture, EveryPaletteColourWithBlinkOnEveryBackground) {
  auto r = make();
  for (int fg = 0; fg < 32; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      screen.set_colour(fg, bg);
      screen.write("#");
    }
  }
  r->present();
  expect_terminal_matches_model();
  // Spot checks against the names: PC 1 (blue) is ECMA-48 blue, 34/44.
  EXPECT_EQ(sgr_sequence(1, 1), "\x1b[0;34;44m");
  EXPECT_EQ(sgr_sequence(14, 1), "\x1b[0;93;44m");    // yellow on blue
  EXPECT_EQ(sgr_sequence(20, 0), "\x1b[0;5;31;40m");  // blinking red
}

TEST_F(RendererFixture, OnlyChangedCellsAreSentAndTheCursorFollows) {
  auto r = make();
  put_text(screen, "LOG FILE ANALYZER", Sep::newline);
  r->present();
  std::size_t first = out.frames.size();
  screen.move_cursor(25, 45);
  put_number(screen, 10, Sep::stay);
  r->present();
  ASSERT_GT(out.frames.size(), first);
  // The counter and two cursor moves, nothing like a repaint.
  EXPECT_LT(out.frames.back().size(), 40u);
  r->present();  // nothing changed: nothing sent
  EXPECT_EQ(out.frames.size(), first + 1);
  expect_terminal_matches_model();
}

TEST_F(RendererFixture, RandomWorkKeepsTheTerminalEqualToTheModel) {
  auto r = make();
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    int op = static_cast<int>(rng() % 20);
    if (op == 0)
      clear_screen(screen);
    else if (op < 4)
      screen.line_end();
    else if (op < 7)
      screen.move_cursor(1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80));
    else if (op < 10)
      screen.set_colour(static_cast<int>(rng() % 32), static_cast<int>(rng() % 8));
    else
      screen.write(std::string(1 + rng() % 30, static_cast<char>(rng() % 256)));
    clock.advance(0.013);
    if (step % 97 == 0) {
      r->present();
      expect_terminal_matches_model();
      if (HasFailure()) return;
    }
  }
  r->present();
  expect_terminal_matches_model();
}

TEST_F(RendererFixture, AMillionChangesGiveAFewHundredFramesAndTheLastIsShown) {
  auto r = make();
  screen.move_cursor(25, 30);
  put_text(screen, "Reading line #", Sep::stay);
  // Ten seconds of a busy run: a change every 10 microseconds.
  for (int i = 1; i <= 1000000; ++i) {
    clock.advance(1e-5);
    screen.move_cursor(25, 45);
    put_number(screen, i, Sep::stay);
  }
  std::size_t frames = out.frames.size();
  EXPECT_LE(frames, 10 / 0.04 + 2);
  EXPECT_GE(frames, 100u);  // the counter keeps moving while it runs
  r->present();             // the program waits for a key, or ends
  expect_terminal_matches_model();
  EXPECT_EQ(term.row_text(25).substr(29, 24), "Reading line #  1000000 ");
}

TEST_F(RendererFixture, AChangeSoonAfterAFrameWaitsForTheNextOne) {
  auto r = make();
  screen.write("a");  // the first change is drawn at once
  ASSERT_EQ(out.frames.size(), 1u);
  clock.advance(0.01);
  screen.write("b");
  EXPECT_EQ(out.frames.size(), 1u);
  clock.advance(0.05);
  screen.write("c");
  EXPECT_EQ(out.frames.size(), 2u);
  expect_terminal_matches_model();
}

TEST_F(RendererFixture, WithoutColourNoColourSequenceIsSent) {
  RendererOptions options;
  options.colour = false;
  auto r = make(options);
  clear_screen(screen);
  screen.set_colour(28, 1);
  put_text(screen, "LOG FILE NOT FOUND.  START AGAIN.", Sep::newline);
  r->present();
  std::size_t frames = out.frames.size();
  screen.set_colour(14, 4);  // only colours differ: nothing to draw
  screen.move_cursor(1, 1);
  screen.write("L");
  screen.move_cursor(2, 1);
  r->present();
  EXPECT_EQ(out.frames.size(), frames);
  expect_terminal_matches_model(false);
  EXPECT_EQ(term.sgr_count, 0);
  EXPECT_EQ(terminal_hand_back_bytes(false).find('m'), std::string::npos);
}

TEST_F(RendererFixture, AResizeRepaintsTheWholeScreen) {
  bool resized = false;
  RendererOptions options;
  options.resized = [&] { return std::exchange(resized, false); };
  auto r = make(options);
  put_text(screen, "BBS Station call:  QX0QX", Sep::newline);
  r->present();
  feed_new();
  EXPECT_EQ(term.erase_count, 1);
  // The terminal lost its contents, as after a resize.
  term.grid = {};
  resized = true;
  r->present();
  expect_terminal_matches_model();
  EXPECT_EQ(term.erase_count, 2);
}

TEST_F(RendererFixture, WhileTheWindowIsTooSmallOnlyOneLineIsShown) {
  bool resized = false;
  std::pair<int, int> size{80, 25};
  RendererOptions options;
  options.resized = [&] { return std::exchange(resized, false); };
  options.size = [&] { return size; };
  auto r = make(options);
  put_text(screen, "BBS Station call:  QX0QX", Sep::newline);
  r->present();
  const std::size_t drawn = out.frames.size();
  size = {70, 20};
  resized = true;
  r->present();
  ASSERT_EQ(out.frames.size(), drawn + 1);
  EXPECT_EQ(out.frames.back(),
            "\x1b[0m\x1b[H\x1b[2JMake the window at least 80 x 25: it is 70 x 20.");
  EXPECT_TRUE(r->too_small());
  // The run goes on; nothing of it is drawn into the small window.
  put_text(screen, "Log File Name:     LOG.BB", Sep::newline);
  clock.advance(1);
  r->present();
  EXPECT_EQ(out.frames.size(), drawn + 1);
  // Fitting again, the whole screen is drawn at once.
  size = {80, 25};
  resized = true;
  r->present();
  EXPECT_FALSE(r->too_small());
  EXPECT_EQ(out.frames.size(), drawn + 2);
  term = TestTerminal{};
  term.feed(out.frames.back());
  fed = out.frames.size();
  expect_terminal_matches_model();
}

TEST(TerminalWindow, TheTooSmallLineFitsTheWindow) {
  EXPECT_EQ(window_too_small_line(30, 10), "Make the window at least 80 x");
  EXPECT_EQ(window_too_small_line(79, 30), "Make the window at least 80 x 25: it is 79 x 30.");
}

TEST(TerminalRestore, OrdinaryColoursAndAFreshLineBelowTheScreen) {
  EXPECT_EQ(terminal_hand_back_bytes(true), "\x1b[0m\x1b[25;1H\n");
  // After the line that says the window is too small: the next line.
  EXPECT_EQ(terminal_hand_back_bytes(true, {HandBack::next_line}), "\x1b[0m\r\n");
  EXPECT_EQ(terminal_hand_back_bytes(false, {HandBack::next_line}), "\r\n");
}

// At the end: on 25 rows the row after the program's cursor, nothing
// scrolled; on a taller terminal below the screen.
TEST(TerminalRestore, AtTheEndTheScreenStaysWhole) {
  struct Case {
    int rows, cursor_row, cursor_column;
    const char* bytes;
  };
  const Case cases[] = {
      {25, 24, 1, "\x1b[0m\x1b[24;1H"},  // after ELAPSED TIME
      {25, 10, 5, "\x1b[0m\x1b[11;1H"},
      {25, 25, 3, "\x1b[0m\x1b[25;1H"},
      {40, 24, 1, "\x1b[0m\x1b[25;1H\n"},
      {0, 24, 1, "\x1b[0m\x1b[25;1H\n"},  // a terminal that does not tell
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal_hand_back_bytes(
                  true, {HandBack::after_screen, c.rows, c.cursor_row, c.cursor_column}),
              c.bytes)
        << c.rows << " " << c.cursor_row << "," << c.cursor_column;
  EXPECT_EQ(terminal_hand_back_bytes(false, {HandBack::after_screen, 25, 24, 1}), "\x1b[24;1H");
}

}  // namespace
}  // namespace pakstat
