/*
 * Takes a snapshot of the month as far as its log has been read. live_figures builds a Month from
 * the current state and takes the day from the last timestamp. The day's figures come partly from
 * the tables by day and partly as month totals less those kept by DayStart::mark. So mark has to
 * run before the day's first line is counted, or that line's share would be missing from the day.
 */
#include "report/live_figures.h"

#include <algorithm>

#include "analysis/line_context.h"

namespace pakstat {
namespace {

constexpr int kLeaders = 5;
constexpr int kFirstRealSlot = UserTable::kPseudoUsers + 1;

// Both the mark and the later figures come through here, so each difference in day_totals compares
// like with like.
PeriodFigures month_totals(const Month& f, long line_errors) {
  PeriodFigures p;
  p.connects = f.connects.total;
  p.users = f.users;
  p.connect_minutes = f.sums.connect_time.minutes;
  p.messages = f.sums.messages.handled;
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
    p.connects = row_total(state.connects[day]);
    p.forwards = row_total(state.forwards[day]);
  }
  // Counts users whose connects have grown, not the connects: 7 at the mark and 9 now adds one
  // user.
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u)
    if (user_connects(state.users[u]) > start.connects[u]) p.users += 1;
  // With 400 minutes at the mark and 460 now, the day has 60.
  p.connect_minutes = month.connect_minutes - start.totals.connect_minutes;
  p.messages = month.messages - start.totals.messages;
  p.files = month.files - start.totals.files;
  p.off_line_minutes = month.off_line_minutes - start.totals.off_line_minutes;
  p.line_errors = month.line_errors - start.totals.line_errors;
  return p;
}

bool connection_open(const User& user) {
  return user.task() != 0 &&
         (user.start.day != 0 || user.start.hour != 0 || user.start.minute != 0);
}

}  // namespace

float user_connects(const User& user) {
  float sum = 0;
  for (float connects : user.connects_by_port)
    sum += connects;
  return sum;
}

void DayStart::mark(const AnalysisState& state, long line_errors) {
  totals = month_totals(build_month({}, state), line_errors);
  // A user who gets a slot after this keeps 0 here, so one connect is enough to be counted for the
  // day.
  connects.fill(0);
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u)
    connects[u] = user_connects(state.users[u]);
}

LiveFigures live_figures(const MonthInput& input, const AnalysisState& state,
                         const DayStart& day_start, const ErrorOutput::Latest& errors) {
  const Month month = build_month(input, state);
  LiveFigures f;
  f.month_heading = month.month_name + " " + month.year_heading;
  f.last_timestamp = std::string(input.last_timestamp);
  f.lines_read = input.lines_read;
  const std::string_view last = input.last_timestamp;
  const float day = field_value(last, 5, 6);
  // Cuts off a fraction and gives 0 outside 1 to 31; the steps below take 0 as no day and then
  // leave the tables by day unread.
  f.day = day >= 1 && day <= 31 ? static_cast<int>(day) : 0;

  f.month = month_totals(month, errors.count);
  f.today = day_totals(state, f.day, f.month, day_start);
  f.month_by_hour = month.connects.hour_totals;
  if (f.day != 0)
    for (int h = 0; h < 24; ++h)
      f.today_by_hour[h] = state.connects[f.day][h];

  // Both ends of a connection are turned into minutes of the month before they are subtracted, so
  // the day counts as well as the clock time.
  const float now = minute_of_month(day, field_value(last, 8, 9), field_value(last, 10, 11));
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u) {
    const User& user = state.users[u];
    if (!connection_open(user)) continue;
    const ConnectionStart& start = user.start;
    f.on_now.push_back({user.callsign(), start.port, start.channel, start.hour, start.minute,
                        now - minute_of_month(start.day, start.hour, start.minute)});
  }
  f.channels_now = state.channels.now;
  for (int level = labels::kLevels; level >= 1; --level)
    if (month.level_connects[level] > 0) {
      f.channels_most = static_cast<float>(level);
      break;
    }

  // Sorts slot numbers rather than users, which leaves the user table untouched; equal times stay
  // in slot order.
  std::vector<int> slots;
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u)
    if (state.users[u].connect_minutes > 0) slots.push_back(u);
  std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
    return state.users[a].connect_minutes > state.users[b].connect_minutes;
  });
  for (std::size_t i = 0; i < slots.size() && i < kLeaders; ++i)
    f.leaders.push_back({state.users[slots[i]].callsign(), state.users[slots[i]].connect_minutes});
  if (errors.count > 0) f.last_error = errors.error;
  return f;
}

}  // namespace pakstat
