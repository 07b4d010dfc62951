#include "report/report.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "analysis/line_context.h"
#include "console/failure.h"
#include "report/connect_totals.h"
#include "report/file_transfers.h"
#include "report/kept_report.h"
#include "report/port_channel.h"
#include "report/time_tables.h"
#include "report/user_sort.h"
#include "report/user_statistics.h"

namespace pakstat {
namespace {

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

bool two_digits(std::string_view text) {
  return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1]));
}

// Characters 2-4 of the first timestamp: the year's last digit and the month.
std::string_view name_suffix(std::string_view first_timestamp) {
  return first_timestamp.substr(std::min<std::size_t>(1, first_timestamp.size()), 3);
}

void print_headings(Sink& sink, const ReportInput& input) {
  centre_line(sink, "Log File Analysis for " + std::string(input.callsign));
  end_line(sink);
  centre_line(sink, "For the Month of " + month_name(input.first_timestamp) + " " +
                        full_year(input.year_text));
  end_line(sink);
  centre_line(sink, "From " + std::string(input.first_timestamp) + " to " +
                        std::string(input.last_timestamp));
  end_line(sink);
}

}  // namespace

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
  return (year_text[0] < '8' ? "20" : "19") + std::string(year_text);
}

std::string report_file_name(std::string_view first_timestamp) {
  return "PAKSTAT." + safe_name_part(name_suffix(first_timestamp));
}

void print_report(Sink& sink, Copy copy, const ReportInput& input, AnalysisState& state,
                  Screen& screen) {
  if (copy == Copy::printer) {
    // Also ends the page of log file errors listed while reading.
    form_feed(sink);
    end_line(sink);
    end_line(sink);
  } else {
    end_line(sink);
  }
  print_headings(sink, input);

  float total_connects = print_connects_table(sink, input.dates, state);
  print_connect_totals(sink, state, input.lines_read, total_connects);
  print_forwards_table(sink, input.dates, state);
  print_message_summary(sink, state);
  print_port_channel_activity(sink, state);
  // The sections above do not depend on the order of the users; those below
  // list them. The file copy sees the order the printer copy left.
  if (copy == Copy::printer) sort_users(state, screen);
  print_file_transfers(sink, state);
  print_user_statistics(sink, state);
}

std::unique_ptr<TextFile> run_monthly_report(Screen& screen, Printer* printer, FileSystem& files,
                                             const ReportInput& input, AnalysisState& state) {
  // Blank the progress counter of row 25 without losing the cursor.
  int row = cursor_row(screen);
  int column = cursor_column(screen);
  move_cursor(screen, 25, 25);
  put_text(screen, std::string(47, ' '), Sep::stay);
  move_cursor(screen, row, column);
  set_colour(screen, 4, 0);

  std::optional<RunFailure> printing_failed;
  if (printer != nullptr) {
    end_line(screen);
    tab_to(screen, 24);
    put_text(screen, "RESULTS NOW BEING SENT TO PRINTER", Sep::newline);
    print_report(*printer, Copy::printer, input, state, screen);
    // A spooler that failed is told once the report file is whole.
    try {
      printer->finish();
    } catch (const RunFailure& failure) {
      printing_failed = failure;
    }
  } else {
    sort_users(state, screen);
  }

  set_colour(screen, 14, 0);
  end_line(screen);
  tab_to(screen, 19);
  put_text(screen, "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.", Sep::stay);
  const std::string name = input.report_name.empty() ? report_file_name(input.first_timestamp)
                                                     : std::string(input.report_name);
  put_text(screen, std::string_view(name).substr(std::min<std::size_t>(8, name.size())), Sep::stay);
  put_text(screen, "'", Sep::newline);

  keep_report_of_another_month(screen, files, name, input.first_timestamp);
  // Put in place whole when closed: until then the old report stays. Whoever
  // types it on a terminal must not have the log's bytes obeyed.
  auto file = TextFile::create_aside(files, name, ControlBytes::as_dots);
  print_report(*file, Copy::file, input, state, screen);
  file->file().flush();
  if (printing_failed) {
    file->close();
    throw *printing_failed;
  }
  return file;
}

}  // namespace pakstat
