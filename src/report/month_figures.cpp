/*
 * Turns the analysis state into one MonthFigures value that the page and the data file can share.
 * The connects and forwards tables are summed first, since the connect total feeds the connect
 * totals; the user rows are built next, and the top lists, transfer sums and busiest day and hour
 * are drawn from those results. Sums are kept in float and added in a fixed order, because another
 * order could round differently and part from the report's figures.
 */
#include "report/month_figures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/line_context.h"
#include "console/number_format.h"
#include "report/connect_totals.h"
#include "report/time_tables.h"

namespace pakstat {
namespace {

// Adds each cell separately to its hour, its day and the grand total, rather than summing the day
// totals at the end, which could round differently in float. Table days count from 1 but the
// vectors from 0, so day 5 ends up in cells[4].
DayHourFigures day_hour_figures(const DayHourTable& table, int days) {
  DayHourFigures f;
  f.days = days;
  for (int d = 1; d <= days; ++d) {
    std::array<float, 24> row{};
    float row_total = 0;
    for (int h = 0; h < 24; ++h) {
      float v = table[d][h];
      row[h] = v;
      f.hour_totals[h] += v;
      row_total += v;
      f.total += v;
    }
    f.cells.push_back(row);
    f.day_totals.push_back(row_total);
  }
  return f;
}

std::optional<int> two_digit_number(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return std::nullopt;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// The first index of the largest positive value, or -1.
int first_largest(const float* values, int count) {
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (values[i] > 0 && (at < 0 || values[i] > values[at])) at = i;
  return at;
}

// Users with nothing to show are left out, so the list may be shorter than ten or empty. The
// stable sort keeps equal users in the table's order, which also decides who stays at the cut.
// Shares are of the whole month's figure, not of the ten: 30 of 120 gives 25 percent.
TopList top_list(const std::vector<UserFigures>& users, float month_total,
                 float (*value_of)(const UserFigures&)) {
  TopList list;
  list.month_total = month_total;
  for (const UserFigures& u : users)
    if (value_of(u) > 0) list.users.push_back({u.callsign, value_of(u), 0});
  std::stable_sort(list.users.begin(), list.users.end(),
                   [](const RankedUser& a, const RankedUser& b) { return a.value > b.value; });
  if (list.users.size() > 10) list.users.resize(10);
  for (RankedUser& u : list.users)
    u.percent = month_total > 0 ? u.value / month_total * 100 : 0;
  return list;
}

float user_connects(const UserFigures& u) {
  float sum = 0;
  for (int p = 0; p < kReportPorts; ++p)
    sum += u.fields[port_field(p)];
  return sum;
}

// The map holds each kind's index in the vector, which is its size just before the kind is added.
// Errors A, B, B give A 1 and B 2, then sort to B, A; equal counts stay as first met.
std::vector<LineErrorKind> error_kinds(const std::vector<RecordedLineError>& errors) {
  std::vector<LineErrorKind> kinds;
  std::map<std::string_view, std::size_t> at;
  for (const RecordedLineError& e : errors) {
    auto [it, fresh] = at.try_emplace(e.kind, kinds.size());
    if (fresh) kinds.push_back({e.kind, 0});
    ++kinds[it->second].count;
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const LineErrorKind& a, const LineErrorKind& b) {
    return a.count > b.count;
  });
  return kinds;
}

}  // namespace

int weekday_of(int year, int month, int day) {
  // Days from 1970-01-01, a Thursday (the civil-from-days count).
  const int y = month <= 2 ? year - 1 : year;
  // Division truncates towards zero, so negative years are shifted by 399 first to round down:
  // year -1 belongs to era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Years are counted from March, with January and February given to the year before, so that a
  // leap day falls at the year's end and moves no other day.
  const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097 + doe - 719468;
  // Day 0, 1970-01-01, gives (0 + 7 + 3) % 7 = 3, a Thursday counted from Monday as 0. The added 7
  // keeps earlier dates from going negative: day -1 gives 2, a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

MonthFigures month_figures(const ReportInput& input, const AnalysisState& state,
                           const std::vector<RecordedLineError>& line_errors) {
  MonthFigures f;
  f.callsign = std::string(input.callsign);
  f.first_timestamp = std::string(input.first_timestamp);
  f.last_timestamp = std::string(input.last_timestamp);
  f.year_text = std::string(input.year_text);
  f.month_name = month_name(input.first_timestamp);
  f.year_heading = full_year(input.year_text);
  float month = field_value(input.first_timestamp, 3, 4);
  // A month that is out of range or not whole leaves the field unset, and then no weekdays are
  // worked out below.
  if (month >= 1 && month <= 12 && month == std::floor(month)) f.month = static_cast<int>(month);
  if (two_digit_number(input.year_text)) f.year = std::stoi(f.year_heading);
  f.report_name = input.report_name.empty() ? report_file_name(input.first_timestamp)
                                            : std::string(input.report_name);
  f.lines_read = input.lines_read;

  const int days = days_in_month(input.dates);
  f.connects = day_hour_figures(state.CONN, days);
  f.forwards = day_hour_figures(state.FWDS, days);

  // As the connect totals and the message summary work them out.
  const ConnectTotals totals = connect_totals(state, f.connects.total);
  f.connect_minutes = totals.minutes;
  f.users = totals.users;
  f.connect_hours = totals.hours;
  f.connect_rest_minutes = totals.rest_minutes;
  f.average_per_connect = totals.per_connect;
  f.average_per_user = totals.per_user;
  f.off_line_minutes = state.OFFMIN;
  f.off_line_times = state.OFFCNT;

  const MessageSummary summary = message_summary(state);
  f.msgs_killed = summary.killed;
  f.msgs_untagged = summary.untagged;
  f.msgs_private = summary.private_;
  f.msgs_nts = summary.nts;
  f.msgs_bulletin = summary.bulletin;
  f.msgs_forwarded = summary.forwarded;
  f.msgs_handled = summary.handled;

  f.port_connects = state.PCCON;
  f.port_minutes = state.PCTIM;
  f.simultaneous_connects = state.SIMCNT;
  f.simultaneous_minutes = state.SIMTIM;

  // User slots start at 1. The rows keep the slots' order, and the top lists rely on it to settle
  // ties.
  for (int u = 1; u <= state.NUSERS; ++u) {
    UserFigures row;
    row.callsign = state.USER_S[u];
    row.fields = state.USER[u];
    const UserRecord& r = row.fields;
    row.msgs_sent = r[msgs_sent_s] + r[msgs_sent_sp] + r[msgs_sent_st] + r[msgs_sent_sb];
    for (int field = up_ascii; field <= down_yapp; ++field) {
      row.transfers += r[field];
      // Counts on the eight transfer fields being consecutive from up_ascii to down_yapp: the four
      // uploads land in 0 to 3, the four downloads in 4 to 7.
      f.transfer_totals[field - up_ascii] += r[field];
    }
    f.users_rows.push_back(std::move(row));
  }
  for (float total : f.transfer_totals)
    f.transfers_total += total;

  if (f.month && f.year)
    for (int d = 1; d <= days; ++d)
      f.weekdays.push_back(weekday_of(*f.year, *f.month, d));
  // Adding 1 turns an index into a day and the -1 of a month without connects into 0. The hour
  // below needs no shift, as hours start at 0.
  f.busiest_day = first_largest(f.connects.day_totals.data(), days) + 1;
  f.busiest_hour = first_largest(f.connects.hour_totals.data(), 24);
  for (int i = 0; i < 4; ++i) {
    f.files_up += f.transfer_totals[i];
    f.files_down += f.transfer_totals[4 + i];
  }
  float all_sent = 0;
  for (const UserFigures& u : f.users_rows)
    all_sent += u.msgs_sent;
  f.top_connect_time = top_list(f.users_rows, f.connect_minutes,
                                [](const UserFigures& u) { return u.fields[connect_minutes]; });
  f.top_connects = top_list(f.users_rows, f.connects.total, user_connects);
  f.top_msgs_sent =
      top_list(f.users_rows, all_sent, [](const UserFigures& u) { return u.msgs_sent; });
  f.top_files =
      top_list(f.users_rows, f.transfers_total, [](const UserFigures& u) { return u.transfers; });
  f.line_error_count = static_cast<long>(line_errors.size());
  f.line_error_kinds = error_kinds(line_errors);
  return f;
}

// Connects on a channel outside 1 to 10 do not make a port appear, since those channels have no
// column.
bool port_shown(const MonthFigures& figures, int port) {
  float connects = 0;
  for (int c = 1; c <= kReportChannels; ++c)
    connects += figures.port_connects[port][c];
  return connects != 0;
}

}  // namespace pakstat
