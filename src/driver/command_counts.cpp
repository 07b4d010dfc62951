/*
 * Adds a block's integer counts to the float fields of the state, with the result that as many
 * separate additions of 1 would give. A field whose count is zero is left untouched.
 */
#include "driver/command_counts.h"

#include <algorithm>
#include <cmath>

namespace pakstat {

float plus_ones(float v, std::uint32_t n) {
  // From 2^24 on, adding 1 to a float leaves it as it is.
  constexpr float kLastCounted = 16777216.0f;
  // A whole number is summed exactly in double, then capped: 16777214 plus 5 gives 16777216, where
  // single steps would stop too.
  if (v >= 0 && v <= kLastCounted && v == std::floor(v))
    return static_cast<float>(
        std::min(static_cast<double>(v) + static_cast<double>(n), double{kLastCounted}));
  if (std::isnan(v)) return v;
  for (; n > 0; --n) {
    const float more = v + 1;
    // Ends early once a step changes nothing, as with infinity or a large negative value.
    if (more == v) break;
    v = more;
  }
  return v;
}

void add_command_counts(AnalysisState& state, const CommandCounts& counts) {
  for (int x = 0; x < kUserSlots; ++x)
    for (int f = CommandCounts::kFirstField;
         f < CommandCounts::kFirstField + CommandCounts::kFields; ++f)
      if (const std::uint32_t n = counts.of(x, f); n != 0)
        state.USER[static_cast<std::size_t>(x)][static_cast<std::size_t>(f)] =
            plus_ones(state.USER[static_cast<std::size_t>(x)][static_cast<std::size_t>(f)], n);
  for (std::size_t d = 0; d < counts.forwards.size(); ++d)
    for (std::size_t h = 0; h < counts.forwards[d].size(); ++h)
      if (counts.forwards[d][h] != 0)
        state.FWDS[d][h] = plus_ones(state.FWDS[d][h], counts.forwards[d][h]);
}

}  // namespace pakstat
