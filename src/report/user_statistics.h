// The last page: one row of figures for every slot of the user table.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

void print_user_statistics(Sink& sink, const AnalysisState& state);

}  // namespace pakstat
