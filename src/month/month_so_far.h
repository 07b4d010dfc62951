// What the live view shows beside the month so far (the Month has that): the
// day of the last line read, who is on now and the channels in use now, all
// read from the open connections and the tables as reading left them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "month/month.h"

namespace pakstat {

// The figures of one day: what the month has added since it began.
struct DayFigures {
  int day = 0;  // of the last line read; 0 when it has none
  float connects = 0;
  float users = 0;  // who connected that day
  float connect_minutes = 0;
  float messages = 0;  // handled
  float forwards = 0;
  float files = 0;
  float off_line_minutes = 0;
  long line_errors = 0;
  std::array<float, 24> connects_by_hour{};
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

struct MonthSoFar {
  DayFigures today;
  std::vector<OnNow> on_now;  // in the user table's order
  float channels_now = 0;
  float channels_most = 0;  // the month's most in use at once
  long line_errors = 0;     // of the month
  std::optional<CollectedLineError> last_error;
};

// The month's totals as a day began, so that the day's figures are what has
// been added since. Marked before the day's first line is taken.
class DayStart {
 public:
  void mark(const AnalysisState& state, long line_errors);

 private:
  friend MonthSoFar month_so_far(const Month&, const AnalysisState&, const DayStart&,
                                 const ErrorOutput::Latest&);
  float connect_minutes_ = 0;
  float messages_ = 0;
  float files_ = 0;
  float off_line_minutes_ = 0;
  long line_errors_ = 0;
  std::array<float, UserTable::kLastSlot + 1> connects_{};  // of each user slot
};

MonthSoFar month_so_far(const Month& month, const AnalysisState& state, const DayStart& day_start,
                        const ErrorOutput::Latest& errors);

}  // namespace pakstat
