// The line error of a line whose task no user slot holds: "TASKID", the task
// number and the message in front of the common form.
#pragma once

#include <string_view>

#include "analysis/line_context.h"
#include "analysis/line_errors.h"

namespace pakstat {

void write_task_error(ErrorOutput& out, float task, std::string_view message, int fg, int bg,
                      long lines_read, std::string_view line);

// The slot holding task (the task of the line in ctx); 0 after writing
// `not_found` when no slot holds it.
inline int user_of_task(LineContext& ctx, int task, std::string_view not_found, int fg, int bg) {
  const int x = ctx.state.users.first_holding(task);
  if (x == 0)
    write_task_error(ctx.errors, static_cast<float>(task), not_found, fg, bg, ctx.lines_read,
                     ctx.line);
  return x;
}

// The same for the task of a command or transfer line.
inline int user_of_line(LineContext& ctx, std::string_view not_found, int fg, int bg) {
  return user_of_task(ctx, task_code(ctx.line), not_found, fg, bg);
}

}  // namespace pakstat
