// The JSON value type of the data file: single-precision numbers, so that a
// figure is written in the shortest form that reads back to the same float;
// keys in the order they are set.
#pragma once

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace pakstat {

using DataJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                      std::int64_t, std::uint64_t, float>;

// A whole figure as an integer (its shortest form), any other as a float.
inline DataJson figure(float value) {
  if (std::isfinite(value) && value == std::nearbyint(value) && std::fabs(value) < 1e15f)
    return static_cast<std::int64_t>(value);
  return value;
}

}  // namespace pakstat
