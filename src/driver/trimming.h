// Taking the analysed month out of the log: the whole old log becomes
// "LOG.BAK", the month's lines go to the month archive, the rest is the new log.
//
// Nothing is lost at any point: from the rename on, LOG.BAK holds the whole
// old log. The new log is built under a temporary name and put in place only
// when complete, without replacing a log the board may have started meanwhile
// (its bytes go after the copied ones, as do those the board adds to LOG.BAK
// through a descriptor it kept). Every step is recorded in the marker before
// its effect is seen, so a trimming cut short (a fault, a kill, the power
// gone) is finished by the next run from where it stopped, copying nothing
// twice. An archive is added to or kept under a new name, never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/screen.h"
#include "driver/trimming_ledger.h"

namespace pakstat {

inline const char* const kBackupName = "LOG.BAK";
// Work files. A report or month archive takes its name from the log's first
// line ("PAKSTAT." or "LOG." and at most three characters), so these names
// have longer extensions: no log can name its report or archive like them.
inline const char* const kNewLogTemp = "PAKSTAT.NEWLOG";  // the new log, not yet in place
// A log the board began meanwhile, moved aside; more of them get a number.
inline const char* const kBoardLogAside = "PAKSTAT.BOARDLOG";

inline const char* const kNotARecordOfThisBoard = "Not a record of this board's trimming";

// "LOG." and characters 2-4 of the log's first line; "_" is added to a name
// that is one of the board's own files (LOG.BAK, the log, the settings).
std::string archive_name(std::string_view first_line, const std::string& log_name);

// The name, with "_" added as often as it takes to be none of those files.
std::string name_of_its_own(std::string name, const std::string& log_name);

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name);

// Finishes a trimming that was cut short, telling the operator where the
// lines are, and gives true: the run then ends. Otherwise carries into the
// log what the board added to the files of the last trimming since, if
// anything, and gives false.
bool finish_interrupted_trimming(Screen& screen, FileSystem& files);

}  // namespace pakstat
