#include "driver/trimming.h"

#include <fcntl.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/line_context.h"
#include "console/byte_search.h"
#include "console/failure.h"
#include "console/file_written_aside.h"
#include "console/interrupt_notice.h"
#include "console/progress_counter.h"
#include "console/text_file.h"
#include "driver/board_names.h"
#include "driver/month_test.h"
#include "driver/run.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

using Phase = TrimmingLedger::Phase;

// Rounds of moving aside a log the board keeps beginning anew before the
// new log is put in place; beyond them the next run goes on. Each waits a
// little longer for the board to settle.
constexpr int kMostRounds = 5;

void check(int result, const std::string& context) {
  if (result < 0) fail_with_errno(-result, context);
}

std::string renaming(const std::string& from, const std::string& to) {
  return "Renaming " + from + " to " + to + ":";
}

bool exists(FileSystem& files, const std::string& name) {
  int r = files.exists(name);
  check(r, step_on("Looking for", name));
  return r == 1;
}

// The size of a file, -1 when there is none. Anything but a regular file
// (a FIFO, a device, a link) ends the run: its bytes cannot be vouched for.
// So does a file of other names: what trimming renames or deletes would
// change them too.
long size_of(FileSystem& files, const std::string& name) {
  FileInfo info;
  int r = files.name_info(name, info);
  if (r == -ENOENT) return -1;
  check(r, step_on("Looking for", name));
  if (!info.regular) throw RunFailure(kNotARegularFile, {}, step_on("Trimming", name));
  if (info.links > 1) throw RunFailure(kFileOfManyNames, {}, step_on("Trimming", name));
  return info.size;
}

void sync_directory(FileSystem& files, const std::string& context) {
  check(files.sync_directory(), context);
}

// A name of ours for a file moved aside: none in use, none in the ledger.
std::string free_aside_name(FileSystem& files, TrimmingLedger& ledger) {
  for (int n = 1;; ++n) {
    std::string name = kBoardLogAside + (n == 1 ? std::string() : std::to_string(n));
    if (!ledger.find(name) && !exists(files, name)) return name;
  }
}

// A file the run moved aside may be deleted only when no one holds it open:
// the board may write into it still. Where that cannot be told, it stays.
bool nothing_holds(FileSystem& files, const std::string& name) {
  return files.held_open(name) == 0;
}

// A descriptor closed however the block is left.
struct OpenFd {
  FileSystem& files;
  int fd;
  ~OpenFd() {
    if (fd >= 0) files.close(fd);
  }
};

long read_some(FileSystem& files, int fd, char* to, std::size_t size, const std::string& context) {
  long n = files.read(fd, to, size);
  if (n < 0) fail_with_errno(static_cast<int>(-n), context);
  return n;
}

// A mark of the 256 bytes before `end` of an open file.
std::uint64_t mark_before(FileSystem& files, int fd, long end, const std::string& context) {
  const long from = std::max(0L, end - 256);
  char bytes[256];
  check(files.seek(fd, from), context);
  long got = 0;
  while (got < end - from) {
    long n = read_some(files, fd, bytes + got, static_cast<std::size_t>(end - from - got), context);
    if (n == 0) break;
    got += n;
  }
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (long i = 0; i < got; ++i)
    h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

std::uint64_t mark_of(FileSystem& files, const std::string& name, long end) {
  const std::string context = step_on("Reading", name);
  OpenFd in{files, open_board_file(files, name, O_RDONLY, FileUse::change)};
  if (in.fd < 0) fail_to_open(-in.fd, context);
  return mark_before(files, in.fd, end, context);
}

// Adds the bytes of a source that the log has not yet to the end of the new
// log, as they are (what follows a Ctrl-Z too), and records them. A file
// that no longer holds what was copied from it is not ours to take from: it
// leaves the ledger, and false is returned.
bool carry(FileSystem& files, TrimmingLedger& ledger, std::size_t i) {
  const std::string name = ledger.sources[i].name;
  const long copied = ledger.sources[i].copied;
  // What is there now: a board writing all the while must not keep the
  // copy going; the rest is carried by the next round or run.
  const long size = size_of(files, name);
  if (size <= copied) return true;
  const std::string context = step_on("Reading", name);
  OpenFd in{files, open_board_file(files, name, O_RDONLY, FileUse::change)};
  if (in.fd < 0) fail_to_open(-in.fd, context);
  if (copied > 0 && mark_before(files, in.fd, copied, context) != ledger.sources[i].mark) {
    ledger.sources.erase(ledger.sources.begin() + static_cast<long>(i));
    write_ledger(files, ledger);
    return false;
  }
  check(files.seek(in.fd, copied), context);
  std::unique_ptr<OutputFile> out = OutputFile::append_after(files, kNewLogTemp, ledger.new_log);
  std::vector<char> buffer(kFileBufferBytes);
  long moved = 0;
  while (moved < size - copied) {
    const std::size_t want =
        static_cast<std::size_t>(std::min(static_cast<long>(buffer.size()), size - copied - moved));
    long n = read_some(files, in.fd, buffer.data(), want, context);
    if (n == 0) break;
    out->write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    moved += n;
  }
  out->sync();
  out->close();
  LedgerSource& source = ledger.sources[i];
  if (copied > 0) source.grown = true;
  source.copied += moved;
  source.mark = mark_before(files, in.fd, source.copied, context);
  ledger.new_log += moved;
  write_ledger(files, ledger);
  return true;
}

bool anything_to_carry(FileSystem& files, TrimmingLedger& ledger) {
  for (const LedgerSource& source : ledger.sources)
    if (size_of(files, source.name) > source.copied) return true;
  return false;
}

// The log as it stands is moved aside to be carried first: what is to be
// carried from elsewhere came after it.
void move_log_before_the_rest(FileSystem& files, TrimmingLedger& ledger) {
  const std::string& log = ledger.log_name;
  if (size_of(files, log) < 0) return;
  const std::string aside = free_aside_name(files, ledger);
  ledger.sources.insert(ledger.sources.begin(), {aside, 0});
  write_ledger(files, ledger);
  int r = files.rename_no_replace(log, aside);
  if (r != -ENOENT) check(r, renaming(log, aside));
  sync_directory(files, renaming(log, aside));
}

// Files moved aside whose bytes are all in the new log and that no one holds
// open go, so that a board beginning log after log leaves none behind.
void drop_carried_asides(FileSystem& files, TrimmingLedger& ledger) {
  for (std::size_t i = 0; i < ledger.sources.size();) {
    const LedgerSource& s = ledger.sources[i];
    if (s.name == kBackupName || size_of(files, s.name) != s.copied ||
        !nothing_holds(files, s.name)) {
      ++i;
      continue;
    }
    const std::string name = s.name;
    check(files.unlink(name), step_on("Deleting", name));
    ledger.forget(name);
    write_ledger(files, ledger);
  }
}

// The new log is the board's: it takes the owner, group and mode of the log
// it follows, so that a board of its own user can go on writing it.
void give_log_owner(FileSystem& files, const TrimmingLedger& ledger) {
  if (ledger.sources.empty()) return;
  FileInfo old_log;
  if (files.name_info(ledger.sources.front().name, old_log) < 0) return;
  const std::string context = step_on("Writing", kNewLogTemp);
  OpenFd out{files, open_board_file(files, kNewLogTemp, O_WRONLY, FileUse::change)};
  if (out.fd < 0) fail_to_open(-out.fd, context);
  int r = files.take_owner_and_mode(out.fd, old_log);
  // Not root, and the old log of another user: the new one stays the run's.
  if (r != -EPERM) check(r, context);
}

// Puts the new log under the log's name, every source carried into it first.
// A log the board has begun since is never replaced: it is moved aside and
// its bytes go after ours. False when the board began one in every round:
// the record then says what is left, for the next run.
bool place_new_log(FileSystem& files, TrimmingLedger& ledger) {
  const std::string log = ledger.log_name;
  if (ledger.new_log > 0 && !exists(files, kNewLogTemp)) {
    // Put in place before the record could say so: only that rename takes it.
    ledger.new_log = 0;
    write_ledger(files, ledger);
  }
  // Without a new log of ours to put first, the log as it stands is first.
  if (ledger.new_log == 0 && anything_to_carry(files, ledger))
    move_log_before_the_rest(files, ledger);
  for (int round = 0;; ++round) {
    for (std::size_t i = 0; i < ledger.sources.size();)
      if (carry(files, ledger, i)) ++i;
    drop_carried_asides(files, ledger);
    if (ledger.new_log == 0) {
      // Bytes no record accounts for, of a copy cut short: in their sources.
      if (exists(files, kNewLogTemp))
        check(files.unlink(kNewLogTemp), step_on("Deleting", kNewLogTemp));
      return true;
    }
    give_log_owner(files, ledger);
    int r = files.rename_no_replace(kNewLogTemp, log);
    if (r == 0) {
      sync_directory(files, renaming(kNewLogTemp, log));
      ledger.new_log = 0;
      write_ledger(files, ledger);
      return true;
    }
    if (r != -EEXIST) check(r, renaming(kNewLogTemp, log));
    if (round == kMostRounds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1 << round));
    size_of(files, log);
    const std::string aside = free_aside_name(files, ledger);
    ledger.sources.push_back({aside, 0});
    write_ledger(files, ledger);
    r = files.rename_no_replace(log, aside);
    if (r != -ENOENT) check(r, renaming(log, aside));
    sync_directory(files, renaming(log, aside));
  }
}

// The new log put in place, and the trimming recorded as done; false, and
// a row that says so, when the board keeps beginning a log.
bool place_new_log_and_finish(Screen& screen, FileSystem& files, TrimmingLedger& ledger) {
  if (!place_new_log(files, ledger)) {
    set_colour(screen, 12, 0);
    put_text(screen,
             "THE BOARD KEEPS STARTING " + ledger.log_name +
                 " ANEW: THE NEXT RUN FINISHES THE TRIMMING.",
             Sep::newline);
    return false;
  }
  ledger.phase = Phase::done;
  // From the moment the record may say done, the next run has nothing to
  // finish: an interrupt then must not say it has.
  note_run_step(RunStep::trimmed);
  write_ledger(files, ledger);
  return true;
}

// Where the file system renames by a link and a removal, a rename cut short
// between the two leaves one file under both names: finished here, before
// the other name could be taken for a file of its own.
void finish_half_renames(FileSystem& files, TrimmingLedger& ledger) {
  auto finish = [&](const std::string& from, const std::string& to) {
    if (!exists(files, from) || !exists(files, to)) return;
    int r = files.rename_no_replace(from, to);
    if (r != -EEXIST) check(r, renaming(from, to));
  };
  const std::string& log = ledger.log_name;
  if (ledger.phase == Phase::splitting) finish(log, kBackupName);
  finish(kNewLogTemp, log);
  if (!ledger.sources.empty()) finish(log, ledger.sources.back().name);
}

// The one way trimming opens a file to read (LOG.BAK among them).
std::unique_ptr<LineReader> open_to_read(FileSystem& files, const std::string& name) {
  int err = 0;
  std::unique_ptr<LineReader> file = LineReader::open(files, name, err);
  if (!file) fail_with_errno(err, step_on("Reading", name));
  return file;
}

std::string first_line_of(FileSystem& files, const std::string& name) {
  std::unique_ptr<LineReader> file = open_to_read(files, name);
  return file->at_end() ? std::string() : std::string(file->read_line());
}

// The month archive: an archive of that name of the same month and year is
// added to; one of another (ten years before) is kept under a new name.
// Recorded before a byte is written to it.
void choose_archive(Screen& screen, FileSystem& files, TrimmingLedger& ledger,
                    std::string_view first) {
  ledger.archive = archive_name(first, ledger.log_name);
  ledger.archive_before = 0;
  long size = size_of(files, ledger.archive);
  if (size >= 0) {
    if (first_line_of(files, ledger.archive).substr(0, 4) == first.substr(0, 4)) {
      ledger.archive_before = size;
    } else {
      const std::string kept = keep_under_new_name(files, ledger.archive);
      tab_to(screen, 20);
      put_text(screen, ledger.archive + " IS OF ANOTHER MONTH.  KEPT AS " + kept + ".",
               Sep::newline);
    }
  }
  write_ledger(files, ledger);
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

// Copies LOG.BAK: the analysed month to its archive, the rest to the new log
// under its temporary name; every tenth line is counted on the screen when
// `counting`. Returns the bytes of LOG.BAK copied.
long split_backup(Screen& screen, bool counting, FileSystem& files, TrimmingLedger& ledger) {
  std::unique_ptr<LineReader> backup = open_to_read(files, kBackupName);
  const std::string first(backup->read_line());
  float first_month = field_value(first, 3, 4);
  if (ledger.archive.empty()) choose_archive(screen, files, ledger, first);
  std::unique_ptr<OutputFile> out =
      OutputFile::append_after(files, ledger.archive, ledger.archive_before);
  // A new archive holds the board's lines as the log did: its owner, its mode.
  FileInfo old_log;
  if (ledger.archive_before == 0 && files.name_info(kBackupName, old_log) == 0) {
    int r = out->take_owner_and_mode(old_log);
    if (r != -EPERM) check(r, step_on("Writing", ledger.archive));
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

void split_and_place(Screen& screen, bool counting, FileSystem& files, TrimmingLedger& ledger) {
  const long copied = split_backup(screen, counting, files, ledger);
  ledger.forget(kBackupName);
  ledger.sources.insert(ledger.sources.begin(),
                        {kBackupName, copied, false, mark_of(files, kBackupName, copied)});
  ledger.phase = Phase::placing;
  ledger.archive.clear();
  ledger.new_log = std::max(size_of(files, kNewLogTemp), 0L);
  write_ledger(files, ledger);
  place_new_log_and_finish(screen, files, ledger);
}

// Moves the log to the backup name. An old backup is deleted first, and only
// when all of it is known to be elsewhere; the rename never replaces a file.
void move_log_to_backup(Screen& screen, FileSystem& files, TrimmingLedger& ledger,
                        const FileInfo& checked) {
  const long backup = size_of(files, kBackupName);
  if (backup >= 0) {
    tab_to(screen, 20);
    put_text(screen, "LOG.BAK already exists.  Deleting old file.", Sep::newline);
    LedgerSource* old = ledger.find(kBackupName);
    if (old && (backup < old->copied || mark_of(files, kBackupName, old->copied) != old->mark)) {
      ledger.forget(kBackupName);
      old = nullptr;
    }
    const bool held = !nothing_holds(files, kBackupName);
    if (!old && held) {
      // Of no record, but written into: what is there now counts as in the
      // log, as it would were the file deleted; what comes later is carried.
      ledger.sources.push_back({kBackupName, backup, false, mark_of(files, kBackupName, backup)});
      old = &ledger.sources.back();
    }
    if (old && (held || backup > old->copied)) {
      // The board may write into it through a descriptor it kept: it stays,
      // under a name of ours, until no one holds it open.
      const std::string aside = free_aside_name(files, ledger);
      old->name = aside;
      write_ledger(files, ledger);
      check(files.rename_no_replace(kBackupName, aside), renaming(kBackupName, aside));
    } else {
      ledger.forget(kBackupName);
      check(files.unlink(kBackupName), step_on("Deleting", kBackupName));
    }
  }
  // Written after the old backup is gone, so a LOG.BAK found with the marker
  // is always the whole log of this trimming.
  ledger.phase = Phase::splitting;
  ledger.archive.clear();
  ledger.new_log = 0;
  write_ledger(files, ledger);
  const std::string& log = ledger.log_name;
  // What is renamed is the file checked: one put in its place since is not.
  FileInfo there;
  int r = files.name_info(log, there);
  const bool replaced = r == 0 && (!there.same_file(checked) || there.links > 1 || !there.regular);
  if (r == 0 && !replaced) r = files.rename_no_replace(log, kBackupName);
  if (r < 0 || replaced) {
    try {
      ledger.phase = Phase::done;
      write_ledger(files, ledger);
    } catch (const RunFailure&) {
      // The next run finds the log untouched all the same.
    }
    if (replaced) throw RunFailure(kFileReplaced, {}, renaming(log, kBackupName));
    check(r, renaming(log, kBackupName));
  }
  sync_directory(files, renaming(log, kBackupName));
}

// Every file trimming will touch is a regular file of one name, or nothing
// is renamed. Gives what the log is, to know it again at its rename.
FileInfo check_files_to_touch(FileSystem& files, const TrimmingLedger& ledger) {
  const std::string& log = ledger.log_name;
  if (size_of(files, log) < 0) check(-ENOENT, step_on("Trimming", log));
  for (const std::string& name : {std::string(kBackupName), std::string(kNewLogTemp),
                                  archive_name(first_line_of(files, log), log)})
    size_of(files, name);
  for (const LedgerSource& s : ledger.sources)
    size_of(files, s.name);
  FileInfo checked;
  check(files.name_info(log, checked), step_on("Looking for", log));
  return checked;
}

// A record that names a file the program would never have written for this
// board, or lengths the files do not have, is not acted on: it was made by
// hand or by someone else. Every file it names must be one trimming may
// change. Throws, naming what is wrong, before anything is changed.
void check_record(FileSystem& files, const TrimmingLedger& ledger,
                  const std::string& settings_log) {
  auto wrong = [](const std::string& what) {
    throw RunFailure(kNotARecordOfThisBoard, what, step_on("Reading", kTrimmingMarker));
  };
  if (!ledger.fault.empty()) wrong(ledger.fault);
  const std::string& log = ledger.log_name;
  if (!bad_log_name(log).empty()) wrong("the log it names is not the board's: " + log);
  // The settings may since name another log; a trimming under way is of this one.
  if (ledger.phase != Phase::done && !settings_log.empty() && log != settings_log)
    wrong("it trims " + log + ", the settings' log is " + settings_log);
  for (const LedgerSource& s : ledger.sources) {
    if (s.name != kBackupName && !is_board_log_aside(s.name))
      wrong("FROM names a file not of a trimming: " + s.name);
    if (s.copied < 0) wrong("FROM " + s.name + " has a length below 0");
    size_of(files, s.name);
  }
  if (ledger.new_log > size_of(files, kNewLogTemp) && size_of(files, kNewLogTemp) >= 0)
    wrong("NEWLOG is longer than " + std::string(kNewLogTemp));
  if (ledger.new_log < -1) wrong("NEWLOG has a length below 0");
  if (ledger.archive.empty()) return;
  if (ledger.phase != Phase::splitting) wrong("ARCHIVE is recorded outside the SPLIT phase");
  if (!is_archive_name(ledger.archive)) wrong("ARCHIVE names no archive: " + ledger.archive);
  if (size_of(files, kBackupName) >= 0 &&
      ledger.archive != archive_name(first_line_of(files, kBackupName), log))
    wrong("ARCHIVE is not the archive of the month in " + std::string(kBackupName) + ": " +
          ledger.archive);
  const long archive = size_of(files, ledger.archive);
  if (ledger.archive_before < 0 || ledger.archive_before > std::max(archive, 0L))
    wrong("ARCHIVE " + ledger.archive + " is recorded longer than it is");
}

// The settings' log, when the settings can be read; the record is checked
// against it before the settings are asked for.
std::string settings_log(FileSystem& files) {
  Settings settings;
  try {
    if (read_settings_file(files, settings)) return settings.log_file_name;
  } catch (const RunFailure&) {
    // Shown when the settings are taken for the run.
  }
  return {};
}

// After a trimming that ended: what the board has added since to a file the
// log was taken from is carried into the log, and a file of ours that has
// been quiet since the last run, all of it in the log, is deleted.
void settle(Screen& screen, FileSystem& files, TrimmingLedger& ledger) {
  std::vector<std::string> grown;
  bool changed = false;
  for (auto it = ledger.sources.begin(); it != ledger.sources.end();) {
    long size = size_of(files, it->name);
    if (size < 0 || size < it->copied ||
        (it->copied > 0 && mark_of(files, it->name, it->copied) != it->mark)) {
      // Gone, or not the file copied: nothing of it to carry.
      it = ledger.sources.erase(it);
      changed = true;
    } else if (size > it->copied) {
      grown.push_back(it->name);
      ++it;
    } else if (it->name != kBackupName && nothing_holds(files, it->name)) {
      check(files.unlink(it->name), step_on("Deleting", it->name));
      it = ledger.sources.erase(it);
      changed = true;
    } else {
      // LOG.BAK stays until the next trimming; a file held open, until it
      // is no longer.
      ++it;
    }
  }
  if (grown.empty()) {
    if (changed) write_ledger(files, ledger);
    return;
  }
  const std::string& log = ledger.log_name;
  ledger.phase = Phase::placing;
  write_ledger(files, ledger);
  if (!place_new_log_and_finish(screen, files, ledger)) return;
  set_colour(screen, 12, 0);
  put_text(screen, "LINES THE BOARD ADDED TO " + grown.front() + " SINCE ARE NOW IN " + log + ".",
           Sep::newline);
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

  TrimmingLedger ledger;
  if (read_ledger(files, ledger)) check_record(files, ledger, log_name);
  ledger.log_name = log_name;
  const FileInfo log = check_files_to_touch(files, ledger);
  move_log_to_backup(screen, files, ledger, log);
  split_and_place(screen, true, files, ledger);
}

bool finish_interrupted_trimming(Screen& screen, FileSystem& files) {
  TrimmingLedger ledger;
  if (!read_ledger(files, ledger)) return false;
  check_record(files, ledger, settings_log(files));
  if (ledger.new_log < 0) {
    // A marker of an earlier version: the new log, if any, was whole, and a
    // log the board began was moved aside under the first name.
    ledger.new_log = ledger.phase == Phase::placing ? std::max(size_of(files, kNewLogTemp), 0L) : 0;
    if (ledger.phase == Phase::placing && exists(files, kBoardLogAside))
      ledger.sources.push_back({kBoardLogAside, 0});
  }
  if (ledger.phase == Phase::done) {
    settle(screen, files, ledger);
    return false;
  }
  finish_half_renames(files, ledger);
  if (ledger.phase == Phase::splitting && !exists(files, kBackupName)) {
    // Cut short before the log was renamed: the log is as it was.
    ledger.phase = Phase::done;
    ledger.archive.clear();
    write_ledger(files, ledger);
    return false;
  }
  const std::string log = ledger.log_name;
  set_colour(screen, 12, 0);
  put_text(screen, "THE LAST TRIMMING OF " + log + " WAS CUT SHORT.  FINISHING IT.", Sep::newline);
  if (ledger.phase == Phase::splitting) {
    split_and_place(screen, false, files, ledger);
  } else {
    place_new_log_and_finish(screen, files, ledger);
  }
  put_text(screen,
           "LOG.BAK HOLDS THE WHOLE OLD LOG, " +
               archive_name(first_line_of(files, kBackupName), log) + " ITS FIRST MONTH.",
           Sep::newline);
  put_text(screen, "THAT MONTH WAS ANALYSED BEFORE THE CUT; THE NEXT RUN TAKES THE NEXT ONE.",
           Sep::newline);
  return true;
}

}  // namespace pakstat
