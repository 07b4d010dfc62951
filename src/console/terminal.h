// Draws the screen model on a terminal with ECMA-48 control sequences: cursor
// position, colours, blink, erase. Only characters that differ from what was last
// drawn are sent, and frames are spaced in time so that a progress counter
// updated a million times costs a few hundred frames, not a million.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "console/clock.h"
#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat {

struct RendererOptions {
  // False (NO_COLOR): no colour or blink sequences at all.
  bool colour = true;
  // Least time between two frames drawn for changes, in seconds.
  double frame_interval = 0.04;
  // Asked before each frame; true (the terminal was resized) repaints it all.
  std::function<bool()> resized;
  // The terminal's columns and rows (0, 0 when it does not tell), asked
  // after a resize: while it is smaller than the screen, only a line saying
  // so is shown.
  std::function<std::pair<int, int>()> size;
};

class TerminalRenderer : public ScreenListener {
 public:
  TerminalRenderer(const Screen& screen, ByteOutput& out, Clock& clock,
                   RendererOptions options = {});

  void scrolled_off(const ScreenRow&) override {}
  void clearing(const Screen&) override {}
  // Draws a frame unless the last one is too recent.
  void changed(const Screen& screen) override;

  // Draws a frame now: before the program waits for a key, and at the end.
  void present();
  // The same, every character of it, whatever the terminal shows now.
  void repaint();
  // The window is too small for the screen, and says so instead.
  bool too_small() const { return too_small_; }

 private:
  void frame(double now);
  void draw_char(std::string& out, int row, int column, const ScreenChar& what);
  void move_to(std::string& out, int row, int column);

  const Screen& screen_;
  ByteOutput& out_;
  Clock& clock_;
  RendererOptions options_;

  std::array<std::array<ScreenChar, Screen::kColumns>, Screen::kRows> drawn_{};
  bool drawn_valid_ = false;  // false: the terminal's contents are unknown
  double last_frame_ = 0;
  bool any_frame_ = false;
  // Where the terminal's cursor and colours stand; 0 / -1 when unknown.
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int sgr_fg_ = -1;
  int sgr_bg_ = -1;
  bool too_small_ = false;
};

// The ECMA-48 colour number (0-7) of a PC palette colour (0-7).
int ecma_colour(int pc_colour);

// The select-graphic-rendition sequence for a character's colours.
std::string sgr_sequence(int fg, int bg);

// Where the cursor goes when the terminal is handed back.
struct HandBack {
  enum Place {
    below_screen,  // a fresh line below the drawn screen (a failure, a signal)
    next_line,     // the next line (after the line that the window is too small)
    after_screen,  // the end of a run: see below
  };
  Place place = below_screen;
  // For after_screen: a terminal of `rows` rows (0: unknown) showing the
  // screen with its cursor at cursor_row, cursor_column. On a terminal just
  // as tall as the screen nothing scrolls: the cursor goes to the row after
  // the program's own (its row when at column 1).
  int rows = 0;
  int cursor_row = 0;
  int cursor_column = 0;
};

// The one sequence that hands the terminal back: ordinary colours, then the
// cursor where `at` says.
std::string terminal_hand_back_bytes(bool colour, const HandBack& at = {});

// Whether a window of columns x rows is too small for the screen; one that
// does not tell its size (0 x 0) is taken as big enough.
inline bool window_too_small(int columns, int rows) {
  return columns > 0 && rows > 0 && (columns < Screen::kColumns || rows < Screen::kRows);
}

// The one line shown while the window is smaller than the screen, no wider
// than the window.
std::string window_too_small_line(int columns, int rows);

}  // namespace pakstat
