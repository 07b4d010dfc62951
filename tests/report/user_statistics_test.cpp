#include "report/user_statistics.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::lines_of;
using fixture::repeat;

TEST(UserStatistics, EverySlotGetsARowWithDotsForEmptyCells) {
  auto state = fixture::fresh_state();
  int a = fixture::add_user(*state, "A1");
  int b = fixture::add_user(*state, "N0CALL123");
  state->USER[a][connect_minutes] = 1;
  state->USER[a][msgs_sent_s] = 1;
  state->USER[a][msgs_sent_sb] = 2;    // Msgs Sent adds the four kinds
  state->USER[a][conn_port6] = 10000;  // wider than its cell
  state->USER[b][log_offs] = -2;       // not 0, so printed
  state->USER[b][msgs_sent_sp] = 1;
  state->USER[b][msgs_sent_st] = -1;  // a sum of 0 shows the dot
  state->USER[b][up_ascii] = 4;       // transfers are not shown here
  state->USER[b][task_id] = 7;

  auto lines = lines_of(fixture::written([&](Sink& sink) { print_user_statistics(sink, *state); }));
  const std::string empty_cells = repeat("   .", 8) + repeat("    .", 7);
  const std::vector<std::string> expected = {
      blanks(31) + "User's Statistics",
      blanks(31) + "------ ----------",
      "",
      "            /------Port Connection------\\   Con  Log Link Msgs Msgs Msgs Msgs",
      "            0   1   2   3   4   5   6   7  Time  Off Fail Kill Read Sent  Fwd",
      "           --- --- --- --- --- --- --- --- ----  ---  ---  ---  ---  ---  --- ",
      "TASKID#1  " + empty_cells,
      "SYSOP     " + empty_cells,
      "WAKEUP    " + empty_cells,
      "TASKID#4  " + empty_cells,
      blanks(10) + empty_cells,
      "A1        " + repeat("   .", 6) + "%10000" + "   ." + "    1" + repeat("    .", 4) +
          "    3" + "    .",
      "N0CALL123 " + repeat("   .", 8) + "    ." + "   -2" + repeat("    .", 5),
      "\f",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace pakstat
