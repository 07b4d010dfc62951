// Finding one byte value in many bytes at once: a log line is short, so a
// library search per line costs more in calling than in searching.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pakstat {

// The high bit of every byte of w that is zero, and no other bit.
constexpr std::uint64_t zero_bytes(std::uint64_t w) {
  constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
  return ~(((w & low7) + low7) | w | low7);
}

constexpr std::uint64_t repeated(unsigned char c) {
  return 0x0101010101010101ULL * c;
}

// Bit i set where p[i] == c, for the 8 x words bytes at p (at most 64);
// word by word.
inline std::uint64_t byte_mask_portable(const char* p, int words, unsigned char c) {
  std::uint64_t mask = 0;
  for (int i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, p + 8 * i, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    // The high bits of the matching bytes, gathered into the low 8 bits.
    std::uint64_t hits = zero_bytes(w ^ repeated(c)) >> 7;
    mask |= ((hits * 0x0102040810204080ULL) >> 56) << (8 * i);
  }
  return mask;
}

// Of the 64 bytes at p.
inline std::uint64_t byte_mask64_portable(const char* p, unsigned char c) {
  return byte_mask_portable(p, 8, c);
}

// The same; with SSE2 wherever the machine has it.
inline std::uint64_t byte_mask64(const char* p, unsigned char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(static_cast<char>(c));
  auto part = [&](int i) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle))));
  };
  return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
#else
  return byte_mask64_portable(p, c);
#endif
}

// Bit i set where p[i] == c, for the 16 bytes at p; with SSE2 wherever the
// machine has it.
inline std::uint64_t byte_mask16(const char* p, unsigned char c) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c)))));
#else
  return byte_mask_portable(p, 2, c);
#endif
}

// The shortest and longest text mask_within takes.
constexpr std::size_t kFewestWithinBytes = 16;
constexpr std::size_t kMostWithinBytes = 64;

// Bit i set where block16, given the 16 bytes at text + at, sets bit i - at,
// for a text of 16 to 64 bytes, such as a log line; reads no byte outside it.
// Always four reads of 16 bytes, the later ones moved back to end at the
// text's end, so the length costs no branch.
template <typename Block16>
std::uint64_t mask_within(std::string_view text, Block16 block16) {
  const std::size_t last = text.size() - 16;
  const std::size_t starts[] = {0, last < 16 ? last : 16, last < 32 ? last : 32, last};
  std::uint64_t mask = 0;
  for (std::size_t at : starts)
    mask |= std::uint64_t{block16(text.data() + at)} << at;
  return mask;
}

// Bit i set where text[i] == c, for a text of 16 to 64 bytes.
inline std::uint64_t byte_mask_within(std::string_view text, unsigned char c) {
  return mask_within(text, [c](const char* p) { return byte_mask16(p, c); });
}

// The bytes byte_mask64 looks at.
constexpr std::size_t kMaskBytes = 64;

// The same for the bytes at p before p + size only; all 64 may be read.
inline std::uint64_t byte_mask_before(const char* p, std::size_t size, unsigned char c) {
  std::uint64_t mask = byte_mask64(p, c);
  if (size < kMaskBytes) mask &= (std::uint64_t{1} << size) - 1;
  return mask;
}

// The position of the first c in text, or npos; eight bytes at a time.
inline std::size_t find_byte(std::string_view text, unsigned char c) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    if (std::uint64_t hits = zero_bytes(w ^ repeated(c)))
      return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) == c) return i;
  return std::string_view::npos;
}

// The position of the last c in text, or npos; 64 bytes at a time from the
// end. Reads no byte outside text.
inline std::size_t find_last_byte(std::string_view text, unsigned char c) {
  std::size_t n = text.size();
  for (; n >= 64; n -= 64)
    if (std::uint64_t hits = byte_mask64(text.data() + n - 64, c))
      return n - 64 + 63 - static_cast<std::size_t>(std::countl_zero(hits));
  for (; n > 0; --n)
    if (static_cast<unsigned char>(text[n - 1]) == c) return n - 1;
  return std::string_view::npos;
}

}  // namespace pakstat
