#include "web/month_exports.h"

#include "console/file_written_aside.h"
#include "console/text_file.h"
#include "web/month_index.h"
#include "web/month_page.h"

namespace pakstat {
namespace {

// Written aside and renamed into place, so that a web server serving the
// directory never hands out half a file.
void write_in_place(FileSystem& files, const std::string& name, const std::string& bytes) {
  std::unique_ptr<FileWrittenAside> file = FileWrittenAside::create(files, name);
  file->write(bytes);
  file->close();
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
                         const Month& month, const SettingsUsed& settings) {
  if (!choice.page && !choice.data) return;
  write_announced(screen, files, data_file_name(month.report_name),
                  month_data_json(month, settings));
  if (!choice.page) return;
  write_announced(screen, files, page_file_name(month.report_name), month_page_html(month));
  write_announced(screen, files, kIndexPageName, month_index_html(files));
}

}  // namespace pakstat
