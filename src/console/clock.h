// The clock that times the run.
#pragma once

namespace pakstat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a clock that never goes backwards.
  virtual double seconds() = 0;
};

class SteadyClock : public Clock {
 public:
  double seconds() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(double start = 0) : now_(start) {}
  double seconds() override { return now_; }
  void advance(double s) { now_ += s; }

 private:
  double now_;
};

}  // namespace pakstat
