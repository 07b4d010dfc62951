#include "report/time_tables.h"

#include <cmath>

namespace pakstat {
namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Hour totals are cleared here, so every copy of the report adds up afresh.
float print_day_hour_table(Sink& sink, const DayHourTable& table,
                           std::array<float, 32>& hour_totals, int days) {
  put_text(sink, "Da", Sep::stay);
  tab_to(sink, 3);
  for (int h = 0; h < 24; ++h)
    put_using(sink, "###", h, Sep::stay);
  put_text(sink, " Totl", Sep::newline);

  hour_totals.fill(0);
  float grand_total = 0;
  for (int d = 1; d <= days; ++d) {
    put_using(sink, "##", d, Sep::stay);
    float row_total = 0;
    for (int h = 0; h < 24; ++h) {
      float v = table[d][h];
      hour_totals[h] += v;
      if (v != 0) {
        put_using(sink, "###", v, Sep::stay);
      } else {
        put_text(sink, "  .", Sep::stay);
      }
      row_total += v;
      grand_total += v;
    }
    put_using(sink, "#####", row_total, Sep::newline);
  }

  tab_to(sink, 3);
  for (int h = 0; h < 24; ++h)
    put_using(sink, "###", hour_totals[h], Sep::stay);
  put_using(sink, "#####", grand_total, Sep::newline);
  return grand_total;
}

}  // namespace

int days_in_month(const DateFields& dates) {
  float m = dates.month;
  if (m != std::floor(m) || m < 1 || m > 12) return 0;
  int month = static_cast<int>(m);
  if (month == 2 && std::fmod(dates.year, 4.0f) == 0) return 29;
  return kMonthDays[month - 1];
}

float print_connects_table(Sink& sink, const DateFields& dates, AnalysisState& state) {
  centre_line(sink, "Connects for Time of Day and Date");
  end_line(sink);
  return print_day_hour_table(sink, state.CONN, state.CONNH, days_in_month(dates));
}

void print_forwards_table(Sink& sink, const DateFields& dates, AnalysisState& state) {
  end_line(sink);
  centre_line(sink, "Forwards for Time of Day and Date");
  end_line(sink);
  print_day_hour_table(sink, state.FWDS, state.FWDH, days_in_month(dates));
}

}  // namespace pakstat
