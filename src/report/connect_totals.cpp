/*
 * Prints two blocks of seven figures, pairing the values by position with a table of labels, so
 * the two must keep the same order. figure_line leaves the line open after the value, and each
 * caller ends it, after the unit where there is one.
 */
#include "report/connect_totals.h"

#include <string_view>

namespace pakstat {
namespace {

void figure_line(Sink& sink, const labels::FigureLine& line, int colon_column, double value) {
  tab_to(sink, 5);
  put_text(sink, line.label, Sep::stay);
  tab_to(sink, colon_column);
  put_text(sink, ":", Sep::stay);
  tab_to(sink, line.column);
  put_using(sink, line.form, value, Sep::stay);
}

}  // namespace

void print_connect_totals(Sink& sink, const Month& month, const UserSums& sums) {
  end_line(sink);
  end_line(sink);
  const std::array<double, 7> figures = connect_totals_figures(month, sums);
  const ConnectTime& t = sums.connect_time;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const labels::FigureLine& line = labels::kConnectTotals[i];
    figure_line(sink, line, 33, figures[i]);
    // Nothing follows a figure without a unit, so the line is ended here; the other paths end it
    // through Sep::newline.
    if (line.unit.empty()) {
      end_line(sink);
      continue;
    }
    tab_to(sink, 46);
    // The first figure alone goes on after its unit, with the same time as hours and remaining
    // minutes.
    if (i != 0) {
      put_text(sink, line.unit, Sep::newline);
      continue;
    }
    put_text(sink, line.unit, Sep::stay);
    put_text(sink, " (", Sep::stay);
    put_number(sink, t.hours, Sep::stay);
    put_text(sink, labels::kHoursUnit, Sep::stay);
    put_number(sink, t.rest_minutes, Sep::stay);
    put_text(sink, labels::kMinutesUnit, Sep::newline);
  }
  form_feed(sink);
}

void print_message_summary(Sink& sink, const MessageSummary& messages) {
  end_line(sink);
  const std::array<float, 7> figures = message_summary_figures(messages);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    figure_line(sink, labels::kMessageSummary[i], 35, figures[i]);
    end_line(sink);
  }
  form_feed(sink);
}

}  // namespace pakstat
