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
  // The 11 bytes as two numbers that sort as the bytes do, when a line has
  // them all. Kept in registers: bytes kept in memory and read back on the
  // next line would wait for their own store.
  struct Key {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
  };
  static Key key_of(std::string_view s) {
    if (s.size() < kSize) return {};
    return {head_of(s), tail_of(s)};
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
    if (s.size() >= kSize && size_ == kSize)
      return key.head < key_.head || (key.head == key_.head && key.tail < key_.tail);
    return s.substr(0, kSize) < view();
  }
  bool after(std::string_view s) const { return after(s, key_of(s)); }

  std::string_view view() const {
    if (size_ == kSize) {
      std::uint64_t head = big_endian(key_.head);
      std::uint32_t tail = big_endian(key_.tail << 8);
      std::memcpy(short_, &head, 8);
      std::memcpy(short_ + 8, &tail, 3);
    }
    return {short_, size_};
  }

 private:
  static constexpr std::size_t kSize = 11;

  static std::uint64_t big_endian(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
  }
  static std::uint32_t big_endian(std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
    return v;
  }
  // Bytes 1-8 and 9-11 as numbers that sort as the bytes do.
  static std::uint64_t head_of(std::string_view s) {
    std::uint64_t v;
    std::memcpy(&v, s.data(), 8);
    return big_endian(v);
  }
  static std::uint32_t tail_of(std::string_view s) {
    std::uint32_t v;
    std::memcpy(&v, s.data() + 7, 4);
    return big_endian(v) & 0xffffff;
  }

  Key key_;
  std::size_t size_ = 0;
  mutable char short_[kSize] = {};  // the bytes, for a short one or for view
};

}  // namespace pakstat
