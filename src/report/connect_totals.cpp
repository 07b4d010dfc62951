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

ConnectTotals connect_totals(const AnalysisState& state, float total_connects) {
  ConnectTotals t;
  t.minutes = sum_over_users(state, connect_minutes);
  t.users = static_cast<float>(state.NUSERS - 5);
  // The remainder keeps the sign of the total, while the hours are floored.
  t.hours = std::floor(t.minutes / 60);
  t.rest_minutes = std::fmod(std::nearbyint(t.minutes), 60.0f) + 0.0f;  // + 0 turns -0 into 0
  t.per_connect = average(t.minutes, total_connects);
  t.per_user = average(t.minutes, t.users);
  return t;
}

MessageSummary message_summary(const AnalysisState& state) {
  MessageSummary m;
  m.killed = sum_over_users(state, msgs_killed);
  m.untagged = sum_over_users(state, msgs_sent_s);
  m.private_ = sum_over_users(state, msgs_sent_sp);
  m.nts = sum_over_users(state, msgs_sent_st);
  m.bulletin = sum_over_users(state, msgs_sent_sb);
  m.forwarded = sum_over_users(state, msgs_forwarded);
  m.handled = m.untagged + m.private_ + m.nts + m.bulletin + m.forwarded;
  return m;
}

void print_connect_totals(Sink& sink, const AnalysisState& state, long lines_read,
                          float total_connects) {
  end_line(sink);
  end_line(sink);
  const ConnectTotals t = connect_totals(state, total_connects);

  totals_value(sink, "Total System Connect Time", 38, "#####", t.minutes);
  tab_to(sink, 46);
  put_text(sink, "minutes", Sep::stay);
  put_text(sink, " (", Sep::stay);
  put_number(sink, t.hours, Sep::stay);
  put_text(sink, "Hours,", Sep::stay);
  put_number(sink, t.rest_minutes, Sep::stay);
  put_text(sink, "Minutes )", Sep::newline);

  totals_line(sink, "Average Time per Connect", 38, "###.#", t.per_connect, "minutes");
  totals_line(sink, "Average User Connect Time", 38, "###.#", t.per_user, "minutes");
  totals_line(sink, "Total Log Records Read:", 37, "######", static_cast<double>(lines_read), "");
  totals_line(sink, "Total Number of Users", 38, "#####", t.users, "");
  totals_line(sink, "System Off Line", 38, "#####", state.OFFMIN, "minutes");
  totals_line(sink, "System Off Line", 38, "#####", state.OFFCNT, "times");
  form_feed(sink);
}

void print_message_summary(Sink& sink, const AnalysisState& state) {
  end_line(sink);
  const MessageSummary m = message_summary(state);
  summary_line(sink, "Total Messages Handled", m.handled);
  summary_line(sink, "Untagged Messages Handled", m.untagged);
  summary_line(sink, "Private Messages Handled", m.private_);
  summary_line(sink, "Bulletin Messages Handled", m.bulletin);
  summary_line(sink, "NTS Messages Handled", m.nts);
  summary_line(sink, "Total Messages Killed", m.killed);
  summary_line(sink, "Total Messages Forwarded", m.forwarded);
  form_feed(sink);
}

}  // namespace pakstat
