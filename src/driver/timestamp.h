// The timestamp of the last line of the month, for the timing check of every
// line: compared byte by byte as unsigned codes, without allocating.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pakstat {

// The first 11 characters of a line.
class Timestamp {
 public:
  // The 11 bytes, when a line has them all, as two words just as they lie
  // in memory: bytes 1-8, and bytes 9-11 after a byte left 0. Consecutive
  // lines mostly share them, which two compares tell; only lines that differ
  // turn them into numbers that sort as the bytes do. Kept in registers:
  // bytes kept in memory and read back on the next line would wait for
  // their own store.
  struct Key {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
  };
  static Key key_of(std::string_view s) {
    if (s.size() < kSize) return {};
    Key k;
    std::memcpy(&k.head, s.data(), 8);
    std::memcpy(&k.tail, s.data() + 7, 4);
    k.tail &= kWithoutFirstByte;
    return k;
  }

  explicit Timestamp(std::string_view s) { assign(s, key_of(s)); }

  // key is key_of(s).
  void assign(std::string_view s, Key key) {
    size_ = s.size() < kSize ? s.size() : kSize;
    if (size_ == kSize) {
      key_ = key;
    } else {
      std::memcpy(short_, s.data(), size_);
    }
  }
  void assign(std::string_view s) { assign(s, key_of(s)); }

  // Whether `s` sorts before this timestamp (a beginning of the other sorts
  // first); key is key_of(s).
  bool after(std::string_view s, Key key) const {
    if (s.size() >= kSize && size_ == kSize) {
      if (key.head != key_.head) return big_endian(key.head) < big_endian(key_.head);
      return key.tail != key_.tail && big_endian(key.tail) < big_endian(key_.tail);
    }
    return s.substr(0, kSize) < view();
  }
  bool after(std::string_view s) const { return after(s, key_of(s)); }

  std::string_view view() const {
    if (size_ == kSize) {
      char tail[4];
      std::memcpy(short_, &key_.head, 8);
      std::memcpy(tail, &key_.tail, 4);
      std::memcpy(short_ + 8, tail + 1, 3);
    }
    return {short_, size_};
  }

 private:
  static constexpr std::size_t kSize = 11;
  // Clears the byte that lies first in memory.
  static constexpr std::uint32_t kWithoutFirstByte =
      std::endian::native == std::endian::little ? 0xffffff00u : 0x00ffffffu;

  static std::uint64_t big_endian(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
  }
  static std::uint32_t big_endian(std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
    return v;
  }

  Key key_;
  std::size_t size_ = 0;
  mutable char short_[kSize] = {};  // the bytes, for a short one or for view
};

}  // namespace pakstat
