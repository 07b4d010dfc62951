// The clocks of the run: one that times it, and the calendar's date and time
// that the month's page is stamped with.
#pragma once

namespace pakstat {

// A date and time on the calendar, in the machine's time zone.
struct CalendarTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a clock that never goes backwards.
  virtual double seconds() = 0;
  // Now, on the calendar.
  virtual CalendarTime now() = 0;
};

class SteadyClock : public Clock {
 public:
  double seconds() override;
  CalendarTime now() override;
};

}  // namespace pakstat
