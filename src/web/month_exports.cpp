/*
 * Writes the month's data file, its page and the index of all months into the chosen directory, or
 * into the board's own when none is given. The order is data file, page, index, because the index
 * is built by listing that directory and reading its data files back, so this month shows up only
 * once its files are in place.
 */
#include "web/month_exports.h"

#include "console/draft_file.h"
#include "console/failure.h"
#include "console/text_file.h"
#include "web/month_index.h"
#include "web/month_page.h"

namespace pakstat {
namespace {

// Written as a draft and renamed into place, so that a web server serving the
// directory never hands out half a file.
void write_in_place(FileSystem& files, const std::string& name, const std::string& bytes) {
  std::unique_ptr<DraftFile> file = DraftFile::create(files, name);
  file->write(bytes);
  file->close();
}

void announce(Screen& screen, const std::string& name) {
  set_colour(screen, 14, 0);
  tab_to(screen, 19);
  put_text(screen, "WRITING FILE '" + name + "'", Sep::newline);
}

void write_announced(Screen& screen, FileSystem& files, const std::string& shown_directory,
                     const std::string& name, const std::string& bytes) {
  announce(screen, shown_directory + name);
  write_in_place(files, name, bytes);
}

}  // namespace

std::string page_file_name(const std::string& report_name) {
  return report_name + ".html";
}

std::string data_file_name(const std::string& report_name) {
  return report_name + ".json";
}

void check_export_directory(FileSystem& directory, const std::string& directory_name) {
  try {
    // Made and at once dropped: the temporary file goes with it.
    DraftFile::create(directory, kIndexPageName);
  } catch (const RunFailure& failure) {
    throw RunFailure(failure.what(), failure.detail(), step_on("Writing", directory_name));
  }
}

void write_month_exports(Screen& screen, FileSystem& board, const ExportChoice& choice,
                         const Month& month, const SettingsUsed& settings,
                         const CalendarTime& made) {
  // Asking for the page alone still writes the data file, since the page links to it and the index
  // reads it.
  if (!choice.page && !choice.data) return;
  FileSystem& files = choice.directory ? *choice.directory : board;
  std::string shown = choice.directory_name;
  // Trailing slashes are cut and one is put back, so "out//" is shown as "out/", while a lone "/"
  // stays as it is.
  while (shown.size() > 1 && shown.back() == '/')
    shown.pop_back();
  if (choice.directory && shown != "/") shown += '/';
  if (!choice.directory) shown.clear();
  const std::string data_file = data_file_name(month.report_name);
  write_announced(screen, files, shown, data_file, month_data_json(month, settings));
  if (!choice.page) return;
  // The last field lets the page link to the printed report, which only works when the page goes
  // to the board's directory.
  const PageStamp stamp{made, settings.log_file_name, data_file, choice.directory == nullptr};
  write_announced(screen, files, shown, page_file_name(month.report_name),
                  month_page_html(month, stamp));
  write_announced(screen, files, shown, kIndexPageName, month_index_html(files, month.callsign));
}

}  // namespace pakstat
