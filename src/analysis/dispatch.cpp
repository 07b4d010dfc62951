#include "analysis/dispatch.h"

#include <array>
#include <cstdint>

#include "analysis/commands.h"
#include "analysis/connections.h"
#include "analysis/line_columns.h"
#include "analysis/transfers.h"

namespace pakstat {
namespace {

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
constexpr auto kColumn13 = glances('L', "BEDdUu");
constexpr auto kColumn16 = glances(0, "CDLRF");

// The byte in column `col`, or 0 past the end of the line.
unsigned char column(std::string_view line, std::size_t col) {
  return static_cast<unsigned char>(line.size() >= col ? line[col - 1] : 0);
}

// Columns 13-14 mark a file transfer: its kind, or 0.
int transfer_kind(std::string_view line) {
  if (text_at(line, 13, "DB") || text_at(line, 13, "db")) return 1;
  if (text_at(line, 13, "ub") || text_at(line, 13, "UB")) return 2;
  if (text_at(line, 13, "D ")) return 3;
  if (text_at(line, 13, "U ")) return 4;
  return 0;
}

void report_corrupted(LineContext& ctx) {
  report_line_error(ctx.errors, "DATA CORRUPTED IN LINE", 10, 0, ctx.lines_read, ctx.line);
  ctx.state.SIMCH = 0;
}

}  // namespace

void dispatch_line(LineContext& ctx) {
  const std::string_view line = ctx.line;
  const unsigned char c13 = column(line, 13);
  const unsigned char c16 = column(line, 16);
  const unsigned glance = kColumn13[c13] | kColumn16[c16];
  if (glance & kIgnored) return;
  if (glance != kNothing) {
    // Tested in this order: the first text that matches decides.
    if (c16 == 'C' && text_at(line, 16, "CONNECTED")) return on_connect(ctx);
    if (c16 == 'D' && text_at(line, 16, "DISCONNECTED")) return on_disconnect(ctx);
    if (c16 == 'L' && text_at(line, 16, "LINK RESET")) return;
    if (c16 == 'R' && text_at(line, 16, "Retry count exceeded")) return;
    if (c16 == 'L' && text_at(line, 16, "LINK FAILURE")) return on_link_failure(ctx);
    if (c13 == 'B' && text_at(line, 13, "BEGIN")) return on_begin(ctx);
    if (c13 == 'E' && text_at(line, 13, "END")) return on_end(ctx);
    if (c16 == 'C' && text_at(line, 16, "CONNECT REQUEST")) return;
    if (const int kind = transfer_kind(line)) {
      ctx.state.XFER = kind;
      return decode_file_transfer(ctx, kind);
    }
    if (c16 == 'F' && text_at(line, 16, "FRAME REJECT")) return;
  }
  // A short line holding a colon has no task character: corrupted too.
  const std::size_t colon = first_colon(line);
  if (colon != std::string_view::npos && line.size() >= 12) return decode_command(ctx, colon);
  report_corrupted(ctx);
}

}  // namespace pakstat
