// Transfers per user by direction and protocol, with column and grand totals.
#pragma once

#include "console/sink.h"
#include "month/month.h"

namespace pakstat {

void print_file_transfers(Sink& sink, const Month& month);

}  // namespace pakstat
