/*
 * Decides whether an existing report file may be replaced by the coming one, going by the start
 * time in its heading. It must run before the new report is put in place under that name.
 */
#include "report/report_of_another_month.h"

#include <cerrno>
#include <memory>

#include "console/draft_file.h"
#include "console/failure.h"
#include "console/text_file.h"

namespace pakstat {
namespace {

// What follows "From " in the "From ... to ..." heading among the first lines.
std::string start_of_report(LineReader& report) {
  // Blank lines count towards the twelve, and a file without the heading among them gives an empty
  // string.
  for (int i = 0; i < 12 && !report.at_end(); ++i) {
    std::string_view line = report.read_line();
    std::size_t from = line.find_first_not_of(' ');
    if (from == std::string_view::npos) continue;
    line.remove_prefix(from);
    if (line.starts_with("From ")) return std::string(line.substr(5));
  }
  return {};
}

}  // namespace

void move_aside_report_of_another_month(Screen& screen, FileSystem& files, const std::string& name,
                                        std::string_view first_timestamp) {
  int err = 0;
  std::unique_ptr<LineReader> report = LineReader::open(files, name, err);
  if (!report) {
    // No file of that name means there is nothing to keep; other errors in opening it are
    // failures.
    if (err == ENOENT) return;
    fail_with_errno(err, step_on("Reading", name));
  }
  const std::string start = start_of_report(*report);
  report->close();
  // The same month from the same first line: this run makes it again.
  if (start.starts_with(std::string(first_timestamp) + " to ")) return;
  // Equal first four characters mean the same month, and the old start time goes into the message.
  // An empty start counts as another month.
  const bool same_month = !start.empty() && start.substr(0, 4) == first_timestamp.substr(0, 4);
  move_aside_under_new_name(screen, files, name,
                            same_month ? "BEGINS AT " + start.substr(0, first_timestamp.size())
                                       : std::string(kOfAnotherMonth));
}

}  // namespace pakstat
