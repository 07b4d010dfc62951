#include "month/user_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pakstat {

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
// makes no exchange, and the last gap below 1 compares neighbours. Positions
// count from 1, as the slots do.
void sort_by_callsign(std::vector<UserRow>& rows) {
  auto row = [&](int position) -> UserRow& { return rows[static_cast<std::size_t>(position - 1)]; };
  const double n = static_cast<double>(rows.size());
  for (double gap = n / 2; gap >= 0.5; gap /= 2) {
    double bound = n - gap;
    for (;;) {
      int last = 0;
      for (int j = 1; j <= bound; ++j) {
        int p = static_cast<int>(std::nearbyint(j + gap));
        if (callsign_before(row(p).user.callsign(), row(j).user.callsign())) {
          std::swap(row(j), row(p));
          last = j;
        }
      }
      if (last == 0) break;
      bound = last - gap;
    }
  }
}

}  // namespace pakstat
