// The month's figures as the report shows them, worked out once after the
// report for the page and the data file: the same sums in the same order,
// so every figure is the report's to the bit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "report/report.h"

namespace pakstat {

// A connects or forwards table: days 1 to days, hours 0 to 23.
struct DayHourFigures {
  int days = 0;
  std::vector<std::array<float, 24>> cells;  // cells[d - 1][h]
  std::vector<float> day_totals;
  std::array<float, 24> hour_totals{};
  float total = 0;
};

struct UserFigures {
  std::string callsign;  // the log's bytes
  UserRecord fields{};
  float msgs_sent = 0;  // S + SP + ST + SB
  float transfers = 0;  // the eight transfer fields
};

// A user in a top list, with its share of the month's figure.
struct RankedUser {
  std::string callsign;  // the log's bytes
  float value = 0;
  float percent = 0;  // of the month's figure
};

// The users with most of one figure, most first (at most ten).
struct TopList {
  float month_total = 0;  // what the shares are of
  std::vector<RankedUser> users;
};

struct LineErrorKind {
  std::string kind;  // the program's words, as RecordedLineError has them
  long count = 0;
};

struct MonthFigures {
  std::string callsign;
  std::string first_timestamp;
  std::string last_timestamp;
  std::string year_text;
  std::string month_name;
  std::string year_heading;  // "1989", as the month heading has it
  std::optional<int> month;  // 1-12, when the first line has one
  std::optional<int> year;   // the full year, when the year text is two digits
  std::string report_name;
  long lines_read = 0;

  DayHourFigures connects;
  DayHourFigures forwards;

  float connect_minutes = 0;
  float connect_hours = 0;         // whole hours of connect_minutes
  float connect_rest_minutes = 0;  // the minutes after them
  float average_per_connect = 0;
  float average_per_user = 0;
  float users = 0;
  float off_line_minutes = 0;
  float off_line_times = 0;

  float msgs_handled = 0;
  float msgs_untagged = 0;
  float msgs_private = 0;
  float msgs_bulletin = 0;
  float msgs_nts = 0;
  float msgs_killed = 0;
  float msgs_forwarded = 0;

  PortChannelTable port_connects{};
  PortChannelTable port_minutes{};
  std::array<float, 13> simultaneous_connects{};  // levels 1-12
  std::array<float, 13> simultaneous_minutes{};

  std::array<float, 8> transfer_totals{};  // up ASCII, XMODEM, YMODEM, YAPP, down the same
  float transfers_total = 0;

  std::vector<UserFigures> users_rows;  // slots 1 to NUSERS, in the table's order

  // The month at a glance.
  std::vector<int> weekdays;  // of days 1 to days, 0 Monday to 6 Sunday; none without a date
  int busiest_day = 0;        // most connects, the first of equals; 0 without connects
  int busiest_hour = -1;      // the same over the hours; -1 without connects
  float files_up = 0;
  float files_down = 0;
  TopList top_connect_time;  // minutes, of the month's connect time
  TopList top_connects;      // of the month's connects
  TopList top_msgs_sent;     // of the messages all users sent
  TopList top_files;         // uploads and downloads, of the month's transfers
  long line_error_count = 0;
  std::vector<LineErrorKind> line_error_kinds;  // most first, then as first met
};

// From the state as the report left it (the users sorted) and the line
// errors of the run.
MonthFigures month_figures(const ReportInput& input, const AnalysisState& state,
                           const std::vector<RecordedLineError>& line_errors = {});

// 0 Monday to 6 Sunday, of a day of the proleptic Gregorian calendar.
int weekday_of(int year, int month, int day);

// Ports and channels the report shows: ports 0-7, channels 1-10.
constexpr int kReportPorts = 8;
constexpr int kReportChannels = 10;
constexpr int kSimultaneousLevels = 12;

// A port appears in the report when its channels 1-10 had connects.
bool port_shown(const MonthFigures& figures, int port);

}  // namespace pakstat
