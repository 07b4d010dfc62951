// Where line errors go, and their common form.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/progress_counter.h"
#include "console/screen.h"
#include "console/sink.h"

namespace pakstat {

// A line error as it is written: its colour and its parts, in order. The
// texts are the program's own or views into the line, which must outlive it.
struct LineError {
  struct Part {
    enum Kind : std::uint8_t { kEnd, kText, kNumber, kTab };
    std::string_view text;
    double number = 0;  // or the column of a tab
    Sep sep = Sep::stay;
    Kind kind = kEnd;
    bool from_log = false;  // a text taken from the line, not the program's words
  };
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
  bool screen_colour_first = false;  // set on the screen even when printed
  long lines_read = 0;               // the number of the line it is about
  std::array<Part, 6> parts{};
};

// A line error collected for the month's page and data: the number of the line
// and the error's text as a sink without width has it.
struct CollectedLineError {
  long line = 0;
  std::string text;
  // The program's words of the error, up to the copy of the line, with "#"
  // for each number: "TIMING ERROR IN LINE #".
  std::string kind;
};

// Line errors go to the printer when printing is enabled, otherwise to the
// screen in the message's colour; never to both.
struct ErrorOutput {
  Screen& screen;
  Sink* printer;                       // null when printing is suppressed
  ProgressCounter* counter = nullptr;  // drawn before the screen is written
  // When set, each error is also collected here, for the month's page and data.
  std::vector<CollectedLineError>* all = nullptr;
  // When set, the last error only is collected here, and the errors counted.
  struct Latest {
    long count = 0;
    CollectedLineError error;
  }* latest = nullptr;

  bool printing_suppressed() const { return printer == nullptr; }
  // The sink of a line error; on the screen the colour is set first.
  Sink& sink_for(int fg, int bg);
  void set_screen_colour(int fg, int bg);
};

// The parts of a line error.
inline LineError::Part error_text(std::string_view text, Sep sep = Sep::stay) {
  return {.text = text, .sep = sep, .kind = LineError::Part::kText};
}
inline LineError::Part error_log_text(std::string_view text, Sep sep = Sep::stay) {
  return {.text = text, .sep = sep, .kind = LineError::Part::kText, .from_log = true};
}
inline LineError::Part error_number(double number) {
  return {.text = {}, .number = number, .kind = LineError::Part::kNumber};
}
inline LineError::Part error_tab(int column) {
  return {.text = {}, .number = static_cast<double>(column), .kind = LineError::Part::kTab};
}
// An error in colour fg on bg, about line lines_read, of up to six parts.
LineError line_error(int fg, int bg, long lines_read, std::initializer_list<LineError::Part> parts);

// Writes the error to where out sends line errors.
void write_error(ErrorOutput& out, const LineError& error);

// message, the lines-read counter, a tab to column 30, the whole line.
void write_line_error(ErrorOutput& out, std::string_view message, int fg, int bg, long lines_read,
                      std::string_view line);

}  // namespace pakstat
