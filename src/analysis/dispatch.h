// The event of one log line, decided by fixed columns in a fixed order: the
// line goes to exactly one handler, is ignored, or is written as corrupted.
#pragma once

#include <array>
#include <string_view>

#include "analysis/commands.h"
#include "analysis/line_context.h"
#include "console/byte_search.h"

namespace pakstat {

// The first colon of a line, or npos. A command line has it in column 18
// and none before: its first 16 bytes, compared at once, and two more tell.
inline std::size_t first_colon(std::string_view line) {
  if (line.size() > 17 && line[17] == ':' && line[16] != ':') {
    if (byte_mask16(line.data(), ':') == 0) return 17;
  }
  return find_byte(line, ':');
}

namespace dispatch_tables {

// What the bytes in columns 13 and 16 tell before any text is compared: an
// "L" in column 13, which is ignored, or the first byte of one of the texts
// tested there. A line with neither (nearly every command line) skips those
// tests. Looked up in one table each and joined, for one branch.
enum Glance : unsigned char { kNothing = 0, kIgnored = 1, kFixedText = 2 };

constexpr std::array<unsigned char, 256> glances(char ignored, std::string_view firsts) {
  std::array<unsigned char, 256> t{};
  for (char c : firsts)
    t[static_cast<unsigned char>(c)] = kFixedText;
  if (ignored) t[static_cast<unsigned char>(ignored)] = kIgnored;
  return t;
}
inline constexpr auto kColumn13 = glances('L', "BEDdUu");
inline constexpr auto kColumn16 = glances(0, "CDLRF");

}  // namespace dispatch_tables

// The byte in column `col`, or 0 past the end of the line.
inline unsigned char column(std::string_view line, std::size_t col) {
  return static_cast<unsigned char>(line.size() >= col ? line[col - 1] : 0);
}

// The events told by the texts in columns 13 and 16, in their order: runs
// the handler of the first that is the line's; false when none is.
bool follow_fixed_text(LineContext& ctx);

void write_corrupted(LineContext& ctx);

// Runs the handler of the line in ctx, if it has one. Inline: every line of
// the month comes here, most of them commands.
inline void dispatch_line(LineContext& ctx) {
  using namespace dispatch_tables;
  const std::string_view line = ctx.line;
  const unsigned char c13 = column(line, 13);
  const unsigned char c16 = column(line, 16);
  const unsigned glance = kColumn13[c13] | kColumn16[c16];
  if (glance & kIgnored) return;
  if (glance != kNothing && follow_fixed_text(ctx)) return;
  // A short line holding a colon has no task character: corrupted too.
  const std::size_t colon = first_colon(line);
  if (colon != std::string_view::npos && line.size() >= 12) return decode_command(ctx, colon);
  write_corrupted(ctx);
}

}  // namespace pakstat
