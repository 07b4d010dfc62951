// Counting the commands and file transfers of a block apart from the
// analysis of its other lines, on another thread. Which user such a line
// counts for depends only on who holds its task, which only the other lines
// change: their analysis notes the holders as the block begins and every
// change a line makes, and the commands are counted from that trail. The
// counts are added to the state at the end: each field they go to only ever
// has 1 added to it, so the sum is the same in any order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/commands.h"
#include "analysis/state.h"
#include "analysis/user_index.h"

namespace pakstat {

// A counted command line with no mark, or a file transfer that names what
// it counts, found ahead with all that counting it takes.
struct QuickCommand {
  std::uint32_t line;         // its place among the lines of the block
  std::uint8_t task_key;      // the entry of its task in the holders of tasks
  std::uint8_t counter : 7;   // the user field it counts
  std::uint8_t transfer : 1;  // a file transfer, not a command
  // For a forward: its day and hour, both within the table of forwards.
  std::uint8_t day;
  std::uint8_t hour;

  int task() const { return task_key + UserIndex::kLowestTask; }
};
static_assert(UserIndex::kTasks <= 256, "a task key is a byte");

// Who held each task as a block began, and the changes its lines made.
struct HolderTrail {
  std::array<std::int16_t, UserIndex::kTasks> at_start{};
  std::vector<HolderChange> changes;  // in the order of the lines
};

// Counts not yet added to the state. Only the fields from the first that a
// command counts are kept, so that the table of users stays in the cache
// nearest the core.
struct CommandCounts {
  static constexpr int kFirstField = msgs_read;
  static constexpr int kFields = kUserFields - kFirstField;

  std::uint32_t& of(int x, int field) {
    return users[static_cast<std::size_t>(x)][static_cast<std::size_t>(field - kFirstField)];
  }
  std::uint32_t of(int x, int field) const {
    return users[static_cast<std::size_t>(x)][static_cast<std::size_t>(field - kFirstField)];
  }

  std::array<std::array<std::uint32_t, kFields>, kUserSlots> users{};
  std::array<std::array<std::uint32_t, std::tuple_size_v<DayHourTable::value_type>>,
             std::tuple_size_v<DayHourTable>>
      forwards{};
};

// Every field a command counts is one CommandCounts keeps; a transfer is
// counted quickly only when it counts one of those too.
constexpr bool commands_count_kept_fields() {
  auto kept = [](int f) { return f >= CommandCounts::kFirstField; };
  for (const auto& c : command_tables::kOneCharacterCommands)
    if (!kept(c.counter)) return false;
  for (const auto& c : command_tables::kTwoCharacterCommands)
    if (!kept(c.counter)) return false;
  return true;
}
static_assert(commands_count_kept_fields());

inline void count_one(std::uint32_t& n) {
  n += n != UINT32_MAX;  // the float it goes to stopped counting long before
}

// Counts the commands, in their order, each for the user that holds its
// task when the lines before it have changed the holders; a command whose
// task no user holds goes to no_user instead.
template <typename NoUser>
void count_quick_commands(std::span<const QuickCommand> commands, const HolderTrail& trail,
                          CommandCounts& counts, NoUser&& no_user) {
  std::array<std::int16_t, UserIndex::kTasks> holder = trail.at_start;
  auto change = trail.changes.begin();
  const auto changes_end = trail.changes.end();
  for (const QuickCommand& c : commands) {
    for (; change != changes_end && change->line < c.line; ++change)
      holder[static_cast<std::size_t>(change->task_key)] = change->holder;
    const int x = holder[c.task_key];
    if (x == 0) [[unlikely]] {
      no_user(c);
      continue;
    }
    count_one(counts.of(x, c.counter));
    if (c.counter == msgs_forwarded) count_one(counts.forwards[c.day][c.hour]);
  }
}

// v after 1 has been added to it n times, in float.
float plus_ones(float v, std::uint32_t n);

// Adds the counts to the state as if each had been added one by one.
void add_command_counts(AnalysisState& state, const CommandCounts& counts);

}  // namespace pakstat
