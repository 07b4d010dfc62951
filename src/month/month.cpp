/*
 * Works out one Month from the settings, the analysis state and the collected line errors.
 * build_month goes in a fixed order: headings, day and hour tables, ports, then one UserRow per
 * table slot, summed in table order and again after sorting by callsign. add_glance comes last
 * because it draws on those results for the weekdays, the busiest day and hour and the top lists.
 * The public functions after build_month give names, dates and figure arrays from their arguments
 * alone.
 */
#include "month/month.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "analysis/line_context.h"
#include "console/file_system.h"
#include "month/user_order.h"

namespace pakstat {
namespace {

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool two_digits(std::string_view text) {
  return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1]));
}

DayHourFigures day_hour_figures(const DayHourTable& table, int days) {
  DayHourFigures f;
  f.days = days;
  // The table counts days from 1 and cells from 0, so table[1] lands in cells[0]. With 0 days
  // nothing is added and the totals stay 0.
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

// A zero divisor shows 0 rather than stopping the report.
float average(float total, float divisor) {
  return divisor == 0 ? 0.0f : total / divisor;
}

template <typename Field>
float sum_over(const std::vector<const User*>& users, Field field) {
  float sum = 0;
  for (const User* user : users)
    sum += field(*user);
  return sum;
}

UserSums user_sums(const std::vector<const User*>& users, float real_users, float connects) {
  UserSums s;
  ConnectTime& t = s.connect_time;
  t.minutes = sum_over(users, [](const User& u) { return u.connect_minutes; });
  // The remainder has the sign of the total, while the hours are floored.
  t.hours = std::floor(t.minutes / 60);
  // 125.4 minutes give 2 whole hours and, rounded to 125, a rest of 5. In the default rounding
  // mode nearbyint takes halves to the even number, so 62.5 leaves 2.
  t.rest_minutes = std::fmod(std::nearbyint(t.minutes), 60.0f) + 0.0f;  // + 0 turns -0 into 0
  t.per_connect = average(t.minutes, connects);
  t.per_user = average(t.minutes, real_users);

  MessageSummary& m = s.messages;
  m.killed = sum_over(users, [](const User& u) { return u.messages.killed; });
  m.untagged = sum_over(users, [](const User& u) { return u.messages.sent_untagged; });
  m.private_ = sum_over(users, [](const User& u) { return u.messages.sent_private; });
  m.nts = sum_over(users, [](const User& u) { return u.messages.sent_nts; });
  m.bulletin = sum_over(users, [](const User& u) { return u.messages.sent_bulletin; });
  m.forwarded = sum_over(users, [](const User& u) { return u.messages.forwarded; });
  m.handled = m.untagged + m.private_ + m.nts + m.bulletin + m.forwarded;
  return s;
}

UserRow user_row(const User& user) {
  UserRow row{user, 0, {}, 0};
  const MessageCounts& m = user.messages;
  row.msgs_sent = m.sent_untagged + m.sent_private + m.sent_nts + m.sent_bulletin;
  const ProtocolCounts& up = user.uploads;
  const ProtocolCounts& down = user.downloads;
  // Uploads hold places 0 to 3 and downloads 4 to 7; add_glance splits the totals at that point.
  row.transfers = {up.ascii,   up.xmodem,   up.ymodem,   up.yapp,
                   down.ascii, down.xmodem, down.ymodem, down.yapp};
  for (float count : row.transfers)
    row.transfers_total += count;
  return row;
}

// The first index of the largest positive value, or -1.
int first_largest(const float* values, int count) {
  int at = -1;
  // The strict comparison keeps the earliest of equals: 0, 3, 5, 5 gives index 2, while all zeros
  // give -1.
  for (int i = 0; i < count; ++i)
    if (values[i] > 0 && (at < 0 || values[i] > values[at])) at = i;
  return at;
}

TopList top_list(const std::vector<UserRow>& rows, float month_total,
                 float (*value_of)(const UserRow&)) {
  TopList list;
  list.month_total = month_total;
  for (const UserRow& row : rows)
    if (value_of(row) > 0) list.users.push_back({row.user.callsign(), value_of(row), 0});
  // The rows come sorted by callsign and a stable sort keeps equals in that order, which also
  // settles who stays when the list is cut to ten.
  std::stable_sort(list.users.begin(), list.users.end(),
                   [](const RankedUser& a, const RankedUser& b) { return a.value > b.value; });
  if (list.users.size() > 10) list.users.resize(10);
  for (RankedUser& u : list.users)
    u.percent = month_total > 0 ? u.value / month_total * 100 : 0;
  return list;
}

float user_connects(const UserRow& row) {
  float sum = 0;
  for (float connects : row.user.connects_by_port)
    sum += connects;
  return sum;
}

std::vector<LineErrorKind> error_kinds(const std::vector<CollectedLineError>& errors) {
  std::vector<LineErrorKind> kinds;
  std::map<std::string_view, std::size_t> at;
  for (const CollectedLineError& e : errors) {
    // try_emplace stores the index a new kind is about to take and leaves a known kind's index
    // alone. Indexes stay good when push_back moves the entries, and the keys are views into
    // errors, which outlives the map.
    auto [it, fresh] = at.try_emplace(e.kind, kinds.size());
    if (fresh) kinds.push_back({e.kind, 0});
    ++kinds[it->second].count;
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const LineErrorKind& a, const LineErrorKind& b) {
    return a.count > b.count;
  });
  return kinds;
}

// The figures of the month at a glance, from those worked out before.
void add_glance(Month& f) {
  const int days = f.connects.days;
  if (f.month && f.year)
    for (int d = 1; d <= days; ++d)
      f.weekdays.push_back(weekday_of(*f.year, *f.month, d));
  // Without connects first_largest gives -1 and the + 1 makes it 0; otherwise index 0 becomes day
  // 1. Hours start at 0 and need no shift, so there -1 stays.
  f.busiest_day = first_largest(f.connects.day_totals.data(), days) + 1;
  f.busiest_hour = first_largest(f.connects.hour_totals.data(), 24);
  for (int i = 0; i < 4; ++i) {
    f.files_up += f.transfer_totals[i];
    f.files_down += f.transfer_totals[4 + i];
  }
  // The sent messages are added up here because sums.messages.handled counts the forwarded ones
  // too.
  float all_sent = 0;
  for (const UserRow& row : f.users_rows)
    all_sent += row.msgs_sent;
  f.top_connect_time = top_list(f.users_rows, f.sums.connect_time.minutes,
                                [](const UserRow& row) { return row.user.connect_minutes; });
  f.top_connects = top_list(f.users_rows, f.connects.total, user_connects);
  f.top_msgs_sent =
      top_list(f.users_rows, all_sent, [](const UserRow& row) { return row.msgs_sent; });
  f.top_files = top_list(f.users_rows, f.transfers_total,
                         [](const UserRow& row) { return row.transfers_total; });
  f.line_error_count = static_cast<long>(f.line_errors.size());
  f.line_error_kinds = error_kinds(f.line_errors);
}

std::string_view name_suffix(std::string_view first_timestamp) {
  // substr throws when its start lies past the end, so min holds it to the size and empty text
  // gives an empty suffix. "890614" gives "906".
  return first_timestamp.substr(std::min<std::size_t>(1, first_timestamp.size()), 3);
}

}  // namespace

Month build_month(const MonthInput& input, const AnalysisState& state,
                  const std::vector<CollectedLineError>& line_errors) {
  Month f;
  f.callsign = std::string(input.callsign);
  f.first_timestamp = std::string(input.first_timestamp);
  f.last_timestamp = std::string(input.last_timestamp);
  f.year_text = std::string(input.year_text);
  f.month_name = month_name(input.first_timestamp);
  f.year_heading = full_year(input.year_text);
  float month = field_value(input.first_timestamp, 3, 4);
  if (month >= 1 && month <= 12 && month == std::floor(month)) f.month = static_cast<int>(month);
  // The test guards stoi: other text can make a heading such as "19x7", which stoi would read as
  // 19.
  if (two_digits(input.year_text)) f.year = std::stoi(f.year_heading);
  f.report_name = input.report_name.empty() ? report_file_name(input.first_timestamp)
                                            : std::string(input.report_name);
  f.lines_read = input.lines_read;

  // The length of both tables comes from the date fields, not from the first timestamp that names
  // the month. A month outside 1 to 12 there gives 0 days and so empty tables.
  const int days = days_in_month(input.dates);
  f.connects = day_hour_figures(state.connects, days);
  f.forwards = day_hour_figures(state.forwards, days);

  const UserTable& table = state.users;
  f.users = static_cast<float>(table.real_users());
  f.off_line_minutes = state.off_line.minutes;
  f.off_line_times = state.off_line.times;

  f.port_connects = state.port_connects;
  f.port_minutes = state.port_minutes;
  for (int p = 0; p < labels::kShownPorts; ++p) {
    float connects = 0;
    for (int c = 1; c <= labels::kShownChannels; ++c)
      connects += f.port_connects[p][c];
    f.port_shown[p] = connects != 0;
  }
  f.level_connects = state.channels.connects;
  f.level_minutes = state.channels.minutes;

  for (int slot = 1; slot <= table.last_slot(); ++slot)
    f.users_rows.push_back(user_row(table[slot]));
  // The pointers are taken once the rows are complete, as a growing vector may move them. The
  // first sums must come before sort_by_callsign, which gives up the table's order.
  std::vector<const User*> in_order;
  for (const UserRow& row : f.users_rows)
    in_order.push_back(&row.user);
  f.sums_in_table_order = user_sums(in_order, f.users, f.connects.total);

  sort_by_callsign(f.users_rows);
  in_order.clear();
  for (const UserRow& row : f.users_rows) {
    in_order.push_back(&row.user);
    for (std::size_t i = 0; i < row.transfers.size(); ++i)
      f.transfer_totals[i] += row.transfers[i];
  }
  f.sums = user_sums(in_order, f.users, f.connects.total);
  for (float total : f.transfer_totals)
    f.transfers_total += total;

  f.line_errors = line_errors;
  add_glance(f);
  return f;
}

int weekday_of(int year, int month, int day) {
  // Days from 1970-01-01, a Thursday (the civil-from-days count).
  const int y = month <= 2 ? year - 1 : year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // March counts as 0 and April as 1, so 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31, the days of
  // March.
  const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  const long days = era * 146097 + doe - 719468;
  // The 7 lifts the negative remainder of earlier dates, and the 3 is Thursday counted from Monday
  // as 0. Day 0 gives 3, and day -1 gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::array<double, 7> connect_totals_figures(const Month& month, const UserSums& sums) {
  const ConnectTime& t = sums.connect_time;
  // Labels and figures are paired by position alone, so a change of order here needs the same
  // change in the labels. Doubles keep lines_read exact above 16777216, where floats begin to skip
  // whole numbers.
  return {t.minutes,           t.per_connect,
          t.per_user,          static_cast<double>(month.lines_read),
          month.users,         month.off_line_minutes,
          month.off_line_times};
}

std::array<float, 7> message_summary_figures(const MessageSummary& m) {
  return {m.handled, m.untagged, m.private_, m.bulletin, m.nts, m.killed, m.forwarded};
}

// The month of characters 3-4 of the first timestamp, read as a number like
// every month field; when that is no month the characters stand in for it.
std::string month_name(std::string_view first_timestamp) {
  float month = field_value(first_timestamp, 3, 4);
  for (int m = 1; m <= 12; ++m)
    if (month == static_cast<float>(m)) return kMonthNames[m - 1];
  return std::string(first_timestamp.substr(std::min<std::size_t>(2, first_timestamp.size()), 2));
}

// Two-digit years 00-79 belong to this century, 80-99 to the last.
std::string full_year(std::string_view year_text) {
  if (!two_digits(year_text)) return "19" + std::string(year_text);
  // "07" gives "2007" and "89" gives "1989". Comparing one character is enough, as both are known
  // to be digits by now.
  return (year_text[0] < '8' ? "20" : "19") + std::string(year_text);
}

std::string report_file_name(std::string_view first_timestamp) {
  return "PAKSTAT." + safe_name_part(name_suffix(first_timestamp));
}

int days_in_month(const DateFields& dates) {
  float m = dates.month;
  // Fractions and numbers out of range leave before the cast, so month - 1 stays within 0 to 11 as
  // an index.
  if (m != std::floor(m) || m < 1 || m > 12) return 0;
  int month = static_cast<int>(m);
  if (month == 2 && std::fmod(dates.year, 4.0f) == 0) return 29;
  return kMonthDays[month - 1];
}

}  // namespace pakstat
