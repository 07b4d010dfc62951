// Taking the analysed month out of the log: the whole old log becomes
// "LOG.BAK", the month's lines go to the month archive, the rest is the new log.
//
// Nothing is lost at any point: from the rename on, LOG.BAK holds the whole
// old log. The new log is built under a temporary name and put in place only
// when complete, without replacing a log the board may have started meanwhile
// (its lines are kept after the copied ones). A trimming cut short (the
// process killed, the power gone) leaves a marker, and the next run finishes
// it from LOG.BAK before anything else.
#pragma once

#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/screen.h"

namespace pakstat {

inline const char* const kBackupName = "LOG.BAK";
inline const char* const kTrimmingMarker = "PAKSTAT.TRM";  // trimming under way: log name
inline const char* const kNewLogTemp = "PAKSTAT.NEW";      // the new log, not yet in place
inline const char* const kBoardLogAside = "PAKSTAT.OLD";   // a log the board began meanwhile

// "LOG." and characters 2-4 of the log's first line.
std::string archive_name(std::string_view first_line);

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name);

// Finishes a trimming that was cut short, telling the operator where the
// lines are. Does nothing when none was.
void finish_interrupted_trimming(Screen& screen, FileSystem& files);

}  // namespace pakstat
