#include "analysis/users.h"

#include <cstring>

#include "analysis/user_index.h"
#include "console/byte_search.h"

namespace pakstat {
namespace {

constexpr auto npos = std::string_view::npos;

// The first "via" of the line. A connect line is searched whole, so with the
// library's widest search.
std::size_t find_via(std::string_view line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, 'v', static_cast<std::size_t>(end - p)));
    if (!p) return npos;
    if (end - p >= 3 && p[1] == 'i' && p[2] == 'a') return static_cast<std::size_t>(p - begin);
  }
  return npos;
}

// Cuts at most one blank: a leading one, or else the last character.
std::string_view drop_one_blank(std::string_view call) {
  std::size_t blank = find_byte(call, ' ');
  if (blank == npos) return call;
  if (blank == 0) return call.substr(1);
  return call.substr(0, call.size() - 1);
}

// The callsign of a line without "via": the text after the last blank that
// stands in columns 2 to the next-to-last column (the whole line when there
// is none), less the port digit and colon of "1:QX1A" when it holds a colon,
// less one blank. One backward scan finds the blank and any colon; the word
// can then hold a blank only in its first or last column.
std::string_view last_word_call(std::string_view line) {
  const std::size_t n = line.size();
  if (n < 2) return drop_one_blank(line.find(':') == npos ? line : std::string_view{});
  bool colon = line[n - 1] == ':';
  std::size_t i = n - 2;
  for (; i >= 1 && line[i] != ' '; --i)
    colon |= line[i] == ':';
  std::size_t start = i + 1;
  if (i == 0) {
    start = 0;
    colon |= line[0] == ':';
  }
  std::string_view word = line.substr(start);
  if (colon) word = word.size() >= 2 ? word.substr(2) : std::string_view{};
  if (word.empty()) return word;
  if (word.front() == ' ') return word.substr(1);
  if (word.back() == ' ') return word.substr(0, word.size() - 1);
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
  std::size_t via = find_via(line);
  if (via == npos) return last_word_call(line);
  // Through digipeaters: from after the first colon up to the blank before "via".
  std::size_t colon = find_byte(line, ':');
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
