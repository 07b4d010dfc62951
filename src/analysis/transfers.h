// File uploads and downloads by protocol.
#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace pakstat {

// Counts the transfer of kind xfer (1 "DB"/"db", 2 "ub"/"UB", 3 "D ", 4 "U ")
// for the user that holds the line's task, by the protocol the line names
// for kinds 1 and 2, or writes the line as an error.
void decode_file_transfer(LineContext& ctx, int xfer);

}  // namespace pakstat
