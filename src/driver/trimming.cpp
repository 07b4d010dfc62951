#include "driver/trimming.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/draft_file.h"
#include "console/failure.h"
#include "console/interrupt_notice.h"
#include "driver/board_files.h"
#include "driver/month_copy.h"
#include "driver/record_check.h"
#include "driver/run.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

using Recorded = TrimmingRecord::Phase;

// Rounds of moving aside a log the board goes on beginning anew before the
// new log is put in place; beyond them the next run goes on. Each waits a
// little longer for the board to settle.
constexpr int kMostRounds = 5;

// What the phases work on.
struct Trimming {
  Screen& screen;
  FileSystem& files;
  TrimmingRecord& record;
  bool counting;         // the lines of LOG.BAK are counted on the screen
  FileInfo checked_log;  // the log as checked before anything was changed
  long backup_copied;    // the bytes of LOG.BAK the month and the new log were copied from
};

bool make_room_for_backup(Trimming& t);
void record_split(Trimming& t);
bool rename_log_to_backup(Trimming& t);
bool split_backup(Trimming& t);
void record_place(Trimming& t);
bool place_new_log(Trimming& t);
void record_done(Trimming& t);

enum class Phase { make_room, rename_log, split, place, done, over };

struct PhaseRow {
  Phase phase;
  void (*records)(Trimming&);  // the record as written before it acts
  bool (*acts)(Trimming&);     // false: stopped, the record says where to go on
  Phase next;
};

// The phases of a trimming, from the top:
//
//   phase       acts                                      records first
//   make_room   an old LOG.BAK is deleted, or moved       (its own steps: the
//               aside while the board may write into it    name it is moved to)
//   rename_log  the log becomes LOG.BAK                   SPLIT, NEWLOG 0
//   split       LOG.BAK's first month goes to its         (its own steps: ARCHIVE,
//               archive, the rest to PAKSTAT.NEWLOG        before a byte of it)
//   place       what the board added is carried into      PLACE, FROM LOG.BAK as
//               PAKSTAT.NEWLOG, which becomes the log      far as copied, NEWLOG
//   done        -                                         DONE
//
// A run that finds a trimming cut short runs the same table from the act
// of the phase the record names (what that phase records is written
// already): SPLIT from split, PLACE from place.
// clang-format off
constexpr PhaseRow kPhases[] = {
    // phase            records first  acts                  then
    {Phase::make_room,  nullptr,       make_room_for_backup, Phase::rename_log},
    {Phase::rename_log, record_split,  rename_log_to_backup, Phase::split},
    {Phase::split,      nullptr,       split_backup,         Phase::place},
    {Phase::place,      record_place,  place_new_log,        Phase::done},
    {Phase::done,       record_done,   nullptr,              Phase::over},
};
// clang-format on
static_assert([] {
  for (std::size_t i = 0; i < std::size(kPhases); ++i)
    if (static_cast<std::size_t>(kPhases[i].phase) != i) return false;
  return true;
}());

// Runs the phases from `phase` on; `resuming` when the record holds what
// that phase records. False when a phase stopped before the end.
bool run_phases(Trimming& t, Phase phase, bool resuming = false) {
  for (; phase != Phase::over; resuming = false) {
    const PhaseRow& row = kPhases[static_cast<int>(phase)];
    bool go_on = true;
    if (row.records && !resuming) {
      row.records(t);
      record_then(t.files, t.record, [&] { go_on = !row.acts || row.acts(t); });
    } else if (row.acts) {
      go_on = row.acts(t);
    }
    if (!go_on) return false;
    phase = row.next;
  }
  return true;
}

bool make_room_for_backup(Trimming& t) {
  const long backup = size_of(t.files, kBackupName);
  if (backup < 0) return true;
  tab_to(t.screen, 20);
  put_text(t.screen, "LOG.BAK already exists.  Deleting old file.", Sep::newline);
  let_go_of_old_backup(t.files, t.record, backup);
  return true;
}

// Recorded after the old backup is gone, so a LOG.BAK found with the record
// is always the whole log of this trimming.
void record_split(Trimming& t) {
  t.record.phase = Recorded::splitting;
  t.record.archive.clear();
  t.record.new_log = 0;
}

// The rename never replaces a file, and what is renamed is the file
// checked: one put in its place since is not.
bool rename_log_to_backup(Trimming& t) {
  const std::string& log = t.record.log_name;
  FileInfo there;
  int r = t.files.name_info(log, there);
  const bool replaced =
      r == 0 && (!there.same_file(t.checked_log) || there.links > 1 || !there.regular);
  if (r == 0 && !replaced) r = t.files.rename_no_replace(log, kBackupName);
  if (r < 0 || replaced) {
    try {
      t.record.phase = Recorded::done;
      record_then(t.files, t.record);
    } catch (const RunFailure&) {
      // The next run finds the log untouched all the same.
    }
    if (replaced) throw RunFailure(kFileReplaced, {}, renaming(log, kBackupName));
    check(r, renaming(log, kBackupName));
  }
  sync_directory(t.files, renaming(log, kBackupName));
  return true;
}

bool split_backup(Trimming& t) {
  t.backup_copied = copy_month_out(t.screen, t.counting, t.files, t.record);
  return true;
}

// LOG.BAK is the first source, as far as it was copied.
void record_place(Trimming& t) {
  TrimmingRecord& record = t.record;
  record.forget(kBackupName);
  record.sources.insert(
      record.sources.begin(),
      {kBackupName, t.backup_copied, false, fingerprint_of(t.files, kBackupName, t.backup_copied)});
  record.phase = Recorded::placing;
  record.archive.clear();
  record.new_log = std::max(size_of(t.files, kNewLogTemp), 0L);
}

// Puts the new log under the log's name, every source carried into it first.
// A log the board has begun since is never replaced: it is moved aside and
// its bytes go after ours. False, and a row that says so, when the board
// began one in every round: the record then says what is left, for the
// next run.
bool place_new_log(Trimming& t) {
  FileSystem& files = t.files;
  TrimmingRecord& record = t.record;
  const std::string log = record.log_name;
  if (record.new_log > 0 && !exists(files, kNewLogTemp)) {
    // Put in place before the record could say so: only that rename takes it.
    record.new_log = 0;
    record_then(files, record);
  }
  // Without a new log of ours to put first, the log as it stands is first.
  if (record.new_log == 0 && anything_to_carry(files, record) && size_of(files, log) >= 0)
    move_log_aside(files, record, true);
  for (int round = 0;; ++round) {
    for (std::size_t i = 0; i < record.sources.size();)
      if (carry(files, record, i)) ++i;
    drop_carried_asides(files, record);
    if (record.new_log == 0) {
      // Bytes no record accounts for, of a copy cut short: in their sources.
      if (exists(files, kNewLogTemp))
        check(files.unlink(kNewLogTemp), step_on("Deleting", kNewLogTemp));
      return true;
    }
    give_log_owner(files, record);
    int r = files.rename_no_replace(kNewLogTemp, log);
    if (r == 0) {
      sync_directory(files, renaming(kNewLogTemp, log));
      record.new_log = 0;
      record_then(files, record);
      return true;
    }
    if (r != -EEXIST) check(r, renaming(kNewLogTemp, log));
    if (round == kMostRounds) {
      set_colour(t.screen, 12, 0);
      put_text(t.screen,
               "THE BOARD KEEPS STARTING " + log + " ANEW: THE NEXT RUN FINISHES THE TRIMMING.",
               Sep::newline);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1 << round));
    size_of(files, log);
    move_log_aside(files, record, false);
  }
}

void record_done(Trimming& t) {
  t.record.phase = Recorded::done;
  // From the moment the record may say done, the next run has nothing to
  // finish: an interrupt then must not say it has.
  note_run_step(RunStep::trimmed);
}

// After a trimming that ended: what the board has added since to a file the
// log was taken from is carried into the log, and a file of ours that has
// been quiet since the last run, all of it in the log, is deleted.
void settle(Trimming& t) {
  FileSystem& files = t.files;
  TrimmingRecord& record = t.record;
  const std::vector<std::string> grown = settle_sources(files, record);
  if (grown.empty()) return;
  record.phase = Recorded::placing;
  record_then(files, record);
  if (!run_phases(t, Phase::place, true)) return;
  set_colour(t.screen, 12, 0);
  put_text(
      t.screen,
      "LINES THE BOARD ADDED TO " + grown.front() + " SINCE ARE NOW IN " + record.log_name + ".",
      Sep::newline);
}

}  // namespace

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name) {
  set_colour(screen, 11, 0);
  end_line(screen);
  tab_to(screen, 23);
  put_text(screen, "MODIFYING DATA FILES.  PLEASE WAIT.", Sep::newline);
  move_cursor(screen, 25, 30);
  put_text(screen, "Reading line #", Sep::stay);

  TrimmingRecord record;
  take_record(files, record, log_name);
  record.log_name = log_name;
  Trimming t{screen, files, record, true, check_files_to_touch(files, record), 0};
  run_phases(t, Phase::make_room);
}

bool finish_interrupted_trimming(Screen& screen, FileSystem& files) {
  TrimmingRecord record;
  if (!take_record(files, record, settings_log(files))) return false;
  Trimming t{screen, files, record, false, {}, 0};
  if (record.phase == Recorded::done) {
    settle(t);
    return false;
  }
  finish_half_renames(files, record);
  if (record.phase == Recorded::splitting && !exists(files, kBackupName)) {
    // Cut short before the log was renamed: the log is as it was.
    record.phase = Recorded::done;
    record.archive.clear();
    record_then(files, record);
    return false;
  }
  const std::string log = record.log_name;
  set_colour(screen, 12, 0);
  put_text(screen, "THE LAST TRIMMING OF " + log + " WAS CUT SHORT.  FINISHING IT.", Sep::newline);
  run_phases(t, record.phase == Recorded::splitting ? Phase::split : Phase::place, true);
  put_text(screen,
           "LOG.BAK HOLDS THE WHOLE OLD LOG, " +
               archive_name(first_line_of(files, kBackupName), log) + " ITS FIRST MONTH.",
           Sep::newline);
  put_text(screen, "THAT MONTH WAS ANALYSED BEFORE THE CUT; THE NEXT RUN TAKES THE NEXT ONE.",
           Sep::newline);
  return true;
}

}  // namespace pakstat
