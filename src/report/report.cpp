#include "report/report.h"

#include <optional>
#include <string>

#include "console/failure.h"
#include "report/connect_totals.h"
#include "report/file_transfers.h"
#include "report/port_channel.h"
#include "report/report_of_another_month.h"
#include "report/time_tables.h"
#include "report/user_statistics.h"

namespace pakstat {
namespace {

void print_headings(Sink& sink, const Month& month) {
  using namespace labels;
  centre_line(sink, std::string(kAnalysisFor) + month.callsign);
  end_line(sink);
  centre_line(sink, std::string(kMonthOf) + month.month_name + " " + month.year_heading);
  end_line(sink);
  centre_line(sink,
              std::string(kFrom) + month.first_timestamp + std::string(kTo) + month.last_timestamp);
  end_line(sink);
}

}  // namespace

void print_report_front(Sink& sink, Copy copy, const Month& month) {
  if (copy == Copy::printer) {
    // Also ends the page of log file errors listed while reading.
    form_feed(sink);
    end_line(sink);
    end_line(sink);
  } else {
    end_line(sink);
  }
  print_headings(sink, month);
  const UserSums& sums = copy == Copy::printer ? month.sums_in_table_order : month.sums;
  print_connects_table(sink, month);
  print_connect_totals(sink, month, sums);
  print_forwards_table(sink, month);
  print_message_summary(sink, sums.messages);
  print_port_channel_activity(sink, month);
}

void print_report_users(Sink& sink, const Month& month) {
  print_file_transfers(sink, month);
  print_user_statistics(sink, month);
}

void show_sort_notice(Screen& screen) {
  set_colour(screen, 12, 0);
  end_line(screen);
  tab_to(screen, 32);
  put_text(screen, "SORTING USER DATA", Sep::newline);
  set_colour(screen, 10, 0);
  end_line(screen);
  tab_to(screen, 35);
  put_text(screen, "Please Wait", Sep::stay);
  set_colour(screen, 28, 0);
  put_text(screen, "!", Sep::newline);
  // Back to the blank line between the two notice lines.
  move_cursor(screen, cursor_row(screen) - 2, 1);
}

std::unique_ptr<TextFile> run_monthly_report(Screen& screen, Printer* printer, FileSystem& files,
                                             const Month& month) {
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
    print_report_front(*printer, Copy::printer, month);
    show_sort_notice(screen);
    print_report_users(*printer, month);
    // A spooler that failed is told once the report file is whole.
    try {
      printer->finish();
    } catch (const RunFailure& failure) {
      printing_failed = failure;
    }
  } else {
    show_sort_notice(screen);
  }

  set_colour(screen, 14, 0);
  end_line(screen);
  tab_to(screen, 19);
  put_text(screen, "RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.", Sep::stay);
  const std::string& name = month.report_name;
  put_text(screen, std::string_view(name).substr(std::min<std::size_t>(8, name.size())), Sep::stay);
  put_text(screen, "'", Sep::newline);

  move_aside_report_of_another_month(screen, files, name, month.first_timestamp);
  // Put in place whole when closed: until then the old report stays. Whoever
  // types it on a terminal must not have the log's bytes obeyed.
  auto file = TextFile::create_draft(files, name, ControlBytes::as_dots);
  print_report_front(*file, Copy::file, month);
  print_report_users(*file, month);
  file->file().flush();
  if (printing_failed) {
    file->close();
    throw *printing_failed;
  }
  return file;
}

}  // namespace pakstat
