// Connects and minutes per port and channel, and how often and how long
// 1 to 12 channels were in use at once.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

void print_port_channel_activity(Sink& sink, const AnalysisState& state);

}  // namespace pakstat
