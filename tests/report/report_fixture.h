// Small helpers shared by the report tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/state.h"
#include "console/line_sink.h"
#include "month/month.h"

namespace pakstat::fixture {

// The state of a run before the first line: the four pseudo-users and the
// reserved slot 5 with the empty callsign.
inline std::unique_ptr<AnalysisState> fresh_state() {
  return std::make_unique<AnalysisState>();
}

// Adds a user the way a connect does and returns its slot.
inline int add_user(AnalysisState& state, std::string_view callsign) {
  return state.users.find_or_add(callsign);
}

// The month of the state; the input's dates give its days.
inline Month month_of(const AnalysisState& state, const MonthInput& input = {}) {
  return build_month(input, state);
}

inline MonthInput month_input(DateFields dates, long lines_read = 0) {
  MonthInput input;
  input.dates = dates;
  input.lines_read = lines_read;
  return input;
}

// What a section writes to a file sink (no width, CR LF line ends).
template <typename Write>
std::string written(Write write) {
  StringOutput out;
  LineSink file(out, 0);
  write(file);
  return out.bytes();
}

// The lines of CR LF text, without their line ends.
inline std::vector<std::string> lines_of(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes);
      break;
    }
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

inline std::string blanks(int n) {
  return std::string(n, ' ');
}

inline std::string repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += piece;
  return s;
}

}  // namespace pakstat::fixture
