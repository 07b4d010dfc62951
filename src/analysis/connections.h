// Link events and the board's own stops and starts: connects, disconnects,
// link failures, END and BEGIN.
#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace pakstat {

void on_connect(LineContext& ctx);
void on_disconnect(LineContext& ctx);
void on_link_failure(LineContext& ctx);
void on_begin(LineContext& ctx);
void on_end(LineContext& ctx);

// Ends the open connection of slot x at the time, port and channel of line.
void close_connection(AnalysisState& state, int x, std::string_view line);

}  // namespace pakstat
