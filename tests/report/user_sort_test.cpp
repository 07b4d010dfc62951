/*
 * Tests the callsign comparison first and then the in-place sort that relies on such an order. The
 * sort is checked for the notice it draws, for agreement with std::sort on generated tables, and
 * for a small table written out by hand. Callsigns and user records live in parallel arrays
 * indexed by slot from 1, so the tests check that both move together.
 */
#include "report/user_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "report_fixture.h"

namespace pakstat {
namespace {

// The 0x7f and 0x80 pair would come out reversed if bytes were compared as signed chars. Each pair
// is tried both ways and equal callsigns must give false, since std::sort below needs a strict
// order.
TEST(CallsignOrder, ComparesUnsignedBytesWithPrefixesFirst) {
  const std::pair<std::string, std::string> ordered[] = {
      {"", "A"},
      {"SYSOP", "TASKID#1"},
      {"TASKID#1", "TASKID#4"},
      {"TASKID#4", "WAKE1"},
      {"WAKE1", "WAKEUP"},
      {"9Z", "A"},
      {"Z", "a"},
      {"AB", "ABC"},
      {"\x7f", "\x80"},
      {"K\x01", "K\xff"},
  };
  for (const auto& [first, second] : ordered) {
    EXPECT_TRUE(callsign_before(first, second)) << first << " " << second;
    EXPECT_FALSE(callsign_before(second, first)) << first << " " << second;
  }
  EXPECT_FALSE(callsign_before("WAKE1", "WAKE1"));
}

TEST(SortUsers, ShowsTheNoticeAndLeavesTheCursorBetweenItsLines) {
  Screen screen;
  move_cursor(screen, 5, 1);
  auto state = fixture::fresh_state();
  sort_users(*state, screen);

  EXPECT_EQ(screen.row_text(6), std::string(31, ' ') + "SORTING USER DATA" + std::string(32, ' '));
  EXPECT_EQ(screen.row_text(7), std::string(80, ' '));
  EXPECT_EQ(screen.row_text(8), std::string(34, ' ') + "Please Wait!" + std::string(34, ' '));
  // The 17 letters after 31 blanks fill columns 32 to 48.
  for (int column = 32; column <= 48; ++column)
    EXPECT_EQ(screen.cell(6, column), (Cell{screen.cell(6, column).ch, 12, 0})) << column;
  for (int column = 35; column <= 45; ++column)
    EXPECT_EQ(screen.cell(8, column).fg, 10) << column;
  // Blinking adds 16 to the colour, so light red 12 becomes 28. Only the exclamation mark has it,
  // and it remains the current colour afterwards.
  EXPECT_EQ(screen.cell(8, 46).fg, 28);  // blinking light red
  EXPECT_EQ(screen.row(), 7);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.fg(), 28);
  EXPECT_EQ(screen.bg(), 0);
}

// A record whose every field tells which callsign it belongs to.
UserRecord tagged(int tag) {
  // Slot 7 gets 700, 701, 702 and so on, so a field left behind by a move differs from the
  // expected one by at least 100.
  UserRecord r;
  for (int f = 0; f < kUserFields; ++f)
    r[f] = static_cast<float>(tag * 100 + f);
  return r;
}

TEST(SortUsers, MatchesAReferenceSortAndMovesWholeRecords) {
  // The fixed seed gives the same callsigns on every run, so a failure can be repeated.
  std::mt19937 random(1989);
  // Starts at 5 because a fresh state already fills that many slots.
  for (int nusers = 5; nusers < kUserSlots; nusers += 1) {
    SCOPED_TRACE(nusers);
    auto state = fixture::fresh_state();
    std::vector<std::string> callsigns;
    state->NUSERS = nusers;
    for (int u = 1; u <= nusers; ++u) {
      std::string call;
      if (u <= 5) {
        // The first five slots keep their initial callsigns, the empty one included, but their
        // records are tagged like the others.
        call = state->USER_S[u];
      } else {
        // Few distinct bytes (high ones included) give shared prefixes; the
        // slot number in three digits at the end keeps every callsign unique.
        const char bytes[] = {'A', 'a', '1', ' ', '\x80', '\xff'};
        int length = static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i)
          call.push_back(bytes[random() % sizeof bytes]);
        // Slot 7 turns into 1007 and then 007, which keeps the leading zeros.
        call += std::to_string(1000 + u).substr(1);
      }
      state->USER_S[u] = call;
      state->USER[u] = tagged(u);
      callsigns.push_back(call);
    }
    // Taken before the sort, as it is the only record of which slot each callsign came from.
    std::vector<std::string> before(state->USER_S.begin() + 1, state->USER_S.begin() + nusers + 1);

    Screen screen;
    sort_users(*state, screen);

    // The reference uses the same comparison, so this test judges the sorting and leaves the order
    // itself to the CallsignOrder test.
    std::sort(callsigns.begin(), callsigns.end(),
              [](const std::string& a, const std::string& b) { return callsign_before(a, b); });
    for (int u = 1; u <= nusers; ++u) {
      ASSERT_EQ(state->USER_S[u], callsigns[u - 1]) << u;
      // Callsigns are unique, so the first match is the right one; the added 1 turns a vector
      // index into a slot.
      int origin = static_cast<int>(std::find(before.begin(), before.end(), state->USER_S[u]) -
                                    before.begin()) +
                   1;
      ASSERT_EQ(state->USER[u], tagged(origin)) << u;
    }
    EXPECT_EQ(state->NUSERS, nusers);
    EXPECT_EQ(state->USER_S[nusers + 1], "");  // slots past NUSERS stay
  }
}

TEST(SortUsers, PutsTheEmptyCallsignFirstAndSortsThePseudoUsersIn) {
  auto state = fixture::fresh_state();
  for (const char* call : {"WAKE1", "qx9lo", "QA1A", "TASKID#2", "SYSOP1"})
    fixture::add_user(*state, call);
  Screen screen;
  sort_users(*state, screen);
  // Lowercase q has a higher byte value than W, so qx9lo comes last.
  const std::vector<std::string> expected = {"",         "QA1A",     "SYSOP", "SYSOP1", "TASKID#1",
                                             "TASKID#2", "TASKID#4", "WAKE1", "WAKEUP", "qx9lo"};
  std::vector<std::string> sorted(state->USER_S.begin() + 1, state->USER_S.begin() + 11);
  EXPECT_EQ(sorted, expected);
  // The pseudo-users' tasks move with them.
  EXPECT_EQ(state->USER[3][task_id], 2);
  EXPECT_EQ(state->USER[5][task_id], 1);
  EXPECT_EQ(state->USER[7][task_id], 4);

  // Sorting a sorted table changes nothing.
  auto once = *state;
  // The sort works in place, hence the copy to compare with.
  sort_users(*state, screen);
  EXPECT_EQ(state->USER_S, once.USER_S);
  EXPECT_EQ(state->USER, once.USER);
}

}  // namespace
}  // namespace pakstat
