// Taking the analysed month out of the log: the whole old log becomes
// "LOG.BAK", the month's lines go to the month archive, the rest is the new log.
#pragma once

#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/screen.h"

namespace pakstat {

inline const char* const kBackupName = "LOG.BAK";

// "LOG." and characters 2-4 of the log's first line.
std::string archive_name(std::string_view first_line);

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name);

}  // namespace pakstat
