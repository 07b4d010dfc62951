// The connects and forwards tables: one row per day of the month, one column
// per hour, with day, hour and grand totals.
#pragma once

#include "console/sink.h"
#include "month/month.h"

namespace pakstat {

void print_connects_table(Sink& sink, const Month& month);
void print_forwards_table(Sink& sink, const Month& month);

}  // namespace pakstat
