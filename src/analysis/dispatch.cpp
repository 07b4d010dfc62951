#include "analysis/dispatch.h"

#include <cstdint>

#include "analysis/commands.h"
#include "analysis/connections.h"
#include "analysis/line_columns.h"
#include "analysis/transfers.h"

namespace pakstat {
namespace {

void report_corrupted(LineContext& ctx) {
  report_line_error(ctx.errors, "DATA CORRUPTED IN LINE", 10, 0, ctx.lines_read, ctx.line);
  ctx.state.SIMCH = 0;
}

// Columns 13-14 mark a file transfer: its kind, or 0.
int transfer_kind(std::string_view line) {
  if (text_at(line, 13, "DB") || text_at(line, 13, "db")) return 1;
  if (text_at(line, 13, "ub") || text_at(line, 13, "UB")) return 2;
  if (text_at(line, 13, "D ")) return 3;
  if (text_at(line, 13, "U ")) return 4;
  return 0;
}

}  // namespace

float field_value_slow(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  if (last < first || static_cast<std::size_t>(first) > line.size()) return 0;
  std::string_view field = line.substr(first - 1, last - first + 1);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ')
    ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  // Whole numbers in an integer, as far as it holds them exactly.
  constexpr std::size_t kExactDigits = 18;
  std::int64_t whole = 0;
  double value = 0;
  std::size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    int d = field[i] - '0';
    if (digits < kExactDigits) {
      whole = whole * 10 + d;
    } else {
      if (digits == kExactDigits) value = static_cast<double>(whole);
      value = value * 10 + d;
    }
  }
  if (digits <= kExactDigits) value = static_cast<double>(whole);
  return static_cast<float>(negative ? -value : value);
}

void dispatch_line(LineContext& ctx) {
  const std::string_view line = ctx.line;
  if (text_at(line, 13, "L")) return;
  if (text_at(line, 16, "CONNECTED")) return on_connect(ctx);
  if (text_at(line, 16, "DISCONNECTED")) return on_disconnect(ctx);
  if (text_at(line, 16, "LINK RESET")) return;
  if (text_at(line, 16, "Retry count exceeded")) return;
  if (text_at(line, 16, "LINK FAILURE")) return on_link_failure(ctx);
  if (text_at(line, 13, "BEGIN")) return on_begin(ctx);
  if (text_at(line, 13, "END")) return on_end(ctx);
  if (text_at(line, 16, "CONNECT REQUEST")) return;
  if (int kind = transfer_kind(line)) {
    ctx.state.XFER = kind;
    return decode_file_transfer(ctx, kind);
  }
  if (text_at(line, 16, "FRAME REJECT")) return;
  std::size_t colon = line.find(':');
  // A short line holding a colon has no task character: it is corrupted.
  if (colon != std::string_view::npos && line.size() >= 12) return decode_command(ctx, colon + 1);
  report_corrupted(ctx);
}

}  // namespace pakstat
