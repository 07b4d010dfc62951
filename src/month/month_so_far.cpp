/*
 * Works out the day's figures as differences: DayStart::mark stores the running totals, and
 * month_so_far later subtracts them from those of the Month it is given. Connects and forwards are
 * the exception, read straight from the tables kept by day. The same call also lists the open
 * connections and the channels in use.
 */
#include "month/month_so_far.h"

#include "analysis/line_context.h"

namespace pakstat {
namespace {

constexpr int kFirstRealSlot = UserTable::kPseudoUsers + 1;

float user_connects(const User& user) {
  float sum = 0;
  for (float connects : user.connects_by_port)
    sum += connects;
  return sum;
}

// The array has 25 places; the sum takes 0 to 23 and leaves out the last.
float day_total(const std::array<float, 25>& hours) {
  float sum = 0;
  for (int h = 0; h < 24; ++h)
    sum += hours[h];
  return sum;
}

// A start with day, hour and minute all zero counts as no connection, even with a task set.
bool connection_open(const User& user) {
  return user.task() != 0 &&
         (user.start.day != 0 || user.start.hour != 0 || user.start.minute != 0);
}

}  // namespace

void DayStart::mark(const AnalysisState& state, long line_errors) {
  const Month month = build_month({}, state);
  connect_minutes_ = month.sums.connect_time.minutes;
  messages_ = month.sums.messages.handled;
  files_ = month.transfers_total;
  off_line_minutes_ = month.off_line_minutes;
  line_errors_ = line_errors;
  // Clearing first gives a slot filled later in the day a start of 0, so its first connect counts
  // as a user today.
  connects_.fill(0);
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u)
    connects_[u] = user_connects(state.users[u]);
}

MonthSoFar month_so_far(const Month& month, const AnalysisState& state, const DayStart& start,
                        const ErrorOutput::Latest& errors) {
  MonthSoFar f;
  const std::string_view last = month.last_timestamp;
  const float day = field_value(last, 5, 6);
  DayFigures& today = f.today;
  // Guards the table index: 0, 32 or 12.5 leaves the day and its table figures at 0, while the
  // differences below are still taken.
  if (day >= 1 && day <= 31 && day == static_cast<float>(static_cast<int>(day))) {
    today.day = static_cast<int>(day);
    today.connects = day_total(state.connects[today.day]);
    today.forwards = day_total(state.forwards[today.day]);
    for (int h = 0; h < 24; ++h)
      today.connects_by_hour[h] = state.connects[today.day][h];
  }
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u)
    if (user_connects(state.users[u]) > start.connects_[u]) today.users += 1;
  today.connect_minutes = month.sums.connect_time.minutes - start.connect_minutes_;
  today.messages = month.sums.messages.handled - start.messages_;
  today.files = month.transfers_total - start.files_;
  today.off_line_minutes = month.off_line_minutes - start.off_line_minutes_;
  today.line_errors = errors.count - start.line_errors_;

  const float now = minute_of_month(day, field_value(last, 8, 9), field_value(last, 10, 11));
  for (int u = kFirstRealSlot; u <= state.users.last_slot(); ++u) {
    const User& user = state.users[u];
    if (!connection_open(user)) continue;
    const ConnectionStart& s = user.start;
    f.on_now.push_back({user.callsign(), s.port, s.channel, s.hour, s.minute,
                        now - minute_of_month(s.day, s.hour, s.minute)});
  }
  f.channels_now = state.channels.now;
  // Searches from the top level down, so the first level with connects is the highest; 0 stays
  // when none has.
  for (int level = labels::kLevels; level >= 1; --level)
    if (month.level_connects[level] > 0) {
      f.channels_most = static_cast<float>(level);
      break;
    }
  f.line_errors = errors.count;
  if (errors.count > 0) f.last_error = errors.error;
  return f;
}

}  // namespace pakstat
