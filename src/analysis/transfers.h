// File uploads and downloads by protocol.
#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace pakstat {

// The user field a transfer of kind xfer (1 "DB"/"db", 2 "ub"/"UB", 3 "D ",
// 4 "U ") counts, by the protocol the line names for kinds 1 and 2; -1 when
// it names none.
int transfer_counter(std::string_view line, int xfer);

// Counts the transfer for the user that holds the line's task, or reports
// the line; counter is its transfer_counter.
void count_file_transfer(LineContext& ctx, int xfer, int counter);

// The report of a transfer line whose task no user holds.
void report_transfer_without_user(ErrorOutput& out, int task, long lines_read,
                                  std::string_view line);

}  // namespace pakstat
