#include "analysis/commands.h"

#include "analysis/table_cell.h"

namespace pakstat {

void report_undecodable_command(LineContext& ctx, std::size_t colon) {
  const std::string_view command = command_text(ctx.line, colon, 1);
  Sink& sink = ctx.errors.sink_for(10, 1);
  put_text(sink, "FUNCTION ERROR IN LINE", Sep::stay);
  put_number(sink, static_cast<float>(ctx.lines_read), Sep::stay);
  put_text(sink, "WAS UNABLE TO DECODE=", Sep::stay);
  put_text(sink, command, Sep::newline);
}

void count_forward_time(AnalysisState& state, std::string_view line) {
  add_to(cell(state.FWDS, field_value(line, 5, 6), field_value(line, 8, 9)), 1);
}

}  // namespace pakstat
