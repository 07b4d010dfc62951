/*
 * Passes text on to a byte output while counting the column, with control bytes turned to dots if
 * asked and lines broken at the width if there is one.
 */
#include "console/line_sink.h"

#include <algorithm>
#include <string>

namespace pakstat {

namespace {

bool is_control(char c) {
  // Where char is signed, bytes from 128 up would be negative and pass for control bytes.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

std::string controls_as_dots(std::string_view text) {
  std::string shown(text);
  std::replace_if(shown.begin(), shown.end(), is_control, '.');
  return shown;
}

}  // namespace

void LineSink::write(std::string_view text) {
  if (controls_ == ControlBytes::as_written || std::none_of(text.begin(), text.end(), is_control))
    return put(text);
  put(controls_as_dots(text));
}

void LineSink::sheet_break() {
  // Past write(), which could turn the form feed into a dot.
  put("\f");
}

void LineSink::put(std::string_view text) {
  if (width_ == 0) {
    out_.write(text);
    column_ += static_cast<int>(text.size());
    return;
  }
  while (!text.empty()) {
    // A full line is ended only when more text comes: 130 characters at width 130 leave column_ at
    // 131 and no line end.
    if (column_ > width_) line_end();
    std::size_t room = static_cast<std::size_t>(width_ - column_ + 1);
    std::size_t n = std::min(room, text.size());
    out_.write(text.substr(0, n));
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
}

void LineSink::line_end() {
  out_.write("\r\n");
  column_ = 1;
}

}  // namespace pakstat
