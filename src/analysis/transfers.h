// File uploads and downloads by protocol.
#pragma once

#include "analysis/line_context.h"

namespace pakstat {

// Counts the transfer of kind xfer (1 "DB"/"db", 2 "ub"/"UB", 3 "D ",
// 4 "U ") for the user that holds the line's task, or reports the line.
void decode_file_transfer(LineContext& ctx, int xfer);

}  // namespace pakstat
