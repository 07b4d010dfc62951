// The live view: reads the log from its first line through the reading of
// every run, then follows it as the board writes, and shows the month so far
// until the operator leaves. It writes no file, prints nothing, changes
// nothing and takes no lock.
#pragma once

#include <string>

#include "console/clock.h"
#include "console/file_system.h"
#include "console/live_console.h"
#include "console/screen.h"

namespace pakstat {

struct LiveSetup {
  std::string board;     // what the top row names: the callsign, or the log
  std::string log_name;  // in the board's directory
};

// Until q, Esc or Ctrl-C. A log that cannot be read ends it with a failure;
// a log that goes away is waited for.
void run_live_view(Screen& screen, LiveConsole& console, FileSystem& files, Clock& clock,
                   const LiveSetup& setup);

// Least time between two drawings, in seconds.
inline constexpr double kLiveDrawInterval = 0.5;

}  // namespace pakstat
