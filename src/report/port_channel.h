// Connects and minutes per port and channel, and how often and how long
// 1 to 12 channels were in use at once.
#pragma once

#include "console/sink.h"
#include "month/month.h"

namespace pakstat {

void print_port_channel_activity(Sink& sink, const Month& month);

}  // namespace pakstat
