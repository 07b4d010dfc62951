#include "driver/trimming.h"

#include <fcntl.h>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

#include "analysis/line_context.h"
#include "console/byte_search.h"
#include "console/failure.h"
#include "console/progress_counter.h"
#include "console/text_file.h"
#include "driver/month_test.h"
#include "driver/run.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

void check(int result) {
  if (result < 0) fail_with_errno(-result);
}

bool exists(FileSystem& files, const std::string& name) {
  int r = files.exists(name);
  check(r);
  return r == 1;
}

// The marker holds the log's name and how far the trimming got: "SPLIT"
// while LOG.BAK is being copied, "PLACE" once the new log is whole.
constexpr std::string_view kSplitting = "SPLIT";
constexpr std::string_view kPlacing = "PLACE";
constexpr const char* kMarkerTemp = "PAKSTAT.TRIM$";

void write_marker(FileSystem& files, const std::string& log_name, std::string_view phase) {
  std::unique_ptr<OutputFile> marker = OutputFile::create(files, kMarkerTemp);
  marker->write(log_name);
  marker->write("\r\n");
  marker->write(phase);
  marker->write("\r\n");
  marker->sync();
  marker->close();
  check(files.rename(kMarkerTemp, kTrimmingMarker));
}

// Moves the log to the backup name. An old backup is deleted first, and only
// when there is one: the rename itself never replaces a file.
void move_log_to_backup(Screen& screen, FileSystem& files, const std::string& log_name) {
  if (exists(files, kBackupName)) {
    tab_to(screen, 20);
    put_text(screen, "LOG.BAK already exists.  Deleting old file.", Sep::newline);
    check(files.unlink(kBackupName));
  }
  // Written after the old backup is gone, so a LOG.BAK found with the marker
  // is always the whole log of this trimming.
  write_marker(files, log_name, kSplitting);
  int r = files.rename_no_replace(log_name, kBackupName);
  if (r < 0) {
    files.unlink(kTrimmingMarker);
    fail_with_errno(-r);
  }
}

// Adds a file's bytes to the end of `out` and deletes it.
void take_over(FileSystem& files, const std::string& name, OutputFile& out) {
  int fd = files.open(name, O_RDONLY);
  check(fd);
  LineReader reader(files, fd);
  while (!reader.at_end()) {
    out.write(reader.read_line());
    out.write("\r\n");
  }
  reader.close();
  out.sync();
  check(files.unlink(name));
}

// Puts the finished new log under the log's name. A log the board has begun
// since the rename is never replaced: its lines go after the copied ones.
void place_new_log(FileSystem& files, const std::string& log_name) {
  for (;;) {
    if (exists(files, kBoardLogAside)) {
      std::unique_ptr<OutputFile> out = OutputFile::append(files, kNewLogTemp);
      take_over(files, kBoardLogAside, *out);
      out->close();
    }
    int r = files.rename_no_replace(kNewLogTemp, log_name);
    if (r != -EEXIST) {
      check(r);
      return;
    }
    check(files.rename_no_replace(log_name, kBoardLogAside));
  }
}

// The lines read, and every tenth of them drawn by the counter, if any.
struct LineCount {
  long read;
  ProgressCounter* counter;
  long due = 10;

  void add_one() { add_up_to(read + 1); }
  void add_up_to(long n) {
    show_every_tenth(counter, due, n);
    read = n;
  }
};

// Copies the lines of the month from the lines `held`: those that end with
// CR LF as the bytes they are, many lines a write, others anew with CR LF.
// Stops before the first line of the following month; returns the bytes of
// the lines copied. The 64 bytes after `held` may be read. A loop of its own
// with its state in locals: it is run for every line of the month.
std::size_t copy_month_lines_held(std::string_view held, OutputFile& out,
                                  FollowingMonthTest& starts_next_month, LineCount& counted) {
  const char* const data = held.data();
  const std::size_t size = held.size();
  FollowingMonthTest next_month = starts_next_month;
  LineCount count = counted;
  std::size_t begin = 0;  // of the next line
  std::size_t run = 0;    // where the lines to copy as they are begin
  bool month_over = false;
  for (std::size_t block = 0; block < size && !month_over; block += kMaskBytes) {
    for (std::uint64_t lfs = byte_mask_before(data + block, size - block, '\n'); lfs;
         lfs &= lfs - 1) {
      const std::size_t lf = block + static_cast<std::size_t>(std::countr_zero(lfs));
      const bool cr_lf = lf > begin && data[lf - 1] == '\r';
      const std::string_view line(data + begin, lf - begin - cr_lf);
      month_over = next_month(line);
      if (month_over) break;
      count.add_one();
      if (!cr_lf) {
        out.write(std::string_view(data + run, begin - run));
        out.write_line(line);
        run = lf + 1;
      }
      begin = lf + 1;
    }
  }
  out.write(std::string_view(data + run, begin - run));
  starts_next_month = next_month;
  counted = count;
  return begin;
}

std::unique_ptr<LineReader> open_backup(FileSystem& files) {
  int err = 0;
  std::unique_ptr<LineReader> backup = LineReader::open(files, kBackupName, err);
  if (!backup) fail_with_errno(err);
  return backup;
}

// Copies LOG.BAK: the analysed month to its archive, the rest to the new log
// under its temporary name; every tenth line is counted on the screen, if
// any. Returns whether there is a new log.
bool split_backup(Screen* screen, FileSystem& files, const std::string& log_name) {
  std::unique_ptr<LineReader> backup = open_backup(files);
  const std::string first(backup->read_line());
  float first_month = field_value(first, 3, 4);
  const std::string archive = archive_name(first, log_name);
  std::unique_ptr<OutputFile> out = OutputFile::create(files, archive);
  std::optional<ProgressCounter> counter;
  if (screen)
    counter.emplace(*screen, [screen](long count) {
      move_cursor(*screen, 25, 45);
      put_number(*screen, static_cast<double>(count), Sep::stay);
    });
  LineCount count{1, counter ? &*counter : nullptr};

  out->write_line(first);
  bool to_archive = true;
  bool after_ctrl_z = false;

  FollowingMonthTest starts_next_month(first_month);
  auto copy_month_lines = [&] {
    backup->skip_held(
        copy_month_lines_held(backup->held_whole_lines(), *out, starts_next_month, count));
  };

  try {
    for (;;) {
      std::string_view line;
      for (;;) {
        if (to_archive && !after_ctrl_z) copy_month_lines();
        if (!backup->next_line(line)) break;
        count.add_one();
        if (after_ctrl_z && to_archive && line.empty()) continue;  // nothing to keep
        if (to_archive && (after_ctrl_z || starts_next_month(line))) {
          to_archive = false;
          out->close();
          out = OutputFile::create(files, kNewLogTemp);
        }
        out->write_line(line);
      }
      // A Ctrl-Z ended the log for the analysis; what follows it was never
      // analysed, and is kept in the new log rather than left to LOG.BAK alone.
      if (!backup->resume_after_ctrl_z()) break;
      after_ctrl_z = true;
    }
  } catch (...) {
    if (counter) counter->draw_pending();
    throw;
  }
  if (counter) counter->draw_pending();
  // The new log must be whole on disk before the marker goes.
  if (!to_archive) out->sync();
  out->close();
  backup->close();
  return !to_archive;
}

void finish(Screen* counter, FileSystem& files, const std::string& log_name) {
  if (split_backup(counter, files, log_name)) {
    write_marker(files, log_name, kPlacing);
    place_new_log(files, log_name);
  }
  check(files.unlink(kTrimmingMarker));
}

std::string first_backup_line(FileSystem& files) {
  int err = 0;
  std::unique_ptr<LineReader> backup = LineReader::open(files, kBackupName, err);
  if (!backup) fail_with_errno(err);
  return backup->at_end() ? std::string() : std::string(backup->read_line());
}

}  // namespace

std::string archive_name(std::string_view first_line, const std::string& log_name) {
  std::size_t from = std::min<std::size_t>(1, first_line.size());
  return name_of_its_own("LOG." + safe_name_part(first_line.substr(from, 3)), log_name);
}

std::string name_of_its_own(std::string name, const std::string& log_name) {
  // A name taken from a log line must not be a file the run needs.
  while (name == kBackupName || name == log_name || name == kSettingsFileName)
    name += '_';
  return name;
}

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name) {
  set_colour(screen, 11, 0);
  end_line(screen);
  tab_to(screen, 23);
  put_text(screen, "MODIFYING DATA FILES.  PLEASE WAIT.", Sep::newline);
  move_cursor(screen, 25, 30);
  put_text(screen, "Reading line #", Sep::stay);

  move_log_to_backup(screen, files, log_name);
  finish(&screen, files, log_name);
}

void finish_interrupted_trimming(Screen& screen, FileSystem& files) {
  if (!exists(files, kTrimmingMarker)) return;
  int err = 0;
  std::unique_ptr<LineReader> marker = LineReader::open(files, kTrimmingMarker, err);
  if (!marker) fail_with_errno(err);
  std::string log_name = marker->at_end() ? "" : std::string(marker->read_line());
  std::string phase = marker->at_end() ? "" : std::string(marker->read_line());
  marker->close();

  if (phase != kPlacing && !exists(files, kBackupName)) {
    // Cut short before the log was renamed: the log is as it was.
    check(files.unlink(kTrimmingMarker));
    return;
  }
  set_colour(screen, 12, 0);
  put_text(screen, "THE LAST TRIMMING OF " + log_name + " WAS CUT SHORT.  FINISHING IT.",
           Sep::newline);
  if (phase == kPlacing) {
    if (exists(files, kNewLogTemp)) place_new_log(files, log_name);
    check(files.unlink(kTrimmingMarker));
  } else {
    finish(nullptr, files, log_name);
  }
  put_text(screen,
           "LOG.BAK HOLDS THE WHOLE OLD LOG, " + archive_name(first_backup_line(files), log_name) +
               " ITS FIRST MONTH.",
           Sep::newline);
}

}  // namespace pakstat
