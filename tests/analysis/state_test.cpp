/*
 * Checks the values a new analysis state starts from, read through a Harness fed no lines, and
 * that minute counts can be subtracted across midnight.
 */
#include "analysis/state.h"

#include <gtest/gtest.h>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;
using testing::link_line;
using testing::total;

TEST(AnalysisState, StartsWithTheFourPseudoUsersAndNoRealOnes) {
  Harness h;
  const AnalysisState& s = h.state;
  EXPECT_EQ(s.users.last_slot(), 5);  // so the report shows 0 users
  // Slots 0 and 5 have an empty callsign and task 0; slots 1 to 4 hold the task of their own
  // number.
  const char* names[] = {"", "TASKID#1", "SYSOP", "WAKEUP", "TASKID#4", ""};
  for (int slot = 0; slot <= 5; ++slot) {
    EXPECT_EQ(s.users[slot].callsign(), names[slot]) << slot;
    EXPECT_EQ(s.users[slot].task(), slot >= 1 && slot <= 4 ? slot : 0) << slot;
  }
  EXPECT_EQ(total(s.connects) + total(s.forwards) + total(s.port_connects) + total(s.port_minutes),
            0);
  EXPECT_EQ(total(s.channels.connects) + total(s.channels.minutes) + s.channels.now +
                s.off_line.minutes + s.off_line.times,
            0);
}

TEST(MinuteOfMonth, NeedsNoMidnightCase) {
  EXPECT_EQ(minute_of_month(3, 10, 15), 3 * 1440 + 615);
  // 4 * 1440 + 10 = 5770, less 3 * 1440 + 1430 = 5750.
  EXPECT_EQ(minute_of_month(4, 0, 10) - minute_of_month(3, 23, 50), 20);
}

}  // namespace
}  // namespace pakstat
