// The figures under the two time tables: connect-time totals and averages
// under the connects table, the message summary under the forwards table.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

// The figures of the connect-time totals, worked out afresh from the state;
// total_connects is the grand total of the connects table.
struct ConnectTotals {
  float minutes = 0;       // of every user slot
  float hours = 0;         // whole hours of them
  float rest_minutes = 0;  // the minutes after the hours
  float per_connect = 0;   // averages; 0 for a divisor of 0
  float per_user = 0;
  float users = 0;
};
ConnectTotals connect_totals(const AnalysisState& state, float total_connects);

// The figures of the message summary.
struct MessageSummary {
  float handled = 0;  // sent of every kind, and forwarded
  float untagged = 0;
  float private_ = 0;
  float bulletin = 0;
  float nts = 0;
  float killed = 0;
  float forwarded = 0;
};
MessageSummary message_summary(const AnalysisState& state);

// total_connects is the grand total of the connects table just written.
void print_connect_totals(Sink& sink, const AnalysisState& state, long lines_read,
                          float total_connects);

void print_message_summary(Sink& sink, const AnalysisState& state);

}  // namespace pakstat
