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
      if (a != b) {
        if constexpr (std::endian::native == std::endian::little) {
          a = __builtin_bswap64(a);
          b = __builtin_bswap64(b);
        }
        return a < b;  // the first differing byte decides, as unsigned codes
      }
      for (std::size_t i = 8; i < sizeof bytes_; ++i) {
        unsigned char x = static_cast<unsigned char>(s[i]);
        unsigned char y = static_cast<unsigned char>(bytes_[i]);
        if (x != y) return x < y;
      }
      return false;
    }
    return s < view();
  }

 private:
  char bytes_[11];
  std::size_t size_ = 0;
};

}  // namespace pakstat
