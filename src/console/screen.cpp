#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/short_copy.h"

namespace pakstat {
namespace {

// A row of blanks in one colour.
void fill_blank(ScreenRow& row, int fg, int bg) {
  row.chars.fill(' ');
  row.fg.fill(static_cast<std::uint8_t>(fg));
  row.bg.fill(static_cast<std::uint8_t>(bg));
}

}  // namespace

Screen::Screen() {
  rows_.fill(ScreenRow{});
}

void Screen::write(std::string_view text) {
  while (!text.empty()) {
    if (column_ > kColumns) next_row();
    // The part that fits on this row, in one go.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column_ + 1));
    ScreenRow& row = row_at(row_);
    const auto at = static_cast<std::size_t>(column_ - 1);
    copy_bytes(&row.chars[at], text.data(), n);
    fill_bytes(&row.fg[at], static_cast<std::uint8_t>(fg_), n);
    fill_bytes(&row.bg[at], static_cast<std::uint8_t>(bg_), n);
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
  notify();
}

void Screen::line_end() {
  next_row();
  notify();
}

// Row 25 lies outside the scrolling area: leaving it, like leaving row 24,
// scrolls rows 1-24 and lands on row 24.
void Screen::next_row() {
  column_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
    return;
  }
  if (listener_) listener_->scrolled_off(row_chars(1));
  top_ = top_ + 1 < kScrollRows ? top_ + 1 : 0;
  fill_blank(row_at(kScrollRows), fg_, bg_);
  row_ = kScrollRows;
}

void Screen::clear() {
  if (listener_) listener_->clearing(*this);
  for (auto& r : rows_)
    fill_blank(r, fg_, bg_);
  row_ = 1;
  column_ = 1;
  notify();
}

std::string Screen::row_text(int row) const {
  const ScreenRow::Plane& chars = row_chars(row).chars;
  return std::string(chars.begin(), chars.end());
}

void Screen::copy_from(const Screen& other) {
  for (int r = 1; r <= kRows; ++r)
    row_at(r) = other.row_chars(r);
  row_ = other.row_;
  column_ = other.column_;
  fg_ = other.fg_;
  bg_ = other.bg_;
  notify();
}

}  // namespace pakstat
