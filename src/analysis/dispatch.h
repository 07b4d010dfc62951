// The event of one log line, decided by fixed columns in a fixed order.
#pragma once

#include <string_view>

#include "analysis/line_errors.h"
#include "analysis/state.h"

namespace pakstat {

// Everything a handler of one line may read or change.
struct LineContext {
  AnalysisState& state;
  DateFields& dates;  // of the run; a BEGIN line replaces them
  ErrorOutput& errors;
  long lines_read;  // the number of this line in the log
  std::string_view line;
};

void dispatch_line(LineContext& ctx);

// A number read from columns first..last (1-based) of a line.
float field_value(std::string_view line, int first, int last);
// TASKID of the character in column 12.
float task_number(std::string_view line);

}  // namespace pakstat
