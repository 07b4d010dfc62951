#include "driver/trimming.h"

#include <memory>

#include "analysis/dispatch.h"
#include "console/failure.h"
#include "console/text_file.h"
#include "driver/run.h"

namespace pakstat {
namespace {

void check(int result) {
  if (result < 0) fail_with_errno(-result);
}

// Moves the log to the backup name. An old backup is deleted first, and only
// when there is one: the rename itself never replaces a file.
void move_log_to_backup(Screen& screen, FileSystem& files, const std::string& log_name) {
  int exists = files.exists(kBackupName);
  check(exists);
  if (exists == 1) {
    tab_to(screen, 20);
    put_text(screen, "LOG.BAK already exists.  Deleting old file.", Sep::newline);
    check(files.unlink(kBackupName));
  }
  check(files.rename_no_replace(log_name, kBackupName));
}

}  // namespace

std::string archive_name(std::string_view first_line) {
  return "LOG." + safe_name_part(first_line.substr(std::min<std::size_t>(1, first_line.size()), 3));
}

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name) {
  set_colour(screen, 11, 0);
  end_line(screen);
  tab_to(screen, 23);
  put_text(screen, "MODIFYING DATA FILES.  PLEASE WAIT.", Sep::newline);
  move_cursor(screen, 25, 30);
  put_text(screen, "Reading line #", Sep::stay);

  move_log_to_backup(screen, files, log_name);

  int err = 0;
  std::unique_ptr<LineReader> backup = LineReader::open(files, kBackupName, err);
  if (!backup) fail_with_errno(err);

  std::string_view first = backup->read_line();
  long lines_read = 1;
  float first_month = field_value(first, 3, 4);
  std::unique_ptr<TextFile> out = TextFile::create(files, archive_name(first));
  put_text(*out, first, Sep::newline);
  bool to_archive = true;

  while (!backup->at_end()) {
    std::string_view line = backup->read_line();
    ++lines_read;
    if (lines_read % 10 == 0) {
      move_cursor(screen, 25, 45);
      put_number(screen, static_cast<double>(lines_read), Sep::stay);
    }
    if (to_archive && is_following_month(first_month, field_value(line, 3, 4))) {
      to_archive = false;
      out->close();
      out = TextFile::create(files, log_name);
    }
    put_text(*out, line, Sep::newline);
  }
  out->close();
  backup->close();
}

}  // namespace pakstat
