/*
 * Checks the printed text of the connects and forwards tables against exact strings. Each test
 * sets hourly counters in a fresh state before it builds the month, since the print functions are
 * given only the month. The cases cover month lengths, numbers too wide for their cells and
 * counters that lie outside the table.
 */
#include "report/time_tables.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::lines_of;
using fixture::repeat;

TEST(TimeTables, DayRowsFollowTheMonthAndFebruaryTheLogsYear) {
  struct Case {
    DateFields dates;
    int rows;
    const char* hours_0_and_1;  // totals row cells of hours 0 and 1
    float total;
  };
  // Day 29 holds one connect at hour 0, day 31 seven at hour 1.
  const Case cases[] = {
      {{.year = 89, .month = 4}, 30, "  1  0", 1},  // day 31 is neither shown nor counted
      {{.year = 89, .month = 1}, 31, "  1  7", 8}, {{.year = 89, .month = 2}, 28, "  0  0", 0},
      {{.year = 88, .month = 2}, 29, "  1  0", 1}, {{.year = 0, .month = 2}, 29, "  1  0", 1},
      {{.year = 89, .month = 13}, 0, "  0  0", 0},  // header and totals row only
      {{.year = 89, .month = 0}, 0, "  0  0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "year " << c.dates.year << " month " << c.dates.month);
    auto state = fixture::fresh_state();
    state->connects[29][0] = 1;
    state->connects[31][1] = 7;
    const Month month = fixture::month_of(*state, fixture::month_input(c.dates));
    auto lines = lines_of(fixture::written([&](Sink& sink) { print_connects_table(sink, month); }));
    EXPECT_EQ(month.connects.total, c.total);
    // The fourth extra line is the totals row, so a 28-day February gives 32 lines and month 13
    // gives 4. The size has to hold before the lines are indexed below.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.rows + 4));  // title, blank, header
    // Hour cells are three wide and the total five, so four blanks are right only for the
    // one-digit totals used here.
    EXPECT_EQ(lines.back(), "  " + std::string(c.hours_0_and_1) + repeat("  0", 22) + "    " +
                                std::to_string(static_cast<int>(c.total)));
    if (c.rows > 0) {
      // Day 1 stands at index 3, which puts day 30 at index 32.
      EXPECT_EQ(lines[c.rows + 2].substr(0, 2), std::to_string(c.rows));
    }
  }
}

TEST(TimeTables, AnOverflowingCellPushesTheRestOfItsLineRight) {
  auto state = fixture::fresh_state();
  state->connects[1][0] = 1000;
  state->connects[1][2] = 4;
  state->connects[2][3] = 99999;
  state->connects[2][4] = 1;  // row total 100000
  const Month month = fixture::month_of(*state, fixture::month_input({.year = 89, .month = 6}));
  auto lines = lines_of(fixture::written([&](Sink& sink) { print_connects_table(sink, month); }));
  ASSERT_EQ(lines.size(), 34u);
  // 1000 needs more than three columns, so it prints in full behind a percent sign and moves the
  // rest two columns right.
  EXPECT_EQ(lines[3], " 1%1000  .  4" + repeat("  .", 21) + " 1004");
  EXPECT_EQ(lines[4], " 2  .  .  .%99999  1" + repeat("  .", 19) + "%100000");
  // A day without connects shows dots for its hours but 0 for its total.
  EXPECT_EQ(lines[5], " 3" + repeat("  .", 24) + "    0");
  // The totals row prints 0 where day rows print a dot; 1004 + 100000 gives 101004.
  EXPECT_EQ(lines[33], "  %1000  0  4%99999  1" + repeat("  0", 19) + "%101004");
}

TEST(TimeTables, ForwardsTableHasItsOwnLeadInAndTotals) {
  auto state = fixture::fresh_state();
  state->connects[1][0] = 9;  // the connects do not leak into the forwards
  state->forwards[2][23] = 3;
  state->forwards[2][24] = 5;  // hour 24 is never shown or counted
  state->forwards[0][3] = 5;
  const Month month = fixture::month_of(*state, fixture::month_input({.year = 89, .month = 11}));
  auto lines = lines_of(fixture::written([&](Sink& sink) { print_forwards_table(sink, month); }));
  // One line more than a 30-day connects table, for the blank line before the title.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(23, ' ') + "Forwards for Time of Day and Date");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[5], " 2" + repeat("  .", 23) + "  3" + "    3");
  // Neither the 5 of hour 24 nor the 5 of day 0 is counted, so both totals stay 3.
  EXPECT_EQ(lines[34], "  " + repeat("  0", 23) + "  3" + "    3");
}

}  // namespace
}  // namespace pakstat
