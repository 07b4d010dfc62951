#include "analysis/dispatch.h"

#include "analysis/commands.h"
#include "analysis/connections.h"
#include "analysis/line_columns.h"
#include "analysis/transfers.h"

namespace pakstat {
namespace {

// Two bytes as one number, the first in the low bits.
constexpr unsigned pair_code(unsigned char first, unsigned char second) {
  return first | second << 8;
}

// Columns 13-14 mark a file transfer: its kind, or 0. The kinds come in
// any order: the pair is compared with all of them, without a branch.
int transfer_kind(std::string_view line) {
  if (line.size() < 14) return 0;
  const unsigned pair = pair_code(line[12], line[13]);
  const auto is = [pair](const char(&text)[3]) -> int {
    return pair == pair_code(text[0], text[1]);
  };
  return (is("DB") | is("db")) + 2 * (is("ub") | is("UB")) + 3 * is("D ") + 4 * is("U ");
}

}  // namespace

// The texts are compared whole, with no test of their first byte before
// each: from such tests the compiler makes a tree of branches on that byte,
// taken at random by the line's kind.
bool follow_fixed_text(LineContext& ctx) {
  const std::string_view line = ctx.line;
  // Tested in this order: the first text that matches decides.
  if (text_at(line, 16, "CONNECTED")) return on_connect(ctx), true;
  if (text_at(line, 16, "DISCONNECTED")) return on_disconnect(ctx), true;
  if (text_at(line, 16, "LINK RESET")) return true;
  if (text_at(line, 16, "Retry count exceeded")) return true;
  if (text_at(line, 16, "LINK FAILURE")) return on_link_failure(ctx), true;
  if (text_at(line, 13, "BEGIN")) return on_begin(ctx), true;
  if (text_at(line, 13, "END")) return on_end(ctx), true;
  if (text_at(line, 16, "CONNECT REQUEST")) return true;
  if (const int kind = transfer_kind(line)) return decode_file_transfer(ctx, kind), true;
  if (text_at(line, 16, "FRAME REJECT")) return true;
  return false;
}

void write_corrupted(LineContext& ctx) {
  write_line_error(ctx.errors, "DATA CORRUPTED IN LINE", 10, 0, ctx.lines_read, ctx.line);
  ctx.state.channels.now = 0;
}

}  // namespace pakstat
