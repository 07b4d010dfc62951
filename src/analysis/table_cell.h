// Table cells addressed by numbers read from a log line. Such a number can be
// anything, so a cell outside the table is simply not there (null) and the
// count that would go to it is dropped.
#pragma once

#include <array>
#include <cstddef>

namespace pakstat {

// NaN fails both comparisons.
inline bool index_in(float v, std::size_t size) {
  return v >= 0 && v < static_cast<float>(size);
}

template <std::size_t N>
float* cell(std::array<float, N>& table, float i) {
  if (!index_in(i, N)) return nullptr;
  return &table[static_cast<std::size_t>(i)];
}

template <std::size_t R, std::size_t C>
float* cell(std::array<std::array<float, C>, R>& table, float i, float j) {
  if (!index_in(i, R) || !index_in(j, C)) return nullptr;
  return &table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}

inline void add_to(float* c, float amount) {
  if (c) *c += amount;
}

}  // namespace pakstat
