// One run: start-up, settings, reading the month, the report, trimming, end.
#pragma once

#include <string>

#include "analysis/state.h"
#include "console/failure.h"
#include "driver/options.h"
#include "driver/platform.h"

namespace pakstat {

// What the run keeps about the month it reads.
struct RunState {
  long lines_read = 0;
  std::string first_line;
  std::string first_timestamp;
  std::string last_timestamp;
  std::string year_text;
  float first_month = 0;
  DateFields dates;
  double start_clock = 0;
};

// Shows a failure that ends the run, waits for a key, and gives the exit
// status of a failed run.
int show_failure(Screen& screen, Keyboard& keyboard, const RunFailure& failure);

// Runs the program; a failure that ends it is shown here and gives 1, a whole
// run gives 0.
int run_program(Platform& platform, const RunOptions& options = {});

}  // namespace pakstat
