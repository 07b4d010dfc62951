/*
 * Checks the block of totals under the connects table and the summary of messages, line by line.
 * Each test sets figures in a fresh state, has month_of add them up, prints the month's sums to a
 * sink and splits the text into lines. Minutes and messages are added over reserved slots as well,
 * while the number of users, and with it the average per user, goes by the real ones.
 */
#include "report/connect_totals.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::lines_of;

// The colon stands in column 33 and the value starts in column 38. The label may have at most 28
// characters, or the count of blanks turns negative.
std::string totals_line(const std::string& label, const std::string& value) {
  return blanks(4) + label + blanks(28 - static_cast<int>(label.size())) + ":" + blanks(4) + value;
}

TEST(ConnectTotals, TimeAndAverages) {
  struct Case {
    float minutes;  // on one real user
    float connects;
    int users;
    const char* total_value;
    const char* tail;
    const char* per_connect;
    const char* per_user;
  };
  // 754 minutes are 12 * 60 + 34, and 754 / 60 connects = 12.57, shown as 12.6. Below zero the
  // hours round down while the minutes keep the sign of the remainder, so -5 gives -1 hours and -5
  // minutes. 100000 does not fit five characters and is printed whole behind a '%'.
  const Case cases[] = {
      {754, 60, 1, "  754", " 12 Hours, 34 Minutes )", " 12.6", "754.0"},
      {0, 0, 0, "    0", " 0 Hours, 0 Minutes )", "  0.0", "  0.0"},  // zero divisors
      {59, 1, 2, "   59", " 0 Hours, 59 Minutes )", " 59.0", " 29.5"},
      {1, 4, 4, "    1", " 0 Hours, 1 Minutes )", "  0.3", "  0.3"},  // .25 rounds up
      {-5, 1, 1, "   -5", "-1 Hours,-5 Minutes )", " -5.0", " -5.0"},
      {-60, 1, 1, "  -60", "-1 Hours, 0 Minutes )", "-60.0", "-60.0"},
      {100000, 1000, 200, "%100000", " 1666 Hours, 40 Minutes )", "100.0", "500.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    auto state = fixture::fresh_state();
    // The names differ, so that every turn takes a new slot.
    for (int u = 0; u < c.users; ++u)
      fixture::add_user(*state, std::string("U").append(std::to_string(u)));
    // Without users the last slot is 5, a reserved one, and the 0 minutes go there.
    state->users[state->users.last_slot()].connect_minutes = c.minutes;
    // Day 1 and hour 0 lie inside the table; a count outside it would not reach the total that the
    // average divides by.
    state->connects[1][0] = c.connects;  // the connects table's grand total
    const Month month = fixture::month_of(*state, fixture::month_input({.year = 89, .month = 1}));
    auto lines = lines_of(
        fixture::written([&](Sink& sink) { print_connect_totals(sink, month, month.sums); }));
    ASSERT_EQ(lines.size(), 10u);
    // The unit stays at column 46 after an overflowing value.
    std::string value = c.total_value;
    // "%100000" and one blank fill the same eight columns as a five-character value and three
    // blanks.
    std::string unit_gap = blanks(value.size() > 5 ? 1 : 3);
    EXPECT_EQ(lines[2],
              totals_line("Total System Connect Time", value) + unit_gap + "minutes (" + c.tail);
    EXPECT_EQ(lines[3], totals_line("Average Time per Connect", c.per_connect) + "   minutes");
    EXPECT_EQ(lines[4], totals_line("Average User Connect Time", c.per_user) + "   minutes");
    std::string users = std::to_string(c.users);
    EXPECT_EQ(lines[6], totals_line("Total Number of Users",
                                    blanks(5 - static_cast<int>(users.size())) + users));
  }
}

// Minutes add up to 10 + 20 + 30 = 60. Divided by 4 connects that is 15.0, but by users 60.0,
// since only WAKE1 counts as one. The 1000 minutes past the last slot must stay out.
TEST(ConnectTotals, SumsTheReservedSlotsButCountsOnlyRealUsers) {
  auto state = fixture::fresh_state();
  state->users[1].connect_minutes = 10;  // TASKID#1
  state->users[5].connect_minutes = 20;  // the empty callsign
  int user = fixture::add_user(*state, "WAKE1");
  state->users[user].connect_minutes = 30;
  state->users[user + 1].connect_minutes = 1000;  // a slot not taken
  state->off_line.minutes = 75;
  state->off_line.times = 3;
  state->connects[1][0] = 4;
  const Month month =
      fixture::month_of(*state, fixture::month_input({.year = 89, .month = 1}, 1234));
  auto lines = lines_of(
      fixture::written([&](Sink& sink) { print_connect_totals(sink, month, month.sums); }));
  // The records line has its own layout: three blanks and six characters end in the same column as
  // four blanks and five characters elsewhere.
  const std::vector<std::string> expected = {
      "",
      "",
      totals_line("Total System Connect Time", "   60") + "   minutes ( 1 Hours, 0 Minutes )",
      totals_line("Average Time per Connect", " 15.0") + "   minutes",
      totals_line("Average User Connect Time", " 60.0") + "   minutes",
      blanks(4) + "Total Log Records Read:" + blanks(5) + ":" + blanks(3) + "  1234",
      totals_line("Total Number of Users", "    1"),
      totals_line("System Off Line", "   75") + "   minutes",
      totals_line("System Off Line", "    3") + "   times",
      "\f",
  };
  EXPECT_EQ(lines, expected);
}

// The figures use different decimal places, so a kind left out or counted twice shows in the
// total: 11 + 20 + 4000 + 300 + 50000 = 54331. Killed and read messages are not part of it.
TEST(MessageSummary, SumsEverySlotAndCountsForwardsAsHandled) {
  auto state = fixture::fresh_state();
  state->users[2].messages.sent_untagged = 1;  // SYSOP
  int a = fixture::add_user(*state, "A");
  int b = fixture::add_user(*state, "B");
  state->users[a].messages.sent_untagged = 10;
  state->users[a].messages.sent_private = 20;
  state->users[b].messages.sent_nts = 300;
  state->users[b].messages.sent_bulletin = 4000;
  state->users[b].messages.forwarded = 50000;
  state->users[a].messages.killed = 7;
  state->users[a].messages.read = 900;  // shown only per user
  const Month month = fixture::month_of(*state);
  auto lines = lines_of(
      fixture::written([&](Sink& sink) { print_message_summary(sink, month.sums.messages); }));
  // Labels are padded to 30 here, not 28, which puts the colon two columns further right than in
  // totals_line.
  auto line = [](const std::string& label, const std::string& value) {
    return blanks(4) + label + blanks(30 - static_cast<int>(label.size())) + ":" + blanks(4) +
           value;
  };
  const std::vector<std::string> expected = {
      "",
      line("Total Messages Handled", "54331"),
      line("Untagged Messages Handled", "   11"),
      line("Private Messages Handled", "   20"),
      line("Bulletin Messages Handled", " 4000"),
      line("NTS Messages Handled", "  300"),
      line("Total Messages Killed", "    7"),
      line("Total Messages Forwarded", "50000"),
      "\f",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace pakstat
