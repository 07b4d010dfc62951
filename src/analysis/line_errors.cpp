#include "analysis/line_errors.h"

#include "analysis/task_errors.h"

namespace pakstat {
namespace {

// The lines-read counter, the tab to column 30 and the whole line.
void finish_line_error(Sink& sink, long lines_read, std::string_view line) {
  put_number(sink, static_cast<float>(lines_read), Sep::stay);
  tab_to(sink, 30);
  put_text(sink, line, Sep::newline);
}

}  // namespace

Sink& ErrorOutput::sink_for(int fg, int bg) {
  if (printer) return *printer;
  set_screen_colour(fg, bg);
  return screen;
}

void ErrorOutput::set_screen_colour(int fg, int bg) {
  if (counter) counter->draw_held();
  screen.set_colour(fg, bg);
}

void report_line_error(ErrorOutput& out, std::string_view message, int fg, int bg, long lines_read,
                       std::string_view line) {
  Sink& sink = out.sink_for(fg, bg);
  put_text(sink, message, Sep::stay);
  finish_line_error(sink, lines_read, line);
}

void report_task_error(ErrorOutput& out, float task, std::string_view message, int fg, int bg,
                       long lines_read, std::string_view line) {
  Sink& sink = out.sink_for(fg, bg);
  put_text(sink, "TASKID", Sep::stay);
  put_number(sink, task, Sep::stay);
  put_text(sink, message, Sep::stay);
  finish_line_error(sink, lines_read, line);
}

}  // namespace pakstat
