// What a trimming has done so far, kept in its marker file, so that a step
// repeated after a fault or a kill goes on from there rather than doing
// anything twice. After the trimming the marker stays, saying how much of
// each file the log was taken from is in the log: bytes the board adds
// later through a descriptor it kept are carried by the next run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace pakstat {

inline const char* const kTrimmingMarker = "PAKSTAT.TRIM";

// A file whose bytes belong in the log: LOG.BAK after the month was split
// from it, or a log moved aside. `copied` bytes of it are in the log.
struct LedgerSource {
  std::string name;
  long copied = 0;
  // Bytes came after it was first taken: the board may still write into it.
  bool grown = false;
  // Of the last bytes copied: a file put there since under the same name
  // (by hand, say) is not taken for the one copied.
  std::uint64_t mark = 0;
};

struct TrimmingLedger {
  enum class Phase { splitting, placing, done };

  std::string log_name;
  Phase phase = Phase::done;
  // While splitting: the month archive and its length before this month's
  // lines (some of the month may be there from an earlier trimming).
  std::string archive;
  long archive_before = 0;
  // The bytes of the new log, under its temporary name, already accounted.
  long new_log = 0;
  std::vector<LedgerSource> sources;
  // What in the marker read could not be understood; empty when nothing.
  std::string fault;

  LedgerSource* find(const std::string& name);
  void forget(const std::string& name);
};

// False when there is no marker.
bool read_ledger(FileSystem& files, TrimmingLedger& ledger);
// Put in place whole and durable before the step it records is taken.
void write_ledger(FileSystem& files, const TrimmingLedger& ledger);

}  // namespace pakstat
