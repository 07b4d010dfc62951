#include "analysis/users.h"

#include "analysis/user_index.h"

namespace pakstat {
namespace {

constexpr auto npos = std::string_view::npos;

// Cuts at most one blank: a leading one, or else the last character.
std::string_view drop_one_blank(std::string_view call) {
  std::size_t blank = call.find(' ');
  if (blank == npos) return call;
  if (blank == 0) return call.substr(1);
  return call.substr(0, call.size() - 1);
}

// The text after the last blank that stands in columns 2 to the next-to-last
// column; the whole line when there is none.
std::string_view last_word(std::string_view line) {
  std::size_t start = 0;
  if (line.size() >= 2) {
    std::size_t blank = line.rfind(' ', line.size() - 2);
    if (blank != npos && blank >= 1) start = blank + 1;
  }
  std::string_view word = line.substr(start);
  // "1:QX1A": the port digit and the colon of the port-number form.
  if (word.find(':') != npos) word = word.size() >= 2 ? word.substr(2) : std::string_view{};
  return word;
}

// The first slot holding task in slot order, or 0: for when the index cannot
// answer.
int searched_task_holder(const AnalysisState& state, float task) {
  for (int y = 1; y <= state.NUSERS; ++y)
    if (state.USER[y][task_id] == task) return y;
  return 0;
}

}  // namespace

std::string_view extract_callsign(std::string_view line) {
  std::size_t via = line.find("via");
  if (via == npos) return drop_one_blank(last_word(line));
  // Through digipeaters: from after the first colon up to the blank before "via".
  std::size_t colon = line.find(':');
  std::size_t start = colon == npos ? 0 : colon + 1;
  std::string_view call;
  if (via >= start + 1) call = line.substr(start, via - start - 1);
  return drop_one_blank(call);
}

bool callsign_valid(std::string_view call) {
  return call.size() <= kLongestCallsign;
}

int find_or_add_user(AnalysisState& state, std::string_view call) {
  int x = indexed_slot_of_call(state, call);
  if (x == 0) {
    if (state.NUSERS >= kUserSlots - 1) return 0;
    x = ++state.NUSERS;
    state.USER_S[x].assign(call);
    state.USER[x][task_id] = state.TASKID;
    index_new_slot(state);
  }
  state.X = x;
  return x;
}

int find_user_by_task_searched(AnalysisState& state, int task) {
  int x = indexed_task_holder(state, task);
  if (x < 0) x = searched_task_holder(state, static_cast<float>(task));
  if (x != 0) state.X = x;
  return x;
}

void set_task_id(AnalysisState& state, int x, float task) {
  float old_task = state.USER[x][task_id];
  if (old_task == task) return;
  state.USER[x][task_id] = task;
  index_task_change(state, x, old_task);
}

void forget_user_index(AnalysisState& state) {
  state.user_index.built = false;
}

}  // namespace pakstat
