// The clock of tests and the fuzzer: it stands still until told to move.
#pragma once

#include "console/clock.h"

namespace pakstat {

class FixedClock : public Clock {
 public:
  explicit FixedClock(double start = 0, CalendarTime date = {2026, 12, 1, 9, 30})
      : now_(start), date_(date) {}
  double seconds() override { return now_; }
  CalendarTime now() override { return date_; }
  void advance(double s) { now_ += s; }

 private:
  double now_;
  CalendarTime date_;
};

}  // namespace pakstat
