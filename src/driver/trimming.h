// Taking the analysed month out of the log: the whole old log becomes
// "LOG.BAK", the month's lines go to the month archive, the rest is the new log.
//
// Nothing is lost at any point: from the rename on, LOG.BAK holds the whole
// old log. The new log is built under a temporary name and put in place only
// when complete, without replacing a log the board may have started meanwhile
// (its bytes go after the copied ones, as do those the board adds to LOG.BAK
// through a descriptor it holds). Every step is recorded in the trimming
// record before its effect is seen, so a trimming cut short (a fault, a kill,
// the power gone) is finished by the next run from where it stopped, copying
// nothing twice. An archive is added to or moved aside under a new name, never
// replaced.
#pragma once

#include <string>

#include "console/file_system.h"
#include "console/screen.h"
#include "driver/board_names.h"
#include "driver/trimming_record.h"

namespace pakstat {

void trim_log(Screen& screen, FileSystem& files, const std::string& log_name);

// Finishes a trimming that was cut short, telling the operator where the
// lines are, and gives true: the run then ends. Otherwise carries into the
// log what the board added to the files of the last trimming since, if
// anything, and gives false.
bool finish_interrupted_trimming(Screen& screen, FileSystem& files);

}  // namespace pakstat
