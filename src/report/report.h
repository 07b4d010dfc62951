// The monthly report: its driver and the order of its sections.
#pragma once

#include <memory>
#include <string_view>

#include "analysis/state.h"
#include "console/file_system.h"
#include "console/line_sink.h"
#include "console/screen.h"
#include "console/sink.h"
#include "console/text_file.h"

namespace pakstat {

// What the report takes from the settings and the run.
struct ReportInput {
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

enum class Copy { printer, file };

// The month heading's name for characters 3-4 of the first timestamp, and
// its year for the year text.
std::string month_name(std::string_view first_timestamp);
std::string full_year(std::string_view year_text);

// "PAKSTAT." and characters 2-4 of the first timestamp.
std::string report_file_name(std::string_view first_timestamp);

// One copy of the report on one sink. The printer copy sorts the users.
void print_report(Sink& sink, Copy copy, const ReportInput& input, AnalysisState& state,
                  Screen& screen);

// The screen messages, the printer copy (printer null when printing is
// suppressed; its job is finished after the copy) and the file copy. The
// report file is returned still open: trimming or the end of the run closes it.
// A print job that failed is thrown once the report file is whole and closed.
std::unique_ptr<TextFile> run_monthly_report(Screen& screen, Printer* printer, FileSystem& files,
                                             const ReportInput& input, AnalysisState& state);

}  // namespace pakstat
