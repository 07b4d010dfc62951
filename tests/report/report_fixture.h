// Small helpers shared by the report tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/state.h"
#include "console/line_sink.h"

namespace pakstat::fixture {

// The state of a run before the first line: the four pseudo-users, the
// reserved slot 5 with the empty callsign, NUSERS = 5.
inline std::unique_ptr<AnalysisState> fresh_state() {
  auto state = std::make_unique<AnalysisState>();
  init_analysis_state(*state);
  return state;
}

// Appends a user the way the lookup does and returns its slot.
inline int add_user(AnalysisState& state, std::string callsign) {
  int slot = ++state.NUSERS;
  state.USER_S[slot] = std::move(callsign);
  return slot;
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
