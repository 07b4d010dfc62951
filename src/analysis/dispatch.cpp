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

}  // namespace

// Tested in this order: the first text that matches decides.
bool fixed_text_route(std::string_view line, LineRoute& to) {
  const char c13 = line.size() >= 13 ? line[12] : 0;
  const char c16 = line.size() >= 16 ? line[15] : 0;
  auto found = [&to](Route route) {
    to = {route};
    return true;
  };
  if (c16 == 'C' && text_at(line, 16, "CONNECTED")) return found(Route::connect);
  if (c16 == 'D' && text_at(line, 16, "DISCONNECTED")) return found(Route::disconnect);
  if (c16 == 'L' && text_at(line, 16, "LINK RESET")) return found(Route::none);
  if (c16 == 'R' && text_at(line, 16, "Retry count exceeded")) return found(Route::none);
  if (c16 == 'L' && text_at(line, 16, "LINK FAILURE")) return found(Route::link_failure);
  if (c13 == 'B' && text_at(line, 13, "BEGIN")) return found(Route::begin);
  if (c13 == 'E' && text_at(line, 13, "END")) return found(Route::end);
  if (c16 == 'C' && text_at(line, 16, "CONNECT REQUEST")) return found(Route::none);
  if (int kind = transfer_kind(line)) {
    to = {Route::transfer, static_cast<std::int8_t>(kind),
          static_cast<std::int8_t>(transfer_counter(line, kind))};
    return true;
  }
  if (c16 == 'F' && text_at(line, 16, "FRAME REJECT")) return found(Route::none);
  return false;
}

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

void follow_rare_route(LineContext& ctx, const LineRoute& to, const LinkLine* link) {
  switch (to.route) {
    case Route::none:
      return;
    case Route::connect:
      return on_connect(ctx, link);
    case Route::disconnect:
      return on_disconnect(ctx, link);
    case Route::link_failure:
      return on_link_failure(ctx, link);
    case Route::begin:
      return on_begin(ctx);
    case Route::end:
      return on_end(ctx);
    case Route::transfer:
      ctx.state.XFER = to.kind;
      return count_file_transfer(ctx, to.kind, to.counter);
    case Route::command:
      return follow_route(ctx, to);
    case Route::undecodable:
      // The user is looked for first: a line of no user reports only that.
      if (user_of_line(ctx, "NOT FOUND IN LINE", 14, 0) == 0) return;
      return report_undecodable_command(ctx, first_colon(ctx.line) + 1);
    case Route::corrupted:
      return report_corrupted(ctx);
  }
}

}  // namespace pakstat
