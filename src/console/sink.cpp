#include "console/sink.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/number_format.h"

namespace pakstat {
namespace {

// An item that does not fit the rest of the line starts on a new one.
void fit(Sink& sink, std::size_t length) {
  int w = sink.width();
  if (w == 0 || sink.column() == 1) return;
  if (static_cast<long>(length) > w - sink.column() + 1) sink.line_end();
}

void blanks(Sink& sink, int count) {
  static constexpr std::string_view kBlanks =
      "                                                                ";
  for (; count > 0; count -= static_cast<int>(kBlanks.size()))
    sink.write(kBlanks.substr(0, std::min<std::size_t>(count, kBlanks.size())));
}

void separator(Sink& sink, Sep sep) {
  switch (sep) {
    case Sep::stay:
      break;
    case Sep::newline:
      sink.line_end();
      break;
  }
}

}  // namespace

void put_text(Sink& sink, std::string_view text, Sep sep) {
  fit(sink, text.size());
  if (!text.empty()) sink.write(text);
  separator(sink, sep);
}

void put_number(Sink& sink, double value, Sep sep) {
  std::string s = number_form(value);
  fit(sink, s.size());
  sink.write(s);
  separator(sink, sep);
}

void put_using(Sink& sink, std::string_view format, double value, Sep sep) {
  sink.write(using_form(format, value));
  separator(sink, sep);
}

void tab_to(Sink& sink, int column) {
  if (column < 1) column = 1;
  int w = sink.width();
  int target = w == 0 ? column : (column - 1) % w + 1;
  if (sink.column() > target) sink.line_end();
  blanks(sink, target - sink.column());
}

void end_line(Sink& sink) {
  sink.line_end();
}

int centre_column(int length) {
  // A half goes to the even neighbour.
  return 40 - static_cast<int>(std::nearbyint(length / 2.0));
}

void centre_line(Sink& sink, std::string_view text) {
  tab_to(sink, centre_column(static_cast<int>(text.size())));
  put_text(sink, text, Sep::newline);
}

void form_feed(Sink& sink) {
  sink.sheet_break();
  sink.line_end();
}

}  // namespace pakstat
