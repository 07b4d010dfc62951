// The figures under the two time tables: connect-time totals and averages
// under the connects table, the message summary under the forwards table.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

// total_connects is the grand total of the connects table just written.
void print_connect_totals(Sink& sink, const AnalysisState& state, long lines_read,
                          float total_connects);

void print_message_summary(Sink& sink, const AnalysisState& state);

}  // namespace pakstat
