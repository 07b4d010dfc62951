// The items a line is written in, for a sink of any type: sink.cpp gives
// them to every Sink, and a writer that knows its sink's type (the held line
// of a line error) calls them without a virtual call for each step.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "console/sink.h"

namespace pakstat::items {

// An item that does not fit the rest of the line starts on a new one.
template <class S>
void fit(S& sink, std::size_t length) {
  int w = sink.width();
  if (w == 0 || sink.column() == 1) return;
  if (static_cast<long>(length) > w - sink.column() + 1) sink.line_end();
}

template <class S>
void blanks(S& sink, int count) {
  static constexpr std::string_view kBlanks =
      "                                                                ";
  for (; count > 0; count -= static_cast<int>(kBlanks.size()))
    sink.write(kBlanks.substr(0, std::min<std::size_t>(count, kBlanks.size())));
}

template <class S>
void separator(S& sink, Sep sep) {
  switch (sep) {
    case Sep::stay:
      break;
    case Sep::newline:
      sink.line_end();
      break;
  }
}

template <class S>
void put_text(S& sink, std::string_view text, Sep sep) {
  fit(sink, text.size());
  if (!text.empty()) sink.write(text);
  separator(sink, sep);
}

template <class S>
void put_number(S& sink, double value, Sep sep) {
  char whole[kWholeFormRoom];
  const char* start = whole_number_form(value, whole + sizeof whole);
  std::string other;
  if (!start) other = number_form(value);
  const std::string_view s = start ? std::string_view(start, whole + sizeof whole - start) : other;
  fit(sink, s.size());
  sink.write(s);
  separator(sink, sep);
}

template <class S>
void tab_to(S& sink, int column) {
  if (column < 1) column = 1;
  int w = sink.width();
  int target = w == 0 ? column : (column - 1) % w + 1;
  if (sink.column() > target) sink.line_end();
  blanks(sink, target - sink.column());
}

}  // namespace pakstat::items
