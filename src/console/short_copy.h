// Copies and fills of a few bytes without a library call: the screen and a
// held line take a line error's items and the line count a few bytes at a
// time, hundreds of thousands of times in a busy month, and each call cost
// more than its copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pakstat {

// memcpy of n bytes; up to 32 as two moves of a fixed size that may overlap.
inline void copy_bytes(void* to, const void* from, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (n >= 16 && n <= 32) {
    std::memcpy(d, s, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else {
    std::memcpy(d, s, n);
  }
}

// memset of n bytes; the same way.
inline void fill_bytes(void* to, std::uint8_t value, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  unsigned char same[16];
  std::memset(same, value, sizeof same);
  if (n >= 16 && n <= 32) {
    std::memcpy(d, same, 16);
    std::memcpy(d + n - 16, same, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(d, same, 8);
    std::memcpy(d + n - 8, same, 8);
  } else {
    std::memset(d, value, n);
  }
}

}  // namespace pakstat
