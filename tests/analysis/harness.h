// A decoding run in memory: the analysis state, the run's dates, a screen
// model and a captured printer, fed one log line at a time.
#pragma once

#include <string>
#include <string_view>

#include "analysis/dispatch.h"
#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat::testing {

struct Harness {
  explicit Harness(bool printing = true) : errors{screen, printing ? &printer : nullptr} {}

  void feed(std::string_view line) {
    LineContext ctx{state, dates, errors, ++lines_read, line};
    dispatch_line(ctx);
    // Each line's forwards at once, as if the reading left its timestamp.
    count_pending_forwards(ctx, line);
  }

  const std::string& printed() const { return printed_bytes.bytes(); }
  const User& user(int slot) const { return state.users[slot]; }

  AnalysisState state;
  DateFields dates;
  Screen screen;
  StringOutput printed_bytes;
  Printer printer{printed_bytes};
  ErrorOutput errors;
  long lines_read = 0;
};

// Columns 1-11 of a line: "92" year, "03" month, day, a blank, hour, minute.
inline std::string stamp(int day, int hour, int minute) {
  std::string s = "9203";
  auto two = [&](int v) {
    s += static_cast<char>('0' + v / 10);
    s += static_cast<char>('0' + v % 10);
  };
  two(day);
  s += ' ';
  two(hour);
  two(minute);
  return s;
}

// A link event line: stamp (1-11), task (12), a blank (13), port letter
// (14), channel (15) and the event text from column 16. In the port-number
// form the text carries the port digit: at column 29 in "CONNECTED to 1:"
// and "DISCONNECTED 1:", at column 34 in "LINK FAILURE with 1:".
inline std::string link_line(int day, int hour, int minute, char task, char port, char channel,
                             std::string_view event) {
  std::string s = stamp(day, hour, minute);
  s += task;
  s += ' ';
  s += port;
  s += channel;
  s += event;
  return s;
}

// A command line: stamp, task (12), then the user's callsign and the colon.
inline std::string command_line(int day, int hour, char task, std::string_view command) {
  return stamp(day, hour, 30) + task + "   QX1A:" + std::string(command);
}

template <std::size_t R, std::size_t C>
float total(const std::array<std::array<float, C>, R>& table) {
  float sum = 0;
  for (const auto& row : table)
    for (float v : row)
      sum += v;
  return sum;
}

template <std::size_t N>
float total(const std::array<float, N>& table) {
  float sum = 0;
  for (float v : table)
    sum += v;
  return sum;
}

}  // namespace pakstat::testing
