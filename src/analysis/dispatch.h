// The event of one log line, decided by fixed columns in a fixed order: the
// line goes to exactly one handler, is ignored, or is reported as corrupted.
#pragma once

#include <cstring>
#include <string_view>

#include "analysis/line_context.h"
#include "console/byte_search.h"

namespace pakstat {

// The first colon of a line, or npos. A command line has it in column 18
// and none before: two words and two bytes tell.
inline std::size_t first_colon(std::string_view line) {
  if (line.size() > 17 && line[17] == ':' && line[16] != ':') {
    std::uint64_t w[2];
    std::memcpy(w, line.data(), 16);
    if (!(zero_bytes(w[0] ^ repeated(':')) | zero_bytes(w[1] ^ repeated(':')))) return 17;
  }
  return find_byte(line, ':');
}

// Runs the handler of the line in ctx, if it has one.
void dispatch_line(LineContext& ctx);

}  // namespace pakstat
