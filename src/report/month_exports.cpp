/*
 * Writes the month's data file, its HTML page and an index page, announcing each on the screen
 * before its bytes go out. The figures are worked out once, and both the data file and the page
 * are made from them. Choosing the page brings the data file and the index with it; choosing the
 * data alone gives just the data file.
 */
#include "report/month_exports.h"

#include "console/failure.h"
#include "console/text_file.h"
#include "report/html_page.h"
#include "report/month_figures.h"
#include "report/month_index.h"

namespace pakstat {
namespace {

// A reader of the directory (a web server serving it) never sees half a
// file: the bytes go to a temporary name, made durable, then renamed.
void write_in_place(FileSystem& files, const std::string& name, const std::string& bytes) {
  const std::string temporary = name + ".tmp";
  std::unique_ptr<OutputFile> file = OutputFile::create(files, temporary);
  file->write(bytes);
  file->sync();
  file->close();
  // The final name changes only here, once the bytes are synced and the file closed. A failed
  // rename comes back as a negative errno; the temporary is then removed before the failure is
  // thrown.
  int err = files.rename(temporary, name);
  if (err < 0) {
    files.unlink(temporary);
    throw RunFailure(errno_message(-err), "Renaming " + temporary + " to " + name);
  }
}

void announce(Screen& screen, const std::string& name) {
  set_colour(screen, 14, 0);
  tab_to(screen, 19);
  put_text(screen, "WRITING FILE '" + name + "'", Sep::newline);
}

void write_announced(Screen& screen, FileSystem& files, const std::string& name,
                     const std::string& bytes) {
  announce(screen, name);
  write_in_place(files, name, bytes);
}

}  // namespace

std::string page_file_name(const std::string& report_name) {
  return report_name + ".html";
}

std::string data_file_name(const std::string& report_name) {
  return report_name + ".json";
}

void write_month_exports(Screen& screen, FileSystem& files, const ExportChoice& choice,
                         const ReportInput& input, const AnalysisState& state,
                         const std::vector<RecordedLineError>& line_errors,
                         const SettingsUsed& settings) {
  if (!choice.page && !choice.data) return;
  const MonthFigures figures = month_figures(input, state);
  write_announced(screen, files, data_file_name(figures.report_name),
                  month_data_json(figures, line_errors, settings));
  if (!choice.page) return;
  write_announced(screen, files, page_file_name(figures.report_name),
                  month_page_html(figures, line_errors));
  // Comes last because it is built from the file system alone: this month's page has to stand
  // under its final name by then.
  write_announced(screen, files, kIndexPageName, month_index_html(files));
}

}  // namespace pakstat
