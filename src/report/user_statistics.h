// The last sheet: one row of figures for every slot of the user table.
#pragma once

#include "console/sink.h"
#include "month/month.h"

namespace pakstat {

void print_user_statistics(Sink& sink, const Month& month);

}  // namespace pakstat
