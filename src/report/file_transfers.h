// Transfers per user by direction and protocol, with column and grand totals.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

// Fills XFTOT afresh: 1-8 the column totals, 9 the grand total.
void print_file_transfers(Sink& sink, AnalysisState& state);

}  // namespace pakstat
