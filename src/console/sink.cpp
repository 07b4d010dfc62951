/*
 * Runs the item templates on the abstract Sink, so layouts wrap and tab by the same rules as
 * writers calling the templates directly.
 */
#include "console/sink.h"

#include <cmath>

#include "console/number_format.h"
#include "console/sink_items.h"

namespace pakstat {
void put_text(Sink& sink, std::string_view text, Sep sep) {
  items::put_text(sink, text, sep);
}

void put_number(Sink& sink, double value, Sep sep) {
  items::put_number(sink, value, sep);
}

// Skips the fit check of put_number, so a long form can be split at the sink's edge.
void put_using(Sink& sink, std::string_view format, double value, Sep sep) {
  sink.write(using_form(format, value));
  items::separator(sink, sep);
}

void tab_to(Sink& sink, int column) {
  items::tab_to(sink, column);
}

void end_line(Sink& sink) {
  sink.line_end();
}

// Length 5 gives 40 - 2 = 38; length 7 gives 40 - 4 = 36.
int centre_column(int length) {
  // A half goes to the even neighbour.
  return 40 - static_cast<int>(std::nearbyint(length / 2.0));
}

// 80 characters give column 0, which tab_to raises to 1.
void centre_line(Sink& sink, std::string_view text) {
  tab_to(sink, centre_column(static_cast<int>(text.size())));
  put_text(sink, text, Sep::newline);
}

void form_feed(Sink& sink) {
  sink.sheet_break();
  sink.line_end();
}

}  // namespace pakstat
