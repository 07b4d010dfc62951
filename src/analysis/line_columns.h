// Fixed-column reads of a log line shared by the event handlers. Columns are
// counted from 1.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "analysis/line_context.h"

namespace pakstat {

// Columns col.. hold exactly text; a test that runs past the end fails.
// Taking a literal makes the compare a few inlined instructions.
template <std::size_t N>
bool text_at(std::string_view line, std::size_t col, const char (&text)[N]) {
  return line.size() >= col - 1 + (N - 1) && std::memcmp(line.data() + col - 1, text, N - 1) == 0;
}

// Day (columns 5-6), hour (8-9) and minute (10-11) of the line.
struct LineTime {
  float day;
  float hour;
  float minute;
};

inline LineTime line_time(std::string_view line) {
  return {field_value(line, 5, 6), field_value(line, 8, 9), field_value(line, 10, 11)};
}

inline float line_channel(std::string_view line) {
  return field_value(line, 15, 15);
}

// A line with a colon anywhere is in the port-number form. Nearly every such
// line has it at index `usual`, right after the port digit; the others are
// searched whole, with the library's widest search.
inline bool port_number_form(std::string_view line, std::size_t usual) {
  if (usual < line.size() && line[usual] == ':') return true;
  return !line.empty() && std::memchr(line.data(), ':', line.size()) != nullptr;
}

}  // namespace pakstat
