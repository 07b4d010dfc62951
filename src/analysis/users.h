// The two ways from a log line to a user slot: by the callsign of a connect
// line, and by the task number of every other line.
#pragma once

#include <string_view>

#include "analysis/state.h"

namespace pakstat {

constexpr std::size_t kLongestCallsign = 9;

// The callsign of a connect line (CALL_S); a view into the line.
std::string_view extract_callsign(std::string_view line);

bool callsign_valid(std::string_view call);

// The slot whose callsign is call, appending one (with task_id = TASKID)
// for a callsign not seen before. 0 when the table has no room for it.
// Sets X.
int find_or_add_user(AnalysisState& state, std::string_view call);

// The first slot 1..NUSERS whose task_id equals task (as task_code in
// dispatch.h gives it), or 0 when none does. Sets X. Nearly every log line
// asks, so the answer of an index in step with the table is given inline:
// the table changes only through the calls below, which keep it in step.
int find_user_by_task_searched(AnalysisState& state, int task);

inline int find_user_by_task(AnalysisState& state, int task) {
  const UserIndex& index = state.user_index;
  if (!index.built) return find_user_by_task_searched(state, task);
  const int x = index.first_holder[task - UserIndex::kLowestTask];
  if (x != 0) state.X = x;
  return x;
}

// The one way the decoders change the task_id of a slot 1..NUSERS, so that
// the lookups' index follows.
void set_task_id(AnalysisState& state, int x, float task);

// For code that rewrites USER_S, task_id or NUSERS directly: the next lookup
// rebuilds its index from the table.
void forget_user_index(AnalysisState& state);

}  // namespace pakstat
