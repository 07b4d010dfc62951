// The figures under the two time tables: connect-time totals and averages
// under the connects table, the message summary under the forwards table.
#pragma once

#include "console/sink.h"
#include "month/month.h"

namespace pakstat {

void print_connect_totals(Sink& sink, const Month& month, const UserSums& sums);
void print_message_summary(Sink& sink, const MessageSummary& messages);

}  // namespace pakstat
