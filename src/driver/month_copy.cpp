#include "driver/month_copy.h"

#include <bit>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/line_context.h"
#include "console/byte_search.h"
#include "console/draft_file.h"
#include "console/failure.h"
#include "console/progress_counter.h"
#include "console/text_file.h"
#include "driver/board_files.h"
#include "driver/board_names.h"
#include "driver/month_test.h"

namespace pakstat {
namespace {

// The month archive: an archive of that name of the same month and year is
// added to; one of another (ten years before) is moved aside under a new name.
// Recorded before a byte is written to it.
void choose_archive(Screen& screen, FileSystem& files, TrimmingRecord& record,
                    std::string_view first) {
  record.archive = archive_name(first, record.log_name);
  record.archive_before = 0;
  long size = size_of(files, record.archive);
  if (size >= 0) {
    if (first_line_of(files, record.archive).substr(0, 4) == first.substr(0, 4)) {
      record.archive_before = size;
    } else {
      move_aside_under_new_name(screen, files, record.archive, std::string(kOfAnotherMonth), 20);
    }
  }
  record_then(files, record);
}

// The lines read, and every tenth of them drawn by the counter, if any.
struct LineCount {
  long read;
  ProgressCounter* counter;
  long due = 10;

  void add_one() { show_every_tenth(counter, due, ++read); }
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

}  // namespace

long copy_month_out(Screen& screen, bool counting, FileSystem& files, TrimmingRecord& record) {
  std::unique_ptr<LineReader> backup = open_to_read(files, kBackupName);
  const std::string first(backup->read_line());
  float first_month = field_value(first, 3, 4);
  if (record.archive.empty()) choose_archive(screen, files, record, first);
  std::unique_ptr<OutputFile> out =
      OutputFile::append_after(files, record.archive, record.archive_before);
  // A new archive holds the board's lines as the log did: its owner, its mode.
  FileInfo old_log;
  if (record.archive_before == 0 && files.name_info(kBackupName, old_log) == 0) {
    int r = out->take_owner_and_mode(old_log);
    if (r != -EPERM) check(r, step_on("Writing", record.archive));
  }
  std::optional<ProgressCounter> counter;
  if (counting) counter.emplace(screen, [&screen](long count) { draw_line_count(screen, count); });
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
          out->sync();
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
  // Both must be whole on disk before the record says so.
  out->sync();
  out->close();
  const long copied = static_cast<long>(backup->offset());
  backup->close();
  if (to_archive && exists(files, kNewLogTemp))
    check(files.unlink(kNewLogTemp), step_on("Deleting", kNewLogTemp));
  return copied;
}

}  // namespace pakstat
