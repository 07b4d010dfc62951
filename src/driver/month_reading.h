// The road of every line of a month, the same for the monthly run and the
// live view: read, counted, checked against the line before it, tested for
// the following month, then handed to its handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "console/progress_counter.h"
#include "console/text_file.h"

namespace pakstat {

// What the run holds about the month it reads.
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

// The month of this first line, no line read yet (start_clock left as it is).
void start_month(RunState& run, std::string_view first_line);

// Told before the first line of each new day is handed to its handler.
class DayWatch {
 public:
  virtual ~DayWatch() = default;
  virtual void new_day(std::string_view line) = 0;
};

// Why the reading stopped.
enum class ReadingStop {
  end_of_log,       // no whole line left
  following_month,  // the line returned begins the month after
};

struct ReadingResult {
  ReadingStop stop = ReadingStop::end_of_log;
  std::string_view line;  // the following month's first line; valid until the log reads on
};

// What the reading goes through; the counter and the day watch may be null.
struct MonthReading {
  AnalysisState& state;
  RunState& run;
  ErrorOutput& errors;
  ProgressCounter* counter = nullptr;
  DayWatch* days = nullptr;
};

// Reads the lines of `log` into the month; `first`, when given, is taken
// before the log's next line.
ReadingResult read_lines(MonthReading& reading, LineReader& log,
                         std::optional<std::string_view> first = {});

}  // namespace pakstat
