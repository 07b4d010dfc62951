// `pakstat --live` from start to end: its checks, the terminal, the view.
#pragma once

#include "driver/options.h"

namespace pakstat {

// The exit status: 0 when the operator left the view, 1 after a failure
// shown on the screen, 2 (with a one-line message on standard error) when
// there is no terminal to draw on or no log named.
int run_live_program(const RunOptions& options);

}  // namespace pakstat
