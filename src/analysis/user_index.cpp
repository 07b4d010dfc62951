#include "analysis/user_index.h"

#include <cstring>

#include "analysis/state.h"

namespace pakstat {
namespace {

// The entry of a task value, or -1 for a value no task character gives.
int task_key(float task) {
  if (!(task >= UserIndex::kLowestTask && task <= UserIndex::kHighestTask)) return -1;
  int t = static_cast<int>(task);
  if (static_cast<float>(t) != task) return -1;
  return t - UserIndex::kLowestTask;
}

std::uint64_t load_bytes(const char* p, std::size_t n) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, n);
  return w;
}

// Every connect line hashes a callsign, nearly always of 3 to 9 bytes: these
// are read as two words that may overlap, not byte by byte. Only the bucket
// depends on the hash, never the slot found.
std::size_t call_hash(std::string_view call) {
  const char* p = call.data();
  const std::size_t n = call.size();
  std::uint64_t a = n;
  std::uint64_t b = 0;
  if (n >= 8 && n <= 16) {
    a ^= load_bytes(p, 8);
    b = load_bytes(p + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    a ^= load_bytes(p, 4);
    b = load_bytes(p + n - 4, 4);
  } else if (n > 0 && n < 4) {
    a ^= static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
         static_cast<unsigned char>(p[n - 1]) << 16;
  } else {
    for (std::size_t i = 0; i < n; ++i)  // longer callsigns: FNV-1a
      b = (b ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ULL;
  }
  const std::uint64_t h = (a * 0x9e3779b97f4a7c15ULL) ^ (b * 0xc2b2ae3d27d4eb4fULL);
  return static_cast<std::size_t>(h >> 40) & (UserIndex::kCallBuckets - 1);
}

void set_first_holder(UserIndex& index, int k, int x) {
  index.first_holder[k] = static_cast<std::int16_t>(x);
}

void add_holder(UserIndex& index, int x, float task) {
  int k = task_key(task);
  if (k < 0) return;
  ++index.holders[k];
  if (index.first_holder[k] == 0 || x < index.first_holder[k]) set_first_holder(index, k, x);
}

// Slot x no longer holds task; the next holder is a later slot.
void remove_holder(AnalysisState& state, int x, float task) {
  UserIndex& index = state.user_index;
  int k = task_key(task);
  if (k < 0) return;
  --index.holders[k];
  if (index.first_holder[k] != x) return;
  int next = 0;
  if (index.holders[k] != 0) {
    for (int y = x + 1; y <= state.NUSERS && next == 0; ++y)
      if (state.USER[y][task_id] == task) next = y;
  }
  set_first_holder(index, k, next);
}

// The bucket holding slot of call, or the empty bucket where it would go.
std::size_t call_bucket(const AnalysisState& state, std::string_view call) {
  const UserIndex& index = state.user_index;
  std::size_t b = call_hash(call);
  while (index.slot_of_call[b] != 0 && state.USER_S[index.slot_of_call[b]] != call)
    b = (b + 1) & (UserIndex::kCallBuckets - 1);
  return b;
}

void add_call(AnalysisState& state, int x) {
  std::size_t b = call_bucket(state, state.USER_S[x]);
  // A callsign already held by an earlier slot keeps that slot, as a search would.
  if (state.user_index.slot_of_call[b] == 0)
    state.user_index.slot_of_call[b] = static_cast<std::int16_t>(x);
}

}  // namespace

void rebuild_user_index(AnalysisState& state) {
  UserIndex& index = state.user_index;
  index = UserIndex{};
  for (int x = 1; x <= state.NUSERS; ++x) {
    add_holder(index, x, state.USER[x][task_id]);
    add_call(state, x);
  }
  index.built = true;
}

int indexed_slot_of_call(AnalysisState& state, std::string_view call) {
  if (!state.user_index.built) rebuild_user_index(state);
  return state.user_index.slot_of_call[call_bucket(state, call)];
}

void index_new_slot(AnalysisState& state) {
  if (!state.user_index.built) return;  // the next lookup builds it whole
  int x = state.NUSERS;
  add_holder(state.user_index, x, state.USER[x][task_id]);
  add_call(state, x);
}

int indexed_task_holder(AnalysisState& state, int task) {
  if (!state.user_index.built) rebuild_user_index(state);
  int x = state.user_index.first_holder[task - UserIndex::kLowestTask];
  // A table changed behind the index's back shows here; search it instead.
  if (x != 0 && (x > state.NUSERS || state.USER[x][task_id] != static_cast<float>(task))) {
    rebuild_user_index(state);
    return -1;
  }
  return x;
}

void index_task_change(AnalysisState& state, int x, float old_task) {
  if (!state.user_index.built) return;
  remove_holder(state, x, old_task);
  add_holder(state.user_index, x, state.USER[x][task_id]);
}

}  // namespace pakstat
