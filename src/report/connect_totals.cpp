#include "report/connect_totals.h"

#include <cmath>
#include <string_view>

namespace pakstat {
namespace {

float sum_over_users(const AnalysisState& state, int field) {
  float sum = 0;
  for (int u = 1; u <= state.NUSERS; ++u)
    sum += state.USER[u][field];
  return sum;
}

// A zero divisor shows 0 rather than stopping the report.
float average(float total, float divisor) {
  return divisor == 0 ? 0.0f : total / divisor;
}

void totals_value(Sink& sink, std::string_view label, int value_column, std::string_view format,
                  double value) {
  tab_to(sink, 5);
  put_text(sink, label, Sep::stay);
  tab_to(sink, 33);
  put_text(sink, ":", Sep::stay);
  tab_to(sink, value_column);
  put_using(sink, format, value, Sep::stay);
}

void totals_line(Sink& sink, std::string_view label, int value_column, std::string_view format,
                 double value, std::string_view unit) {
  totals_value(sink, label, value_column, format, value);
  if (unit.empty()) {
    end_line(sink);
    return;
  }
  tab_to(sink, 46);
  put_text(sink, unit, Sep::newline);
}

void summary_line(Sink& sink, std::string_view label, float value) {
  tab_to(sink, 5);
  put_text(sink, label, Sep::stay);
  tab_to(sink, 35);
  put_text(sink, ":", Sep::stay);
  tab_to(sink, 40);
  put_using(sink, "#####", value, Sep::newline);
}

}  // namespace

void print_connect_totals(Sink& sink, const AnalysisState& state, long lines_read,
                          float total_connects) {
  end_line(sink);
  end_line(sink);
  float minutes = sum_over_users(state, connect_minutes);
  float users = static_cast<float>(state.NUSERS - 5);

  totals_value(sink, "Total System Connect Time", 38, "#####", minutes);
  tab_to(sink, 46);
  put_text(sink, "minutes", Sep::stay);
  // The remainder keeps the sign of the total, while the hours are floored.
  put_text(sink, " (", Sep::stay);
  put_number(sink, std::floor(minutes / 60), Sep::stay);
  put_text(sink, "Hours,", Sep::stay);
  float rest = std::fmod(std::nearbyint(minutes), 60.0f) + 0.0f;  // + 0 turns -0 into 0
  put_number(sink, rest, Sep::stay);
  put_text(sink, "Minutes )", Sep::newline);

  totals_line(sink, "Average Time per Connect", 38, "###.#", average(minutes, total_connects),
              "minutes");
  totals_line(sink, "Average User Connect Time", 38, "###.#", average(minutes, users), "minutes");
  totals_line(sink, "Total Log Records Read:", 37, "######", static_cast<double>(lines_read), "");
  totals_line(sink, "Total Number of Users", 38, "#####", users, "");
  totals_line(sink, "System Off Line", 38, "#####", state.OFFMIN, "minutes");
  totals_line(sink, "System Off Line", 38, "#####", state.OFFCNT, "times");
  form_feed(sink);
}

void print_message_summary(Sink& sink, const AnalysisState& state) {
  end_line(sink);
  float killed = sum_over_users(state, msgs_killed);
  float s = sum_over_users(state, msgs_sent_s);
  float sp = sum_over_users(state, msgs_sent_sp);
  float st = sum_over_users(state, msgs_sent_st);
  float sb = sum_over_users(state, msgs_sent_sb);
  float forwarded = sum_over_users(state, msgs_forwarded);

  summary_line(sink, "Total Messages Handled", s + sp + st + sb + forwarded);
  summary_line(sink, "Untagged Messages Handled", s);
  summary_line(sink, "Private Messages Handled", sp);
  summary_line(sink, "Bulletin Messages Handled", sb);
  summary_line(sink, "NTS Messages Handled", st);
  summary_line(sink, "Total Messages Killed", killed);
  summary_line(sink, "Total Messages Forwarded", forwarded);
  form_feed(sink);
}

}  // namespace pakstat
