// The names of the board's directory that pakstat calls its own, and the
// check of a name given for the board's log: a plain name in the directory,
// none of those. The run and trimming take them from here.
#pragma once

#include <string>
#include <string_view>

namespace pakstat {

// The whole old log, after a trimming.
inline const char* const kBackupName = "LOG.BAK";
// What a trimming has done so far; it stays after the trimming.
inline const char* const kTrimmingRecord = "PAKSTAT.TRIM";
// Work files. A report or month archive takes its name from the log's first
// line ("PAKSTAT." or "LOG." and at most three characters), so these names
// have longer extensions: no log can name its report or archive like them.
inline const char* const kNewLogTemp = "PAKSTAT.NEWLOG";  // the new log, not yet in place
// A log the board began meanwhile, moved aside; more of them get a number.
inline const char* const kBoardLogAside = "PAKSTAT.BOARDLOG";

// "LOG." and characters 2-4 of the log's first line; "_" is added to a name
// that is one of the board's own files (LOG.BAK, the log, the settings).
std::string archive_name(std::string_view first_line, const std::string& log_name);

// The name, with "_" added as often as it takes to be none of those files.
std::string name_of_its_own(std::string name, const std::string& log_name);

// A month archive: "LOG." and three characters, "_" added to keep it off the
// board's own files, and ".n" for one moved aside under a new name.
bool is_archive_name(std::string_view name);

// A log the board began during a trimming, moved aside: PAKSTAT.BOARDLOG,
// PAKSTAT.BOARDLOG2, ...
bool is_board_log_aside(std::string_view name);

// Empty when the name may be the board's log; otherwise what the operator
// reads about it.
std::string bad_log_name(std::string_view name);

}  // namespace pakstat
