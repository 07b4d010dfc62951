// The event of one log line, decided by fixed columns in a fixed order.
// Seven lines in ten of a log are commands: the test that tells a line can
// only be a command or corrupted, and the command itself, are inline; the
// rest of the order is tested out of line.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/commands.h"
#include "analysis/line_context.h"
#include "console/byte_search.h"

namespace pakstat {

namespace dispatch_tables {

// The first bytes of the texts tested in columns 13 and 16.
constexpr std::array<bool, 256> first_bytes(std::string_view firsts) {
  std::array<bool, 256> t{};
  for (char c : firsts)
    t[static_cast<unsigned char>(c)] = true;
  return t;
}

inline constexpr auto kFirstOfColumn13 = first_bytes("BEDdUu");
inline constexpr auto kFirstOfColumn16 = first_bytes("CDLRF");

}  // namespace dispatch_tables

// The first colon of a line. A command line has it in column 18 and none
// before: two words and two bytes tell.
inline std::size_t first_colon(std::string_view line) {
  if (line.size() > 17 && line[17] == ':' && line[16] != ':') {
    std::uint64_t w[2];
    std::memcpy(w, line.data(), 16);
    if (!(zero_bytes(w[0] ^ repeated(':')) | zero_bytes(w[1] ^ repeated(':')))) return 17;
  }
  return find_byte(line, ':');
}

void report_corrupted(LineContext& ctx);

// The end of the order: a line with a colon is a command, any other is
// corrupted.
inline void dispatch_command(LineContext& ctx) {
  const std::size_t colon = first_colon(ctx.line);
  // A short line holding a colon has no task character: it is corrupted.
  if (colon != std::string_view::npos && ctx.line.size() >= 12)
    return decode_command(ctx, colon + 1);
  report_corrupted(ctx);
}

// A line whose column 13 or 16 begins one of the texts of the order.
void dispatch_fixed_columns(LineContext& ctx);

inline void dispatch_line(LineContext& ctx) {
  const std::string_view line = ctx.line;
  // Each fixed-column test needs its first byte in column 13 or 16, so a look
  // at those two bytes skips the tests that cannot match. A byte of 0 stands
  // for a column past the end of the line.
  const auto c13 = static_cast<unsigned char>(line.size() >= 13 ? line[12] : 0);
  const auto c16 = static_cast<unsigned char>(line.size() >= 16 ? line[15] : 0);
  if (c13 == 'L') return;
  if (dispatch_tables::kFirstOfColumn16[c16] || dispatch_tables::kFirstOfColumn13[c13])
    return dispatch_fixed_columns(ctx);
  dispatch_command(ctx);
}

}  // namespace pakstat
