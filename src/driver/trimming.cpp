#include "driver/trimming.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/failure.h"
#include "driver/board_files.h"
#include "driver/month_copy.h"
#include "driver/run.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

using Phase = TrimmingRecord::Phase;

// Rounds of moving aside a log the board keeps beginning anew before the
// new log is put in place; beyond them the next run goes on. Each waits a
// little longer for the board to settle.
constexpr int kMostRounds = 5;

// What the phases work on.
struct Trimming {
  Screen& screen;
  FileSystem& files;
  TrimmingRecord& record;
  bool counting;       // the lines of LOG.BAK are counted on the screen
  long backup_copied;  // the bytes of LOG.BAK the month and the new log were copied from
};

// Deletes an old LOG.BAK, and only when all of it is known to be elsewhere.
bool make_room_for_backup(Trimming& t) {
  FileSystem& files = t.files;
  TrimmingRecord& record = t.record;
  const long backup = size_of(files, kBackupName);
  if (backup < 0) return true;
  tab_to(t.screen, 20);
  put_text(t.screen, "LOG.BAK already exists.  Deleting old file.", Sep::newline);
  SourceFile* old = record.find(kBackupName);
  if (old && (backup < old->copied ||
              fingerprint_of(files, kBackupName, old->copied) != old->fingerprint)) {
    record.forget(kBackupName);
    old = nullptr;
  }
  const bool held = !nothing_holds(files, kBackupName);
  if (!old && held) {
    // Of no record, but written into: what is there now counts as in the
    // log, as it would were the file deleted; what comes later is carried.
    record.sources.push_back(
        {kBackupName, backup, false, fingerprint_of(files, kBackupName, backup)});
    old = &record.sources.back();
  }
  if (old && (held || backup > old->copied)) {
    // The board may write into it through a descriptor it kept: it stays,
    // under a name of ours, until no one holds it open.
    const std::string aside = free_aside_name(files, record);
    old->name = aside;
    record_then(files, record, [&] {
      check(files.rename_no_replace(kBackupName, aside), renaming(kBackupName, aside));
    });
  } else {
    record.forget(kBackupName);
    check(files.unlink(kBackupName), step_on("Deleting", kBackupName));
  }
  return true;
}

// Recorded after the old backup is gone, so a LOG.BAK found with the record
// is always the whole log of this trimming.
void record_split(Trimming& t) {
  t.record.phase = Phase::splitting;
  t.record.archive.clear();
  t.record.new_log = 0;
}

// The rename never replaces a file.
bool rename_log_to_backup(Trimming& t) {
  const std::string& log = t.record.log_name;
  int r = t.files.rename_no_replace(log, kBackupName);
  if (r < 0) {
    try {
      t.record.phase = Phase::done;
      record_then(t.files, t.record);
    } catch (const RunFailure&) {
      // The next run finds the log untouched all the same.
    }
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
  record.phase = Phase::placing;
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
  t.record.phase = Phase::done;
}

enum class Stage { make_room, rename_log, split, place, done, over };

// One phase of a trimming: what it records before it acts (none: its own
// steps record themselves), what it does (false: it stops there, the record
// saying where to go on), and the phase that follows.
struct StageRow {
  Stage stage;
  void (*records)(Trimming&);
  bool (*acts)(Trimming&);
  Stage next;
};

// A trimming runs the table from its top. A run that finds a trimming cut
// short runs it from the act of the recorded phase's row (what that row
// records is in the record already): SPLIT at split, PLACE at place.
constexpr StageRow kStages[] = {
    // stage            records first   acts                   then
    {Stage::make_room, nullptr, make_room_for_backup, Stage::rename_log},
    {Stage::rename_log, record_split, rename_log_to_backup, Stage::split},  // SPLIT
    {Stage::split, nullptr, split_backup, Stage::place},       // ARCHIVE, before a byte of it
    {Stage::place, record_place, place_new_log, Stage::done},  // PLACE, FROM LOG.BAK, NEWLOG
    {Stage::done, record_done, nullptr, Stage::over},          // DONE
};

// False when a phase stopped before the end.
bool run_stages(Trimming& t, Stage stage, bool recorded_already = false) {
  while (stage != Stage::over) {
    const StageRow& row = kStages[static_cast<int>(stage)];
    bool go_on = true;
    if (row.records && !recorded_already) {
      row.records(t);
      record_then(t.files, t.record, [&] { go_on = !row.acts || row.acts(t); });
    } else if (row.acts) {
      go_on = row.acts(t);
    }
    if (!go_on) return false;
    recorded_already = false;
    stage = row.next;
  }
  return true;
}

// Where the file system renames by a link and a removal, a rename cut short
// between the two leaves one file under both names: finished here, before
// the other name could be taken for a file of its own.
void finish_half_renames(FileSystem& files, TrimmingRecord& record) {
  auto finish = [&](const std::string& from, const std::string& to) {
    if (!exists(files, from) || !exists(files, to)) return;
    int r = files.rename_no_replace(from, to);
    if (r != -EEXIST) check(r, renaming(from, to));
  };
  const std::string& log = record.log_name;
  if (record.phase == Phase::splitting) finish(log, kBackupName);
  finish(kNewLogTemp, log);
  if (!record.sources.empty()) finish(log, record.sources.back().name);
}

// Every file trimming will touch is a regular file, or nothing is renamed.
void check_files_to_touch(FileSystem& files, const TrimmingRecord& record) {
  const std::string& log = record.log_name;
  if (size_of(files, log) < 0) check(-ENOENT, step_on("Trimming", log));
  for (const std::string& name : {std::string(kBackupName), std::string(kNewLogTemp),
                                  archive_name(first_line_of(files, log), log)})
    size_of(files, name);
  for (const SourceFile& s : record.sources)
    size_of(files, s.name);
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

// The record of the last trimming, checked, as this version writes it;
// false when there is none.
bool take_record(FileSystem& files, TrimmingRecord& record, const std::string& settings_log) {
  if (!read_record(files, record)) return false;
  check_record(files, record, settings_log);
  complete_earlier_record(files, record);
  return true;
}

// After a trimming that ended: what the board has added since to a file the
// log was taken from is carried into the log, and a file of ours that has
// been quiet since the last run, all of it in the log, is deleted.
void settle(Trimming& t) {
  FileSystem& files = t.files;
  TrimmingRecord& record = t.record;
  std::vector<std::string> grown;
  bool changed = false;
  for (auto it = record.sources.begin(); it != record.sources.end();) {
    long size = size_of(files, it->name);
    if (size < 0 || size < it->copied ||
        (it->copied > 0 && fingerprint_of(files, it->name, it->copied) != it->fingerprint)) {
      // Gone, or not the file copied: nothing of it to carry.
      it = record.sources.erase(it);
      changed = true;
    } else if (size > it->copied) {
      grown.push_back(it->name);
      ++it;
    } else if (it->name != kBackupName && nothing_holds(files, it->name)) {
      check(files.unlink(it->name), step_on("Deleting", it->name));
      it = record.sources.erase(it);
      changed = true;
    } else {
      // LOG.BAK stays until the next trimming; a file held open, until it
      // is no longer.
      ++it;
    }
  }
  if (grown.empty()) {
    if (changed) record_then(files, record);
    return;
  }
  record.phase = Phase::placing;
  record_then(files, record);
  if (!run_stages(t, Stage::place, true)) return;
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
  check_files_to_touch(files, record);
  Trimming t{screen, files, record, true, 0};
  run_stages(t, Stage::make_room);
}

bool finish_interrupted_trimming(Screen& screen, FileSystem& files) {
  TrimmingRecord record;
  if (!take_record(files, record, settings_log(files))) return false;
  Trimming t{screen, files, record, false, 0};
  if (record.phase == Phase::done) {
    settle(t);
    return false;
  }
  finish_half_renames(files, record);
  if (record.phase == Phase::splitting && !exists(files, kBackupName)) {
    // Cut short before the log was renamed: the log is as it was.
    record.phase = Phase::done;
    record.archive.clear();
    record_then(files, record);
    return false;
  }
  const std::string log = record.log_name;
  set_colour(screen, 12, 0);
  put_text(screen, "THE LAST TRIMMING OF " + log + " WAS CUT SHORT.  FINISHING IT.", Sep::newline);
  run_stages(t, record.phase == Phase::splitting ? Stage::split : Stage::place, true);
  put_text(screen,
           "LOG.BAK HOLDS THE WHOLE OLD LOG, " +
               archive_name(first_line_of(files, kBackupName), log) + " ITS FIRST MONTH.",
           Sep::newline);
  put_text(screen, "THAT MONTH WAS ANALYSED BEFORE THE CUT; THE NEXT RUN TAKES THE NEXT ONE.",
           Sep::newline);
  return true;
}

}  // namespace pakstat
