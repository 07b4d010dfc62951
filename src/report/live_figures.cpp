#include "report/live_figures.h"

#include <algorithm>

#include "analysis/line_context.h"
#include "report/month_figures.h"

namespace pakstat {
namespace {

constexpr int kLeaders = 5;

PeriodFigures month_totals(const MonthFigures& f, long line_errors) {
  PeriodFigures p;
  p.connects = f.connects.total;
  p.users = f.users;
  p.connect_minutes = f.connect_minutes;
  p.messages = f.msgs_handled;
  p.forwards = f.forwards.total;
  p.files = f.transfers_total;
  p.off_line_minutes = f.off_line_minutes;
  p.line_errors = line_errors;
  return p;
}

float row_total(const std::array<float, 25>& hours) {
  float sum = 0;
  for (int h = 0; h < 24; ++h)
    sum += hours[h];
  return sum;
}

// The figures of the day: the tables by day as they are, the rest as added
// since the day began.
PeriodFigures day_totals(const AnalysisState& state, int day, const PeriodFigures& month,
                         const DayStart& start) {
  PeriodFigures p;
  if (day >= 1 && day <= 31) {
    p.connects = row_total(state.CONN[day]);
    p.forwards = row_total(state.FWDS[day]);
  }
  for (int u = kFirstRealSlot; u <= state.NUSERS; ++u)
    if (user_connects(state.USER[u]) > start.connects[u]) p.users += 1;
  p.connect_minutes = month.connect_minutes - start.totals.connect_minutes;
  p.messages = month.messages - start.totals.messages;
  p.files = month.files - start.totals.files;
  p.off_line_minutes = month.off_line_minutes - start.totals.off_line_minutes;
  p.line_errors = month.line_errors - start.totals.line_errors;
  return p;
}

bool connection_open(const UserRecord& user) {
  return user[task_id] != 0 &&
         (user[conn_day] != 0 || user[conn_hour] != 0 || user[conn_minute] != 0);
}

}  // namespace

float user_connects(const UserRecord& user) {
  float sum = 0;
  for (int port = 0; port < 8; ++port)
    sum += user[port_field(port)];
  return sum;
}

void DayStart::mark(const AnalysisState& state, long line_errors) {
  ReportInput none;
  totals = month_totals(month_figures(none, state), line_errors);
  connects.fill(0);
  for (int u = kFirstRealSlot; u <= state.NUSERS; ++u)
    connects[u] = user_connects(state.USER[u]);
}

LiveFigures live_figures(const ReportInput& input, const AnalysisState& state,
                         const DayStart& day_start, const ErrorOutput::Latest& errors) {
  const MonthFigures month = month_figures(input, state);
  LiveFigures f;
  f.month_heading = month.month_name + " " + month.year_heading;
  f.last_timestamp = std::string(input.last_timestamp);
  f.lines_read = input.lines_read;
  const std::string_view last = input.last_timestamp;
  const float day = field_value(last, 5, 6);
  f.day = day >= 1 && day <= 31 ? static_cast<int>(day) : 0;

  f.month = month_totals(month, errors.count);
  f.today = day_totals(state, f.day, f.month, day_start);
  f.month_by_hour = month.connects.hour_totals;
  if (f.day != 0)
    for (int h = 0; h < 24; ++h)
      f.today_by_hour[h] = state.CONN[f.day][h];

  const float now = minute_of_month(day, field_value(last, 8, 9), field_value(last, 10, 11));
  for (int u = kFirstRealSlot; u <= state.NUSERS; ++u) {
    const UserRecord& user = state.USER[u];
    if (!connection_open(user)) continue;
    f.on_now.push_back({state.USER_S[u], state.open_port[u], state.open_channel[u], user[conn_hour],
                        user[conn_minute],
                        now - minute_of_month(user[conn_day], user[conn_hour], user[conn_minute])});
  }
  f.channels_now = state.SIMCH;
  for (int level = kSimultaneousLevels; level >= 1; --level)
    if (month.simultaneous_connects[level] > 0) {
      f.channels_most = static_cast<float>(level);
      break;
    }

  std::vector<int> slots;
  for (int u = kFirstRealSlot; u <= state.NUSERS; ++u)
    if (state.USER[u][connect_minutes] > 0) slots.push_back(u);
  std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
    return state.USER[a][connect_minutes] > state.USER[b][connect_minutes];
  });
  for (std::size_t i = 0; i < slots.size() && i < kLeaders; ++i)
    f.leaders.push_back({state.USER_S[slots[i]], state.USER[slots[i]][connect_minutes]});
  if (errors.count > 0) f.last_error = errors.error;
  return f;
}

}  // namespace pakstat
