// The figures of the live view, from the analysis state as it stands while
// the month is still being read: the month so far (as the report would give
// it now), the day of the last line read, and who is on now. The one place
// the view's figures are worked out; the screen only writes them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "month/month.h"

namespace pakstat {

// The totals of the month so far, or of one day of it.
struct PeriodFigures {
  float connects = 0;
  float users = 0;
  float connect_minutes = 0;  // of connections closed
  float messages = 0;         // handled, as the report counts them
  float forwards = 0;
  float files = 0;
  float off_line_minutes = 0;
  long line_errors = 0;
};

// A user with a connection open at the last line read.
struct OnNow {
  std::string callsign;  // the log's bytes
  float port = 0;
  float channel = 0;
  float hour = 0;  // when the connection came in
  float minute = 0;
  float minutes = 0;  // up to the last line read
};

struct UserTime {
  std::string callsign;
  float minutes = 0;
};

struct LiveFigures {
  std::string month_heading;  // "December 2026"
  std::string last_timestamp;
  long lines_read = 0;
  int day = 0;  // of the last line read
  PeriodFigures today;
  PeriodFigures month;
  std::array<float, 24> today_by_hour{};
  std::array<float, 24> month_by_hour{};
  std::vector<OnNow> on_now;  // in the user table's order
  float channels_now = 0;
  float channels_most = 0;        // the month's most in use at once
  std::vector<UserTime> leaders;  // most connect time, at most five
  std::optional<RecordedLineError> last_error;
};

// The month's totals as a day began, so that the day's figures are what has
// been added since. Marked before the day's first line is taken.
class DayStart {
 public:
  void mark(const AnalysisState& state, long line_errors);

  PeriodFigures totals;
  std::array<float, UserTable::kLastSlot + 1> connects{};  // of each user slot
};

// The user's connects on every port.
float user_connects(const User& user);

LiveFigures live_figures(const MonthInput& input, const AnalysisState& state,
                         const DayStart& day_start, const ErrorOutput::Latest& errors);

}  // namespace pakstat
