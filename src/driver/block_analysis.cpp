/*
 * Merges the errors held during a block's analysis with the quick commands whose task finds no
 * user, so that both are written in line order. It relies on the held errors being in that order
 * already. The progress counter is advanced before each error, as if the lines were only now being
 * read.
 */
#include "driver/block_analysis.h"

#include <climits>

#include "analysis/transfers.h"

namespace pakstat {

void write_held(const LineBlock& block, const HeldOutput& held, ErrorOutput& errors,
                ProgressCounter& counter, long& counter_due, CommandCounts& counts) {
  auto error = held.errors.begin();
  // The errors held of the lines before line `count`.
  auto write_errors_before = [&](long count) {
    for (; error != held.errors.end() && error->lines_read < count; ++error) {
      show_every_tenth(&counter, counter_due, error->lines_read);
      write_line_error(errors, *error);
    }
  };
  count_quick_commands(block.quick_commands().first(held.quick_commands), held.holders, counts,
                       [&](const QuickCommand& c) {
                         const long count = held.lines_before + c.line + 1;
                         write_errors_before(count);
                         show_every_tenth(&counter, counter_due, count);
                         const std::string_view line = block.line(block.lines()[c.line]);
                         if (c.transfer)
                           report_transfer_without_user(errors, c.task(), count, line);
                         else
                           report_command_without_user(errors, c.task(), count, line);
                       });
  // A limit above any line count, so the errors after the last quick command are written too.
  write_errors_before(LONG_MAX);
  show_every_tenth(&counter, counter_due, held.lines_read);
}

}  // namespace pakstat
