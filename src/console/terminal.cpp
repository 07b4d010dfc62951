#include "console/terminal.h"

#include <algorithm>

#include "console/cp437.h"

namespace pakstat {
namespace {

// PC order is black, blue, green, cyan, red, magenta, brown, white; ECMA-48
// swaps blue with red and cyan with brown.
constexpr int kEcmaOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr const char* kCsi = "\x1b[";

}  // namespace

int ecma_colour(int pc_colour) {
  return kEcmaOfPc[pc_colour & 7];
}

std::string sgr_sequence(int fg, int bg) {
  std::string s = kCsi;
  s += "0;";
  if (fg & 16) s += "5;";
  int f = fg & 15;
  // The bright half (8-15) uses the bright foreground numbers 90-97.
  s += std::to_string((f < 8 ? 30 : 90) + ecma_colour(f));
  s += ';';
  s += std::to_string(40 + ecma_colour(bg));
  s += 'm';
  return s;
}

std::string terminal_hand_back_bytes(bool colour, const HandBack& at) {
  std::string s = colour ? "\x1b[0m" : "";
  if (at.place == HandBack::next_line) return s + "\r\n";
  if (at.place == HandBack::after_screen && at.rows > 0 && at.rows <= Screen::kRows) {
    int row = at.cursor_column > 1 ? at.cursor_row + 1 : at.cursor_row;
    row = std::clamp(row, 1, std::min(at.rows, Screen::kRows));
    return s + kCsi + std::to_string(row) + ";1H";
  }
  // Column 1 is set by the cursor move, so a bare LF is right whether or not
  // the terminal adds a CR to it.
  return s + "\x1b[25;1H\n";
}

std::string window_too_small_line(int columns, int rows) {
  std::string line = "Make the window at least " + std::to_string(Screen::kColumns) + " x " +
                     std::to_string(Screen::kRows) + ": it is " + std::to_string(columns) + " x " +
                     std::to_string(rows) + ".";
  // One column short of the edge, where some terminals would wrap.
  if (columns > 1 && line.size() >= static_cast<std::size_t>(columns))
    line.resize(static_cast<std::size_t>(columns - 1));
  return line;
}

TerminalRenderer::TerminalRenderer(const Screen& screen, ByteOutput& out, Clock& clock,
                                   RendererOptions options)
    : screen_(screen), out_(out), clock_(clock), options_(std::move(options)) {}

void TerminalRenderer::changed(const Screen&) {
  double now = clock_.seconds();
  if (!any_frame_ || now - last_frame_ >= options_.frame_interval) frame(now);
}

void TerminalRenderer::present() {
  frame(clock_.seconds());
}

void TerminalRenderer::repaint() {
  drawn_valid_ = false;
  present();
}

void TerminalRenderer::move_to(std::string& out, int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += kCsi;
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalRenderer::draw_char(std::string& out, int row, int column, const ScreenChar& what) {
  move_to(out, row, column);
  if (options_.colour && (what.fg != sgr_fg_ || what.bg != sgr_bg_)) {
    out += sgr_sequence(what.fg, what.bg);
    sgr_fg_ = what.fg;
    sgr_bg_ = what.bg;
  }
  out.append(cp437_glyph(what.ch));
  // After the last column the terminal's cursor may wait to wrap: unknown.
  cursor_column_ = column < Screen::kColumns ? column + 1 : 0;
}

void TerminalRenderer::frame(double now) {
  last_frame_ = now;
  any_frame_ = true;
  if (options_.resized && options_.resized()) {
    drawn_valid_ = false;
    if (options_.size) {
      auto [columns, rows] = options_.size();
      too_small_ = window_too_small(columns, rows);
      if (too_small_) {
        // Drawn into a small window the screen would wrap into itself; the
        // run goes on, and the whole screen is drawn once the window fits.
        out_.write((options_.colour ? "\x1b[0m\x1b[H\x1b[2J" : "\x1b[H\x1b[2J") +
                   window_too_small_line(columns, rows));
        cursor_row_ = cursor_column_ = 0;
        sgr_fg_ = sgr_bg_ = -1;
      }
    }
  }
  if (too_small_) return;

  std::string out;
  bool full = !drawn_valid_;
  if (full) {
    // Every character is then drawn with its own background, so terminals that
    // erase in their default colours still end up right.
    out += options_.colour ? "\x1b[0m\x1b[H\x1b[2J" : "\x1b[H\x1b[2J";
    cursor_row_ = cursor_column_ = 1;
    sgr_fg_ = sgr_bg_ = -1;
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const ScreenChar wanted = screen_.char_at(r, c);
      ScreenChar& shown = drawn_[r - 1][c - 1];
      bool same = options_.colour ? shown == wanted : shown.ch == wanted.ch;
      if (!full && same) continue;
      draw_char(out, r, c, wanted);
      shown = wanted;
    }
  }
  drawn_valid_ = true;
  // The model's cursor may wait past column 80; the terminal's stays on it.
  move_to(out, screen_.row(), std::min(screen_.column(), Screen::kColumns));
  if (!out.empty()) out_.write(out);
}

}  // namespace pakstat
