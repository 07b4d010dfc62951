#include "analysis/dispatch.h"

#include <array>
#include <cstdint>

#include "analysis/commands.h"
#include "analysis/connections.h"
#include "analysis/line_columns.h"
#include "analysis/transfers.h"

namespace pakstat {
namespace {

// The first bytes of the texts tested in columns 13 and 16: a line with
// neither (nearly every command line) skips those tests.
constexpr std::array<bool, 256> first_bytes(std::string_view firsts) {
  std::array<bool, 256> t{};
  for (char c : firsts)
    t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr auto kFirstOfColumn13 = first_bytes("BEDdUu");
constexpr auto kFirstOfColumn16 = first_bytes("CDLRF");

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
  if (c13 == 'L') return;
  if (kFirstOfColumn16[c16] || kFirstOfColumn13[c13]) {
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
