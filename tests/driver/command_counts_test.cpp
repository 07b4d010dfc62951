#include "driver/command_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace pakstat {
namespace {

// What adding 1 to v, n times over, gives in float.
float one_by_one(float v, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i)
    v += 1;
  return v;
}

TEST(CommandCounts, CountsAddedAtOnceAreThoseAddedOneByOne) {
  const float kStuck = 16777216.0f;  // 2^24: a float that counts no further
  struct Case {
    float v;
    std::uint32_t n;
  };
  for (const Case c :
       {Case{0, 0}, Case{0, 1}, Case{5, 300}, Case{kStuck - 3, 2}, Case{kStuck - 3, 3},
        Case{kStuck - 3, 10}, Case{kStuck, 1}, Case{kStuck + 2, 5}, Case{0.5f, 7}, Case{-3, 5},
        Case{-2.5f, 4}, Case{1e30f, 9}, Case{8388607.5f, 3}})
    EXPECT_EQ(plus_ones(c.v, c.n), one_by_one(c.v, c.n)) << c.v << " + " << c.n;
  EXPECT_EQ(plus_ones(kStuck - 1, 4000000000u), kStuck);
  EXPECT_TRUE(std::isnan(plus_ones(std::numeric_limits<float>::quiet_NaN(), 3)));
}

// Slots 7 and 9 hold task 3 in turn, from line 2 on; task 4 has no holder
// until slot 8 takes it at line 5.
TEST(CommandCounts, EachCommandCountsForTheHolderOfItsTaskAtItsLine) {
  const int t3 = 3 - UserIndex::kLowestTask;
  const int t4 = 4 - UserIndex::kLowestTask;
  HolderTrail trail;
  trail.at_start[t3] = 7;
  trail.changes = {{2, static_cast<std::int16_t>(t3), 9}, {5, static_cast<std::int16_t>(t4), 8}};
  const auto k3 = static_cast<std::uint8_t>(t3), k4 = static_cast<std::uint8_t>(t4);
  // Lines 1 and 8 are file transfers; the last counts the field a command
  // on line 9 counts too.
  const std::vector<QuickCommand> commands = {
      {0, k3, msgs_read, 0, 0, 0},   {1, k4, up_yapp, 1, 0, 0},
      {3, k3, msgs_read, 0, 0, 0},   {4, k3, msgs_forwarded, 0, 30, 24},
      {6, k4, msgs_killed, 0, 0, 0}, {7, k3, msgs_read, 0, 0, 0},
      {8, k3, down_ascii, 1, 0, 0},  {9, k3, down_ascii, 0, 0, 0}};
  const auto counts = std::make_unique<CommandCounts>();
  std::vector<std::uint32_t> without_user;
  count_quick_commands(commands, trail, *counts,
                       [&](const QuickCommand& c) { without_user.push_back(c.line); });
  EXPECT_EQ(counts->of(7, msgs_read), 1u);
  EXPECT_EQ(counts->of(9, msgs_read), 2u);
  EXPECT_EQ(counts->of(9, msgs_forwarded), 1u);
  EXPECT_EQ(counts->forwards[30][24], 1u);
  EXPECT_EQ(counts->of(9, down_ascii), 2u);
  EXPECT_EQ(counts->of(8, msgs_killed), 1u);
  EXPECT_EQ(counts->of(8, up_yapp), 0u);
  EXPECT_EQ(without_user, std::vector<std::uint32_t>{1});

  AnalysisState state;
  state.USER[9][msgs_read] = 16777215.0f;
  add_command_counts(state, *counts);
  EXPECT_EQ(state.USER[9][msgs_read], 16777216.0f);
  EXPECT_EQ(state.USER[7][msgs_read], 1.0f);
  EXPECT_EQ(state.FWDS[30][24], 1.0f);
}

}  // namespace
}  // namespace pakstat
