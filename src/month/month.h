// The month: every figure of the report, the page and the data file, worked
// out once from what reading recorded. The writers only read it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "month/labels.h"

namespace pakstat {

// What the month takes from the settings and the run.
struct MonthInput {
  std::string_view callsign;
  std::string_view first_timestamp;  // first 11 characters of the first line
  std::string_view last_timestamp;   // of the last line of the month
  std::string_view year_text;        // first 2 characters of the first line
  long lines_read = 0;
  DateFields dates;  // of the run (BEGIN lines replace them)
  // The report file's name, when the run has chosen it; otherwise the name
  // report_file_name gives.
  std::string_view report_name;
};

// A connects or forwards table: days 1 to days, hours 0 to 23.
struct DayHourFigures {
  int days = 0;
  std::vector<std::array<float, 24>> cells;  // cells[d - 1][h]
  std::vector<float> day_totals;
  std::array<float, 24> hour_totals{};
  float total = 0;
};

struct ConnectTime {
  float minutes = 0;       // of every user slot
  float hours = 0;         // whole hours of them
  float rest_minutes = 0;  // the minutes after the hours
  float per_connect = 0;   // averages; 0 for a divisor of 0
  float per_user = 0;
};

struct MessageSummary {
  float handled = 0;  // sent of every kind, and forwarded
  float untagged = 0;
  float private_ = 0;
  float bulletin = 0;
  float nts = 0;
  float killed = 0;
  float forwarded = 0;
};

// What is added up over the users, in one order of them.
struct UserSums {
  ConnectTime connect_time;
  MessageSummary messages;
};

// Uploads, then downloads, each ASCII, XMODEM, YMODEM, YAPP.
using TransferColumns = std::array<float, 8>;

struct UserRow {
  User user;
  float msgs_sent = 0;  // untagged + private + NTS + bulletin
  TransferColumns transfers{};
  float transfers_total = 0;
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
  std::string kind;  // the program's words, as CollectedLineError has them
  long count = 0;
};

struct Month {
  // The headings.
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

  // Added up over the users in the report's order; the printer copy writes
  // its first pages before it sorts the users, so it adds them up in the
  // table's order (sums of floats can differ by order).
  UserSums sums;
  UserSums sums_in_table_order;
  float users = 0;  // real users, the five pseudo users left out
  float off_line_minutes = 0;
  float off_line_times = 0;

  PortChannelTable port_connects{};
  PortChannelTable port_minutes{};
  std::array<bool, labels::kShownPorts> port_shown{};  // channels 1-10 had connects
  LevelTable level_connects{};                         // 1-12 channels in use at once
  LevelTable level_minutes{};

  TransferColumns transfer_totals{};
  float transfers_total = 0;

  std::vector<UserRow> users_rows;  // the report's order: sorted by callsign
  // The line errors, when the run collects them (for the page and the data file).
  std::vector<CollectedLineError> line_errors;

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

// The month of the state as it stands; reads the state and changes nothing,
// so it may be built again while reading goes on.
Month build_month(const MonthInput& input, const AnalysisState& state,
                  const std::vector<CollectedLineError>& line_errors = {});

// The connect totals' figures in the order of labels::kConnectTotals.
std::array<double, 7> connect_totals_figures(const Month& month, const UserSums& sums);
// The message summary's figures in the order of labels::kMessageSummary.
std::array<float, 7> message_summary_figures(const MessageSummary& messages);

// The heading's month for characters 3-4 of the first timestamp, its year
// for the year text, and "PAKSTAT." with characters 2-4 of the first
// timestamp.
std::string month_name(std::string_view first_timestamp);
std::string full_year(std::string_view year_text);
std::string report_file_name(std::string_view first_timestamp);

// 0 Monday to 6 Sunday, of a day of the proleptic Gregorian calendar.
int weekday_of(int year, int month, int day);

// Days of the month held in the date fields; February has 29 in years
// divisible by 4. A month outside 1-12 has none.
int days_in_month(const DateFields& dates);

}  // namespace pakstat
