// The line error of a line whose task no user slot holds: "TASKID", the task
// number and the message in front of the common form.
#pragma once

#include <string_view>

#include "analysis/line_errors.h"

namespace pakstat {

void report_task_error(ErrorOutput& out, float task, std::string_view message, int fg, int bg,
                       long lines_read, std::string_view line);

}  // namespace pakstat
