/*
 * Prints the connects and forwards tables through one shared routine, so both have the same
 * layout. The totals come ready-made with the figures; nothing is added up here.
 */
#include "report/time_tables.h"

namespace pakstat {
namespace {

void print_day_hour_table(Sink& sink, const DayHourFigures& table) {
  using namespace labels;
  put_text(sink, kDayHeading, Sep::stay);
  tab_to(sink, 3);
  for (int h = 0; h < 24; ++h)
    put_using(sink, kHourForm, h, Sep::stay);
  put_text(sink, indented(1, kTotalHeading), Sep::newline);

  for (int d = 1; d <= table.days; ++d) {
    put_using(sink, kDayForm, d, Sep::stay);
    for (float v : table.cells[d - 1]) {
      // An hour with nothing in it gets the empty-cell mark instead of a zero, and still fills its
      // place so that later hours stay in their columns. The totals row below prints its zeros as
      // numbers.
      if (v != 0) {
        put_using(sink, kHourForm, v, Sep::stay);
      } else {
        put_text(sink, indented(2, kEmptyCell), Sep::stay);
      }
    }
    put_using(sink, kDayTotalForm, table.day_totals[d - 1], Sep::newline);
  }

  // The same tab as in the heading, which sets the totals under their hours.
  tab_to(sink, 3);
  for (float total : table.hour_totals)
    put_using(sink, kHourForm, total, Sep::stay);
  put_using(sink, kDayTotalForm, table.total, Sep::newline);
}

}  // namespace

void print_connects_table(Sink& sink, const Month& month) {
  centre_line(sink, labels::kConnectsTitle);
  end_line(sink);
  print_day_hour_table(sink, month.connects);
}

void print_forwards_table(Sink& sink, const Month& month) {
  end_line(sink);
  centre_line(sink, labels::kForwardsTitle);
  end_line(sink);
  print_day_hour_table(sink, month.forwards);
}

}  // namespace pakstat
