// The timestamp of the last line of the month, for the timing check of every
// line: kept without allocating, compared byte by byte as unsigned codes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pakstat {

// The first 11 characters of a line.
class Timestamp {
 public:
  explicit Timestamp(std::string_view s) { assign(s); }
  void assign(std::string_view s) {
    if (s.size() == sizeof bytes_) {
      std::memcpy(bytes_, s.data(), sizeof bytes_);
      size_ = sizeof bytes_;
      return;
    }
    size_ = std::min(s.size(), sizeof bytes_);
    std::memcpy(bytes_, s.data(), size_);
  }
  std::string_view view() const { return {bytes_, size_}; }
  // Whether `s` sorts before this timestamp (a beginning of the other sorts first).
  bool after(std::string_view s) const {
    if (s.size() == sizeof bytes_ && size_ == sizeof bytes_) {
      std::uint64_t a, b;
      std::memcpy(&a, s.data(), 8);
      std::memcpy(&b, bytes_, 8);
      if (a == b) {
        // Bytes 8 to 11, whose first is already known to be equal.
        std::uint32_t x, y;
        std::memcpy(&x, s.data() + 7, 4);
        std::memcpy(&y, bytes_ + 7, 4);
        return big_endian(x) < big_endian(y);
      }
      // The first differing byte decides, as unsigned codes.
      return big_endian(a) < big_endian(b);
    }
    return s < view();
  }

 private:
  template <typename T>
  static T big_endian(T v) {
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(T) == 8) return __builtin_bswap64(v);
      if constexpr (sizeof(T) == 4) return __builtin_bswap32(v);
    }
    return v;
  }

  char bytes_[11];
  std::size_t size_ = 0;
};

}  // namespace pakstat
