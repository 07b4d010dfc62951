/*
 * Checks that callsigns compare byte by byte and that build_month lists the users in that order
 * with their whole records. The tests fill a user table, let build_month turn it into rows, and
 * compare those rows with a separate std::sort or a list written by hand. In the larger test tag
 * first fills a user with numbers made from its slot, and tagged looks for them after the sort, so
 * a callsign that moved without its figures is noticed.
 */
#include "month/user_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/state.h"

namespace pakstat {
namespace {

// Pairs stand in their right order and are tried both ways. Equal callsigns must give false, since
// std::sort below is handed the same comparison and needs a strict order.
TEST(CallsignOrder, ComparesUnsignedBytesWithPrefixesFirst) {
  // The pair with \x7f and \x80 fails if chars are compared as signed, because \x80 would then be
  // -128 and come first.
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

// Every figure of the user tells which slot it came from.
void tag(User& user, int slot) {
  // Slots lie 100 apart and the offsets end at 27, so no two slots share a figure: slot 6 holds
  // 600 to 627 and slot 7 starts at 700. Floats hold these whole numbers exactly, which lets
  // tagged compare with ==.
  const float t = static_cast<float>(slot * 100);
  for (std::size_t p = 0; p < user.connects_by_port.size(); ++p)
    user.connects_by_port[p] = t + static_cast<float>(p);
  user.connect_minutes = t + 10;
  user.log_offs = t + 11;
  user.link_failures = t + 12;
  // Braces fill the members in declaration order. The checks in tagged rely on read being the
  // first here and forwarded the last.
  user.messages = {t + 13, t + 14, t + 15, t + 16, t + 17, t + 18, t + 19};
  user.uploads = {t + 20, t + 21, t + 22, t + 23};
  user.downloads = {t + 24, t + 25, t + 26, t + 27};
}

bool tagged(const User& user, int slot) {
  // The expected record serves for the port array alone. Of the messages and transfers the first
  // and last members are compared, enough to tell whose group it is.
  User expected;
  tag(expected, slot);
  const float t = static_cast<float>(slot * 100);
  return user.connects_by_port == expected.connects_by_port && user.connect_minutes == t + 10 &&
         user.log_offs == t + 11 && user.link_failures == t + 12 && user.messages.read == t + 13 &&
         user.messages.forwarded == t + 19 && user.uploads.ascii == t + 20 &&
         user.uploads.yapp == t + 23 && user.downloads.ascii == t + 24 &&
         user.downloads.yapp == t + 27;
}

TEST(UsersInReportOrder, MatchAReferenceSortAndCarryTheirWholeRecords) {
  // The fixed seed gives the same callsigns on each run, so a failure at some table size can be
  // repeated.
  std::mt19937 random(1989);
  // Slots 1 to 5 are filled in a new state, so the first round sorts the reserved users alone.
  for (int last = 5; last <= UserTable::kLastSlot; ++last) {
    SCOPED_TRACE(last);
    auto state = std::make_unique<AnalysisState>();
    std::vector<std::string> callsigns;
    for (int slot = 1; slot <= last; ++slot) {
      if (slot > 5) {
        // Few distinct bytes (high ones included) give shared prefixes; the
        // slot number in three digits at the end keeps every callsign unique.
        const char bytes[] = {'A', 'a', '1', ' ', '\x80', '\xff'};
        std::string call;
        int length = static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i)
          call.push_back(bytes[random() % sizeof bytes]);
        // Slot 12 gives 1012 and so "012"; adding 1000 keeps the leading zeros.
        call += std::to_string(1000 + slot).substr(1);
        // The tag below is made from the loop's slot, so the callsign must really have landed
        // there.
        ASSERT_EQ(state->users.find_or_add(call), slot);
      }
      tag(state->users[slot], slot);
      callsigns.push_back(state->users[slot].callsign());
    }
    // Copied before the sort, because a callsign's place in this list, plus one, is the slot it
    // came from.
    const std::vector<std::string> in_table_order = callsigns;

    const Month month = build_month({}, *state);

    // No two callsigns are equal, so there is just one right order and an unstable sort will do.
    std::sort(callsigns.begin(), callsigns.end(),
              [](const std::string& a, const std::string& b) { return callsign_before(a, b); });
    ASSERT_EQ(month.users_rows.size(), callsigns.size());
    for (std::size_t i = 0; i < callsigns.size(); ++i) {
      const User& user = month.users_rows[i].user;
      ASSERT_EQ(user.callsign(), callsigns[i]) << i;
      const int origin = static_cast<int>(std::find(in_table_order.begin(), in_table_order.end(),
                                                    user.callsign()) -
                                          in_table_order.begin()) +
                         1;
      ASSERT_TRUE(tagged(user, origin)) << i;
    }
    // The table itself keeps its order.
    for (int slot = 1; slot <= last; ++slot)
      ASSERT_EQ(state->users[slot].callsign(), in_table_order[slot - 1]);
  }
}

TEST(UsersInReportOrder, PutTheEmptyCallsignFirstAndSortThePseudoUsersIn) {
  auto state = std::make_unique<AnalysisState>();
  for (const char* call : {"WAKE1", "qx9lo", "QA1A", "TASKID#2", "SYSOP1"})
    state->users.find_or_add(call);
  Month month = build_month({}, *state);
  // "SYSOP" precedes "SYSOP1" as its prefix, "WAKE1" precedes "WAKEUP" because '1' is below 'U',
  // and the small 'q' comes after the capitals.
  const std::vector<std::string> expected = {"",         "QA1A",     "SYSOP", "SYSOP1", "TASKID#1",
                                             "TASKID#2", "TASKID#4", "WAKE1", "WAKEUP", "qx9lo"};
  std::vector<std::string> sorted;
  for (const UserRow& row : month.users_rows)
    sorted.push_back(row.user.callsign());
  EXPECT_EQ(sorted, expected);
  // The pseudo-users' tasks move with them.
  EXPECT_EQ(month.users_rows[2].user.task(), 2);
  EXPECT_EQ(month.users_rows[4].user.task(), 1);
  EXPECT_EQ(month.users_rows[6].user.task(), 4);

  // Sorting sorted rows changes nothing.
  sort_by_callsign(month.users_rows);
  std::vector<std::string> again;
  for (const UserRow& row : month.users_rows)
    again.push_back(row.user.callsign());
  EXPECT_EQ(again, expected);
}

}  // namespace
}  // namespace pakstat
