// The trimming record (PAKSTAT.TRIM): what a trimming has done so far, so
// that a step taken again after a fault or a kill goes on from there rather
// than doing anything twice. After the trimming the record stays, saying how
// much of each file the log was taken from is in the log: bytes the board
// adds later through a descriptor it holds are carried by the next run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "driver/board_names.h"

namespace pakstat {

// The name the tests have long known the record by.
inline const char* const kTrimmingMarker = kTrimmingRecord;

// A file's fingerprint: of its 256 bytes before a length copied from it, so
// that a file put there since under the same name (by hand, say) is not
// taken for the one copied.
using Fingerprint = std::uint64_t;

// A file whose bytes belong in the log: LOG.BAK after the month was split
// from it, or a log moved aside. `copied` bytes of it are in the log.
struct SourceFile {
  std::string name;
  long copied = 0;
  // Bytes came after it was first taken: the board may still write into it.
  bool grown = false;
  Fingerprint fingerprint = 0;
};

struct TrimmingRecord {
  enum class Phase { splitting, placing, done };

  std::string log_name;
  Phase phase = Phase::done;
  // While splitting: the month archive and its length before this month's
  // lines (some of the month may be there from an earlier trimming).
  std::string archive;
  long archive_before = 0;
  // The bytes of the new log, under its temporary name, already accounted.
  long new_log = 0;
  std::vector<SourceFile> sources;
  // Written by an earlier version, which recorded the log and the phase alone.
  bool earlier_version = false;
  // What in the record read could not be understood; empty when nothing.
  std::string fault;

  SourceFile* find(const std::string& name);
  void forget(const std::string& name);
};

// False when there is no record.
bool read_record(FileSystem& files, TrimmingRecord& record);

// Every step of a trimming goes through here: the record is written as a draft,
// synced, put in place and its directory synced, and only then is the step
// taken. Without a step, it records what is done.
void record_then(FileSystem& files, const TrimmingRecord& record,
                 const std::function<void()>& step = {});

}  // namespace pakstat
