/*
 * Compares the whole user statistics section, heading to form feed, with an expected list of
 * lines. One state holds two added users with chosen counters beside the initial slots, so filled,
 * empty and overflowing cells appear in the same table.
 */
#include "report/user_statistics.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::lines_of;
using fixture::repeat;

TEST(UserStatistics, EverySlotGetsARowInCallsignOrderWithDotsForEmptyCells) {
  auto state = fixture::fresh_state();
  int a = fixture::add_user(*state, "A1");
  int b = fixture::add_user(*state, "N0CALL123");
  state->users[a].connect_minutes = 1;
  state->users[a].messages.sent_untagged = 1;
  state->users[a].messages.sent_bulletin = 2;   // Msgs Sent adds the four kinds
  state->users[a].connects_by_port[6] = 10000;  // wider than its cell
  state->users[b].log_offs = -2;                // not 0, so printed
  state->users[b].messages.sent_private = 1;
  state->users[b].messages.sent_nts = -1;  // a sum of 0 shows the dot
  state->users[b].uploads.ascii = 4;       // transfers are not shown here
  // The task number has no column here, so the row of N0CALL123 must not show it.
  state->users.set_task(b, 7);

  const Month month = fixture::month_of(*state);
  auto lines = lines_of(fixture::written([&](Sink& sink) { print_user_statistics(sink, month); }));
  // Eight port cells of four columns and seven further cells of five follow the ten columns of the
  // callsign.
  const std::string empty_cells = repeat("   .", 8) + repeat("    .", 7);
  const std::vector<std::string> expected = {
      blanks(31) + "User's Statistics",
      blanks(31) + "------ ----------",
      "",
      "            /------Port Connection------\\   Con  Log Link Msgs Msgs Msgs Msgs",
      "            0   1   2   3   4   5   6   7  Time  Off Fail Kill Read Sent  Fwd",
      "           --- --- --- --- --- --- --- --- ----  ---  ---  ---  ---  ---  --- ",
      blanks(10) + empty_cells,
      "A1        " + repeat("   .", 6) + "%10000" + "   ." + "    1" + repeat("    .", 4) +
          "    3" + "    .",
      "N0CALL123 " + repeat("   .", 8) + "    ." + "   -2" + repeat("    .", 5),
      "SYSOP     " + empty_cells,
      "TASKID#1  " + empty_cells,
      "TASKID#4  " + empty_cells,
      "WAKEUP    " + empty_cells,
      "\f",
  };
  // The first data row has a blank name because the empty callsign sorts first. In the A1 row, 1 +
  // 2 gives 3 under Msgs Sent, and the six characters of %10000 push the later cells two columns
  // right.
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace pakstat
