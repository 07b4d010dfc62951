#include "analysis/dispatch.h"

#include <cstdint>

#include "analysis/connections.h"
#include "analysis/line_columns.h"
#include "analysis/transfers.h"

namespace pakstat {
namespace {

// Columns 13-14 mark a file transfer: its kind, or 0.
int transfer_kind(std::string_view line) {
  if (text_at(line, 13, "DB") || text_at(line, 13, "db")) return 1;
  if (text_at(line, 13, "ub") || text_at(line, 13, "UB")) return 2;
  if (text_at(line, 13, "D ")) return 3;
  if (text_at(line, 13, "U ")) return 4;
  return 0;
}

// The events told by text in column 13 or 16, in the order they are tested.
// False when the line is none.
bool dispatch_fixed_texts(LineContext& ctx) {
  const std::string_view line = ctx.line;
  const char c13 = line.size() >= 13 ? line[12] : 0;
  const char c16 = line.size() >= 16 ? line[15] : 0;
  if (c16 == 'C' && text_at(line, 16, "CONNECTED")) {
    on_connect(ctx);
    return true;
  }
  if (c16 == 'D' && text_at(line, 16, "DISCONNECTED")) {
    on_disconnect(ctx);
    return true;
  }
  if (c16 == 'L' && text_at(line, 16, "LINK RESET")) return true;
  if (c16 == 'R' && text_at(line, 16, "Retry count exceeded")) return true;
  if (c16 == 'L' && text_at(line, 16, "LINK FAILURE")) {
    on_link_failure(ctx);
    return true;
  }
  if (c13 == 'B' && text_at(line, 13, "BEGIN")) {
    on_begin(ctx);
    return true;
  }
  if (c13 == 'E' && text_at(line, 13, "END")) {
    on_end(ctx);
    return true;
  }
  if (c16 == 'C' && text_at(line, 16, "CONNECT REQUEST")) return true;
  if (int kind = transfer_kind(line)) {
    ctx.state.XFER = kind;
    decode_file_transfer(ctx, kind);
    return true;
  }
  return c16 == 'F' && text_at(line, 16, "FRAME REJECT");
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

void report_corrupted(LineContext& ctx) {
  report_line_error(ctx.errors, "DATA CORRUPTED IN LINE", 10, 0, ctx.lines_read, ctx.line);
  ctx.state.SIMCH = 0;
}

void dispatch_fixed_columns(LineContext& ctx) {
  if (!dispatch_fixed_texts(ctx)) dispatch_command(ctx);
}

}  // namespace pakstat
