#include "report/month_figures.h"

#include <cmath>

#include "analysis/line_context.h"
#include "console/number_format.h"
#include "report/connect_totals.h"
#include "report/time_tables.h"

namespace pakstat {
namespace {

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

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<int> two_digit_number(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return std::nullopt;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

MonthFigures month_figures(const ReportInput& input, const AnalysisState& state) {
  MonthFigures f;
  f.callsign = std::string(input.callsign);
  f.first_timestamp = std::string(input.first_timestamp);
  f.last_timestamp = std::string(input.last_timestamp);
  f.year_text = std::string(input.year_text);
  f.month_name = month_name(input.first_timestamp);
  f.year_heading = full_year(input.year_text);
  float month = field_value(input.first_timestamp, 3, 4);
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

  for (int u = 1; u <= state.NUSERS; ++u) {
    UserFigures row;
    row.callsign = state.USER_S[u];
    row.fields = state.USER[u];
    const UserRecord& r = row.fields;
    row.msgs_sent = r[msgs_sent_s] + r[msgs_sent_sp] + r[msgs_sent_st] + r[msgs_sent_sb];
    for (int field = up_ascii; field <= down_yapp; ++field) {
      row.transfers += r[field];
      f.transfer_totals[field - up_ascii] += r[field];
    }
    f.users_rows.push_back(std::move(row));
  }
  for (float total : f.transfer_totals)
    f.transfers_total += total;
  return f;
}

bool port_shown(const MonthFigures& figures, int port) {
  float connects = 0;
  for (int c = 1; c <= kReportChannels; ++c)
    connects += figures.port_connects[port][c];
  return connects != 0;
}

std::string using_text(std::string_view format, double value) {
  return trimmed(using_form(format, value));
}

std::string number_text(double value) {
  return trimmed(number_form(value));
}

std::string table_cell_text(float value) {
  return value != 0 ? using_text("###", value) : ".";
}

}  // namespace pakstat
