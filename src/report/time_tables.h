// The connects and forwards tables: one row per day of the month, one column
// per hour, with row, hour and grand totals.
#pragma once

#include "analysis/state.h"
#include "console/sink.h"

namespace pakstat {

// Days of the month held in the date fields; February has 29 in years
// divisible by 4. A month outside 1-12 has none.
int days_in_month(const DateFields& dates);

// Returns the grand total: the month's number of connects.
float print_connects_table(Sink& sink, const DateFields& dates, AnalysisState& state);

void print_forwards_table(Sink& sink, const DateFields& dates, AnalysisState& state);

}  // namespace pakstat
