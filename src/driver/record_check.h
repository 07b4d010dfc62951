// A trimming record is taken only once checked against the board's files,
// and one of the earlier version is completed as it meant.
#pragma once

#include <string>

#include "console/file_system.h"
#include "driver/trimming_record.h"

namespace pakstat {

inline const char* const kNotARecordOfThisBoard = "Not a record of this board's trimming";

// The record of the last trimming as this version writes it; false when
// there is none. A record that names a file the program would never have
// written for this board, or lengths the files do not have, is not acted
// on: it was made by hand or by someone else. It throws, naming what is
// wrong, before anything is changed.
bool take_record(FileSystem& files, TrimmingRecord& record, const std::string& settings_log);

}  // namespace pakstat
