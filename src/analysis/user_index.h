// An index of the user table, so that a lookup does not search up to 300
// slots on every log line. It mirrors USER_S, task_id and NUSERS of slots
// 1..NUSERS and gives exactly what a search in slot order would give:
// - for each task number a line can carry, the first slot that holds it and
//   how many do;
// - for each callsign its slot (open addressing on a hash of the callsign).
// The analysis layer keeps it up to date by changing those three only through
// find_or_add_user and set_task_id (users.h). Code that rewrites the table in
// another way calls forget_user_index; the next lookup rebuilds it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pakstat {

struct AnalysisState;

struct UserIndex {
  static constexpr int kLowestTask = -48;   // task_number of character code 0
  static constexpr int kHighestTask = 200;  // of character code 255
  static constexpr int kTasks = kHighestTask - kLowestTask + 1;
  static constexpr std::size_t kCallBuckets = 1024;  // a power of two, over 3 x 300

  bool built = false;
  std::array<std::int16_t, kTasks> first_holder{};  // 0 = none
  std::array<std::int16_t, kTasks> holders{};
  std::array<std::int16_t, kCallBuckets> slot_of_call{};  // 0 = empty bucket
};

void rebuild_user_index(AnalysisState& state);

// The slot of the callsign, or 0.
int indexed_slot_of_call(AnalysisState& state, std::string_view call);
// Slot NUSERS has just been added.
void index_new_slot(AnalysisState& state);

// The first slot holding task (kLowestTask..kHighestTask, as task_code gives
// it), 0 for none, or -1 when the table changed behind the index's back and
// must be searched.
int indexed_task_holder(AnalysisState& state, int task);
// task_id of slot x has changed from old_task.
void index_task_change(AnalysisState& state, int x, float old_task);

}  // namespace pakstat
