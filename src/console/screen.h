// The 80 x 25 colour text screen as plain data. Rows 1-24 scroll; row 25 is
// reached only by move_cursor and never scrolls. Nothing here knows about
// terminals: a renderer or a transcript writer watches it as a listener.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/sink.h"

namespace pakstat {

// A character in its colours, as a renderer reads it.
struct ScreenChar {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;  // 0-15, plus 16 for blinking
  std::uint8_t bg = 0;  // 0-7
  bool operator==(const ScreenChar&) const = default;
};

// A row as three planes: the characters as bytes, the foreground and the
// background colours beside them. A row of text is written, and leaves the
// screen as transcript, a whole run of bytes at a time.
struct ScreenRow {
  using Plane = std::array<std::uint8_t, 80>;
  static constexpr Plane filled(std::uint8_t value) {
    Plane plane{};
    plane.fill(value);
    return plane;
  }
  Plane chars = filled(' ');
  Plane fg = filled(7);
  Plane bg = filled(0);

  ScreenChar operator[](std::size_t index) const { return {chars[index], fg[index], bg[index]}; }
  bool operator==(const ScreenRow&) const = default;
};

class Screen;

class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  // Row 1 is about to leave the top of the scrolling area.
  virtual void scrolled_off(const ScreenRow& row) = 0;
  // clear_screen is about to blank everything.
  virtual void clearing(const Screen& screen) = 0;
  // Something on the screen or the cursor changed; asked only of a listener
  // that watches live.
  virtual void changed(const Screen& screen) = 0;
  // Whether changes are seen as they happen, not only when rows leave.
  virtual bool watches_live() const { return true; }
};

class Screen final : public Sink {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;

  Screen();

  int width() const override { return kColumns; }
  int column() const override { return column_; }
  void write(std::string_view text) override;
  void line_end() override;

  int row() const { return row_; }
  // Inline: the line count on row 25 moves there and back before each line
  // error.
  void move_cursor(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    notify();
  }
  void set_colour(int fg, int bg) {
    fg_ = fg & 31;
    bg_ = bg & 7;
  }
  void clear();
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  ScreenChar char_at(int row, int column) const {
    return row_chars(row)[static_cast<std::size_t>(column - 1)];
  }
  const ScreenRow& row_chars(int row) const { return rows_[slot_of_row(row)]; }
  // The characters of a row, trailing blanks included (80 bytes).
  std::string row_text(int row) const;
  // Shows what `other` shows: every character, the cursor and the colours.
  void copy_from(const Screen& other);

  void set_listener(ScreenListener* listener) {
    listener_ = listener;
    live_ = listener_ && listener_->watches_live();
  }
  bool watched_live() const { return live_; }

 private:
  void next_row();
  void notify() {
    if (live_) listener_->changed(*this);
  }

  // Rows 1-24 are a ring starting at slot top_, so that a scroll moves no
  // characters (a long log scrolls once per line error); row 25 is the last slot.
  int slot_of_row(int row) const {
    if (row > kScrollRows) return kRows - 1;
    int slot = top_ + row - 1;
    return slot < kScrollRows ? slot : slot - kScrollRows;
  }
  ScreenRow& row_at(int row) { return rows_[slot_of_row(row)]; }

  std::array<ScreenRow, kRows> rows_;
  int top_ = 0;
  int row_ = 1;
  int column_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  ScreenListener* listener_ = nullptr;
  bool live_ = false;  // the listener is told of every change
};

// The console operations of the screen under the names the layouts use.
inline void clear_screen(Screen& s) {
  s.clear();
}
inline void set_colour(Screen& s, int fg, int bg) {
  s.set_colour(fg, bg);
}
inline void move_cursor(Screen& s, int row, int column) {
  s.move_cursor(row, column);
}
inline int cursor_row(const Screen& s) {
  return s.row();
}
inline int cursor_column(const Screen& s) {
  return s.column();
}

}  // namespace pakstat
