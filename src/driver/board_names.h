// The names of the board's directory that pakstat calls its own, and the
// check of a name given for the board's log: a plain name in the directory,
// none of those.
#pragma once

#include <string>
#include <string_view>

namespace pakstat {

// A month archive: "LOG." and three characters, "_" added to keep it off the
// board's own files, and ".n" for one kept under a new name.
bool is_archive_name(std::string_view name);

// A log the board began during a trimming, moved aside: PAKSTAT.BOARDLOG,
// PAKSTAT.BOARDLOG2, ...
bool is_board_log_aside(std::string_view name);

// Empty when the name may be the board's log; otherwise what the operator
// reads about it.
std::string bad_log_name(std::string_view name);

}  // namespace pakstat
