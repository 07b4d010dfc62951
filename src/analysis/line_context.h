// What the handlers of a log line share: the line with its context, and
// the reading of its fixed columns as numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/line_errors.h"
#include "analysis/state.h"

namespace pakstat {

// Everything a handler of one line may read or change.
struct LineContext {
  AnalysisState& state;
  DateFields& dates;  // of the run; a BEGIN line replaces them
  ErrorOutput& errors;
  long lines_read;  // the number of this line in the log
  std::string_view line;
  // Forwards given at the line's timestamp and not yet in the day x hour
  // table: the reading adds them there when it leaves the timestamp.
  long forwards_pending = 0;
};

float field_value_slow(std::string_view line, int first, int last);

// A number read from columns first..last (1-based) of a line.
inline float field_value(std::string_view line, int first, int last) {
  // Nearly every field read is two digits of a timestamp.
  if (last == first + 1 && first >= 1 && static_cast<std::size_t>(last) <= line.size()) {
    unsigned a = static_cast<unsigned char>(line[first - 1]) - '0';
    unsigned b = static_cast<unsigned char>(line[first]) - '0';
    if (a < 10 && b < 10) return static_cast<float>(a * 10 + b);
  }
  // And nearly every other one is the one digit of a port or channel.
  if (last == first && first >= 1 && static_cast<std::size_t>(first) <= line.size()) {
    unsigned a = static_cast<unsigned char>(line[first - 1]) - '0';
    if (a < 10) return static_cast<float>(a);
  }
  return field_value_slow(line, first, last);
}

// The task number of the character in column 12. A line without a column 12
// has no task character; it gets 0, and the dispatch never hands such a line to a
// handler that needs its task.
// Digits and letters come in any order: a table, not a branch.
inline constexpr std::array<std::int16_t, 256> kTaskOfCharacter = [] {
  std::array<std::int16_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<std::int16_t>(c > '9' ? c - 55 : c - '0');
  return t;
}();

inline int task_of_character(unsigned char c) {
  return kTaskOfCharacter[c];
}

inline int task_code(std::string_view line) {
  if (line.size() < 12) return 0;
  return task_of_character(static_cast<unsigned char>(line[11]));
}

}  // namespace pakstat
