#include "analysis/commands.h"

#include <algorithm>

#include "analysis/table_cell.h"

namespace pakstat {

void write_undecodable_command(LineContext& ctx, std::size_t colon) {
  const std::string_view command = command_text(ctx.line, colon, 1);
  write_error(ctx.errors, line_error(10, 1, ctx.lines_read,
                                     {error_text("FUNCTION ERROR IN LINE"),
                                      error_number(static_cast<float>(ctx.lines_read)),
                                      error_text("WAS UNABLE TO DECODE="),
                                      error_log_text(command, Sep::newline)}));
}

namespace {

// The day x hour cell of a timestamp, or null when there is none.
float* forward_cell(DayHourTable& table, std::string_view timestamp) {
  // Nearly every timestamp has two digits for its day and two for its hour:
  // the cell is then found in whole numbers.
  if (timestamp.size() >= 9) {
    auto digit = [&](std::size_t i) { return static_cast<unsigned char>(timestamp[i]) - 0u - '0'; };
    const unsigned d1 = digit(4), d2 = digit(5), h1 = digit(7), h2 = digit(8);
    if (d1 < 10 && d2 < 10 && h1 < 10 && h2 < 10) {
      const unsigned day = d1 * 10 + d2, hour = h1 * 10 + h2;
      if (day < table.size() && hour < table[0].size()) return &table[day][hour];
      return nullptr;
    }
  }
  return cell(table, field_value(timestamp, 5, 6), field_value(timestamp, 8, 9));
}

// Counting by ones, a float stops at 2^24: 2^24 + 1 is no float.
constexpr float kLastWholeCount = 16777216.0f;

}  // namespace

void count_forwards(DayHourTable& table, std::string_view timestamp, long forwards) {
  float* const count = forward_cell(table, timestamp);
  if (!count) return;
  // The cell holds a whole number the same forwards one by one would have
  // reached: the sum is exact below 2^24 and stops there as theirs would.
  *count = std::min(*count + static_cast<float>(forwards), kLastWholeCount);
}

}  // namespace pakstat
