// One run: start-up, settings, reading the month, the report, trimming, end.
#pragma once

#include <string>

#include "analysis/state.h"
#include "console/failure.h"
#include "driver/month_reading.h"
#include "driver/options.h"
#include "driver/platform.h"

namespace pakstat {

// Shows a failure that ends the run, waits for a key, and gives the exit
// status of a failed run.
int show_failure(Screen& screen, Keyboard& keyboard, const RunFailure& failure);

// Runs the program; a failure that ends it is shown here and gives 1, a whole
// run gives 0.
int run_program(Platform& platform, const RunOptions& options = {});

}  // namespace pakstat
