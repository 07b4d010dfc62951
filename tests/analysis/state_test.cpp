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
  EXPECT_EQ(s.NUSERS, 5);  // so the report shows 0 users
  const char* names[] = {"", "TASKID#1", "SYSOP", "WAKEUP", "TASKID#4", ""};
  for (int slot = 0; slot <= 5; ++slot) {
    EXPECT_EQ(s.USER_S[slot], names[slot]) << slot;
    EXPECT_EQ(s.USER[slot][task_id], slot >= 1 && slot <= 4 ? slot : 0) << slot;
  }
  EXPECT_EQ(total(s.CONN) + total(s.FWDS) + total(s.PCCON) + total(s.PCTIM), 0);
  EXPECT_EQ(total(s.SIMCNT) + total(s.SIMTIM) + s.SIMCH + s.OFFMIN + s.OFFCNT, 0);
}

TEST(AnalysisState, InitialisingAgainForgetsEverythingDecoded) {
  Harness h;
  h.feed(link_line(3, 10, 15, '7', ' ', '2', "CONNECTED to 1:QX1A"));
  h.feed(link_line(3, 10, 16, '2', ' ', '3', "CONNECTED to 1:QY1AB"));
  init_analysis_state(h.state);
  EXPECT_EQ(h.state.NUSERS, 5);
  EXPECT_EQ(h.state.USER_S[6], "");
  EXPECT_EQ(h.state.USER[2][task_id], 2);
  EXPECT_EQ(total(h.state.CONN), 0);
  EXPECT_EQ(h.state.SIMCH, 0);
  // The lookups start over too: the second callsign now takes slot 6.
  h.feed(link_line(3, 11, 0, '8', ' ', '2', "CONNECTED to 1:QY1AB"));
  EXPECT_EQ(h.state.USER_S[6], "QY1AB");
  EXPECT_EQ(h.state.NUSERS, 6);
}

TEST(PortField, MapsThePortsToTheirScatteredFields) {
  const int fields[] = {0, 1, 10, 11, 12, 13, 22, 23};
  for (int p = 0; p < 8; ++p)
    EXPECT_EQ(port_field(p), fields[p]) << p;
  EXPECT_EQ(port_field(-1), -1);
  EXPECT_EQ(port_field(8), -1);
}

TEST(MinuteOfMonth, NeedsNoMidnightCase) {
  EXPECT_EQ(minute_of_month(3, 10, 15), 3 * 1440 + 615);
  EXPECT_EQ(minute_of_month(4, 0, 10) - minute_of_month(3, 23, 50), 20);
}

}  // namespace
}  // namespace pakstat
