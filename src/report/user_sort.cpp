#include "report/user_sort.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/users.h"

namespace pakstat {
namespace {

void show_sort_notice(Screen& screen) {
  set_colour(screen, 12, 0);
  end_line(screen);
  tab_to(screen, 32);
  put_text(screen, "SORTING USER DATA", Sep::newline);
  set_colour(screen, 10, 0);
  end_line(screen);
  tab_to(screen, 35);
  put_text(screen, "Please Wait", Sep::stay);
  set_colour(screen, 28, 0);
  put_text(screen, "!", Sep::newline);
  // Back to the blank line between the two notice lines.
  move_cursor(screen, cursor_row(screen) - 2, 1);
}

void swap_slots(AnalysisState& state, int a, int b) {
  std::swap(state.USER_S[a], state.USER_S[b]);
  std::swap(state.USER[a], state.USER[b]);
}

}  // namespace

bool callsign_before(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// A diminishing-gap exchange sort; each gap repeats its passes until one
// makes no exchange, and the last gap below 1 compares neighbours.
void sort_users(AnalysisState& state, Screen& screen) {
  show_sort_notice(screen);
  const double n = state.NUSERS;
  for (double gap = n / 2; gap >= 0.5; gap /= 2) {
    double bound = n - gap;
    for (;;) {
      int last = 0;
      for (int j = 1; j <= bound; ++j) {
        int p = static_cast<int>(std::nearbyint(j + gap));
        if (callsign_before(state.USER_S[p], state.USER_S[j])) {
          swap_slots(state, j, p);
          last = j;
        }
      }
      if (last == 0) break;
      bound = last - gap;
    }
  }
  // The slots have moved under the lookups' index.
  forget_user_index(state);
}

}  // namespace pakstat
