#include "analysis/commands.h"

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

void count_forward_time(DayHourTable& forwards, std::string_view line) {
  // Nearly every line has two digits for its day and two for its hour: the
  // cell is then found in whole numbers.
  if (line.size() >= 9) {
    auto digit = [&](std::size_t i) { return static_cast<unsigned char>(line[i]) - 0u - '0'; };
    const unsigned d1 = digit(4), d2 = digit(5), h1 = digit(7), h2 = digit(8);
    if (d1 < 10 && d2 < 10 && h1 < 10 && h2 < 10) {
      const unsigned day = d1 * 10 + d2, hour = h1 * 10 + h2;
      if (day < forwards.size() && hour < forwards[0].size()) forwards[day][hour] += 1;
      return;
    }
  }
  add_to(cell(forwards, field_value(line, 5, 6), field_value(line, 8, 9)), 1);
}

}  // namespace pakstat
