#include "driver/record_check.h"

#include <algorithm>

#include "console/failure.h"
#include "driver/board_files.h"
#include "driver/board_names.h"

namespace pakstat {
namespace {

// Every file the record names must be one trimming may change.
void check_record(FileSystem& files, const TrimmingRecord& record,
                  const std::string& settings_log) {
  auto wrong = [](const std::string& what) {
    throw RunFailure(kNotARecordOfThisBoard, what, step_on("Reading", kTrimmingRecord));
  };
  if (!record.fault.empty()) wrong(record.fault);
  const std::string& log = record.log_name;
  if (!bad_log_name(log).empty()) wrong("the log it names is not the board's: " + log);
  // The settings may since name another log; a trimming under way is of this one.
  if (record.phase != TrimmingRecord::Phase::done && !settings_log.empty() && log != settings_log)
    wrong("it trims " + log + ", the settings' log is " + settings_log);
  for (const SourceFile& s : record.sources) {
    if (s.name != kBackupName && !is_board_log_aside(s.name))
      wrong("FROM names a file not of a trimming: " + s.name);
    if (s.copied < 0) wrong("FROM " + s.name + " has a length below 0");
    size_of(files, s.name);
  }
  if (record.new_log > size_of(files, kNewLogTemp) && size_of(files, kNewLogTemp) >= 0)
    wrong("NEWLOG is longer than " + std::string(kNewLogTemp));
  if (record.new_log < 0) wrong("NEWLOG has a length below 0");
  if (record.archive.empty()) return;
  if (record.phase != TrimmingRecord::Phase::splitting)
    wrong("ARCHIVE is recorded outside the SPLIT phase");
  if (!is_archive_name(record.archive)) wrong("ARCHIVE names no archive: " + record.archive);
  if (size_of(files, kBackupName) >= 0 &&
      record.archive != archive_name(first_line_of(files, kBackupName), log))
    wrong("ARCHIVE is not the archive of the month in " + std::string(kBackupName) + ": " +
          record.archive);
  const long archive = size_of(files, record.archive);
  if (record.archive_before < 0 || record.archive_before > std::max(archive, 0L))
    wrong("ARCHIVE " + record.archive + " is recorded longer than it is");
}

// The earlier version recorded the log and the phase alone: the new log, if
// any, was whole, and a log the board began was moved aside under the
// first name.
void complete_earlier_record(FileSystem& files, TrimmingRecord& record) {
  if (!record.earlier_version || record.phase != TrimmingRecord::Phase::placing) return;
  record.new_log = std::max(size_of(files, kNewLogTemp), 0L);
  if (exists(files, kBoardLogAside)) record.sources.push_back({kBoardLogAside, 0});
}

}  // namespace

bool take_record(FileSystem& files, TrimmingRecord& record, const std::string& settings_log) {
  if (!read_record(files, record)) return false;
  check_record(files, record, settings_log);
  complete_earlier_record(files, record);
  return true;
}

}  // namespace pakstat
