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
  explicit Timestamp(std::string_view line) { assign(line); }

  // Whether the line begins with this timestamp, or is it. Most lines share
  // the timestamp of the line before: two words tell.
  bool same(std::string_view line) const {
    if (line.size() >= kSize) return key_of(line) == key_;
    return line == view();
  }

  // Whether the line sorts before this timestamp (a beginning of the other
  // sorts first).
  bool after(std::string_view line) const {
    if (line.size() >= kSize && size_ == kSize) {
      const Key k = key_of(line);
      if (k.head != key_.head) return big_endian(k.head) < big_endian(key_.head);
      return big_endian(k.tail) < big_endian(key_.tail);
    }
    return line.substr(0, kSize) < view();
  }

  void assign(std::string_view line) {
    size_ = line.size() < kSize ? line.size() : kSize;
    std::memcpy(bytes_, line.data(), size_);
    key_ = size_ == kSize ? key_of(line) : kNoLinesKey;
  }

  std::string_view view() const { return {bytes_, size_}; }

 private:
  static constexpr std::size_t kSize = 11;

  // Bytes 1-8 and bytes 4-11, as they lie in memory.
  struct Key {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    // One test, not one for each word.
    bool operator==(const Key& other) const {
      return ((head ^ other.head) | (tail ^ other.tail)) == 0;
    }
  };
  static Key key_of(std::string_view line) {
    Key k;
    std::memcpy(&k.head, line.data(), 8);
    std::memcpy(&k.tail, line.data() + 3, 8);
    return k;
  }
  // The key of a timestamp shorter than a line's: its words differ in the
  // bytes they share, so no line has it.
  static constexpr Key kNoLinesKey{0, ~std::uint64_t{0}};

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
  char bytes_[kSize] = {};
};

}  // namespace pakstat
