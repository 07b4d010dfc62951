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

// What the bytes of a connect, disconnect or link failure line tell: where
// and when, and a connect's callsign (a view into the line). Found ahead of
// the state the line changes, or by its handler.
struct LinkLine {
  LinkEvent event;
  std::string_view call;
};
LinkLine connect_line(std::string_view line);
LinkLine disconnect_line(std::string_view line);
LinkLine link_failure_line(std::string_view line);

// Each takes its link line when it was found ahead.
void on_connect(LineContext& ctx, const LinkLine* ahead = nullptr);
void on_disconnect(LineContext& ctx, const LinkLine* ahead = nullptr);
void on_link_failure(LineContext& ctx, const LinkLine* ahead = nullptr);
void on_begin(LineContext& ctx);
void on_end(LineContext& ctx);

}  // namespace pakstat
