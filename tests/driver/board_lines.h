// The lines a board's files hold, for comparing where lines went whatever
// their line ends: without CR, without the Ctrl-Z a board may put in a line
// (trimming makes what follows one a line of its own), without empty lines.
#pragma once

#include <string>

namespace pakstat {

inline std::string board_lines(const std::string& s) {
  std::string out, line;
  for (char c : s + "\n") {
    if (c == '\n') {
      if (!line.empty()) out += line + "\n";
      line.clear();
    } else if (c != '\r' && c != '\x1a') {
      line += c;
    }
  }
  return out;
}

}  // namespace pakstat
