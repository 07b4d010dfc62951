/*
 * Reads the monotonic clock for durations and local time for the date.
 */
#include "console/clock.h"

#include <time.h>

namespace pakstat {

double SteadyClock::seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

CalendarTime SteadyClock::now() {
  const time_t t = time(nullptr);
  tm local{};
  // On failure every field is 0, so month 0 marks it.
  if (localtime_r(&t, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace pakstat
