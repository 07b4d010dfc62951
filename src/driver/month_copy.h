// Copying the analysed month out of LOG.BAK: its lines to the month archive,
// the rest to the new log under its temporary name.
#pragma once

#include "console/file_system.h"
#include "console/screen.h"
#include "driver/trimming_record.h"

namespace pakstat {

// Every tenth line is counted on the screen when `counting`. The archive is
// chosen and recorded before a byte is written to it; a copy cut short goes
// on after what the record says the archive held before. Returns the bytes
// of LOG.BAK copied.
long copy_month_out(Screen& screen, bool counting, FileSystem& files, TrimmingRecord& record);

}  // namespace pakstat
