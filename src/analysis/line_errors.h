// Where line errors go, and their common form.
#pragma once

#include <string_view>

#include "console/progress_counter.h"
#include "console/screen.h"
#include "console/sink.h"

namespace pakstat {

// Line errors go to the printer when printing is enabled, otherwise to the
// screen in the message's colour; never to both.
struct ErrorOutput {
  Screen& screen;
  Sink* printer;                       // null when printing is suppressed
  ProgressCounter* counter = nullptr;  // drawn before the screen is written
  bool printing_suppressed() const { return printer == nullptr; }
  // The sink of a line error; on the screen the colour is set first.
  Sink& sink_for(int fg, int bg);
  void set_screen_colour(int fg, int bg);
};

// message, the lines-read counter, a tab to column 30, the whole line.
void report_line_error(ErrorOutput& out, std::string_view message, int fg, int bg, long lines_read,
                       std::string_view line);

}  // namespace pakstat
