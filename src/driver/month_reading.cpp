#include "driver/month_reading.h"

#include "analysis/dispatch.h"
#include "driver/month_test.h"
#include "driver/timestamp.h"

namespace pakstat {

void start_month(RunState& run, std::string_view first) {
  run.first_line = std::string(first);
  run.first_timestamp = std::string(first.substr(0, 11));
  run.last_timestamp = run.first_timestamp;
  run.first_month = field_value(first, 3, 4);
  run.lines_read = 0;
  run.year_text = std::string(first.substr(0, 2));
  run.dates =
      DateFields{field_value(first, 1, 2), field_value(first, 3, 4), field_value(first, 5, 6),
                 field_value(first, 8, 9), field_value(first, 10, 11)};
}

ReadingResult read_lines(MonthReading& reading, LineReader& log,
                         std::optional<std::string_view> first) {
  RunState& run = reading.run;
  ErrorOutput& errors = reading.errors;
  LineContext ctx{reading.state, run.dates, errors, run.lines_read, {}};
  Timestamp last(run.last_timestamp);
  const float first_month = run.first_month;
  // Only a live counter is told of each tenth line: asking on every line
  // whether it is one would cost more than the rest of the line's reading.
  // Any other follows the count of lines read in the run.
  ProgressCounter* const counter = reading.counter;
  ProgressCounter* const live_counter = counter && counter->live() ? counter : nullptr;
  if (counter && !live_counter) counter->follow(&run.lines_read);
  DayWatch* const days = reading.days;
  long lines_read = run.lines_read;
  long counter_due = (lines_read / 10 + 1) * 10;
  ReadingResult result;
  // The line in ctx.line; false when the reading stops at it. The reader
  // writes each line there itself: a copy of it would cost a stall of the
  // processor on every line.
  auto take = [&]() __attribute__((always_inline)) {
    const std::string_view line(ctx.line.data(), ctx.line.size());
    ctx.lines_read = run.lines_read = ++lines_read;
    if (live_counter) [[unlikely]]
      show_every_tenth(live_counter, counter_due, lines_read);
    // A line with the timestamp of the line before is in order and of the
    // same month.
    if (!last.same(line)) {
      count_pending_forwards(ctx, last.view());
      if (last.after(line))
        write_line_error(errors, "TIMING ERROR IN LINE", 9, 0, lines_read, line);
      if (begins_following_month(first_month, line)) {
        result = {ReadingStop::following_month, line};
        return false;
      }
      if (days && last.view().substr(0, 6) != line.substr(0, 6)) days->new_day(line);
      last.assign(line);
    }
    dispatch_line(ctx);
    return true;
  };
  if (first) ctx.line = *first;
  if (!first || take())
    while (log.next_line(ctx.line))
      if (!take()) break;
  count_pending_forwards(ctx, last.view());
  run.last_timestamp = std::string(last.view());
  return result;
}

}  // namespace pakstat
