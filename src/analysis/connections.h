// Link events and the board's own stops and starts: connects, disconnects,
// link failures, END and BEGIN.
#pragma once

#include <string_view>

#include "analysis/line_columns.h"
#include "analysis/line_context.h"

namespace pakstat {

// Where and when a link event happened.
struct LinkEvent {
  LineTime time;
  float port;
  float channel;
};

void on_connect(LineContext& ctx);
void on_disconnect(LineContext& ctx);
void on_link_failure(LineContext& ctx);
void on_begin(LineContext& ctx);
void on_end(LineContext& ctx);

}  // namespace pakstat
