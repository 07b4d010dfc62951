/*
 * Checks the byte-search routines against answers worked out another way: the 64-bit masks against
 * a plain loop, the first and last positions against std::string_view. The texts are random draws
 * from small alphabets. Each test seeds its own generator with a fixed number, so a failing round
 * can be repeated.
 */
#include "console/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pakstat {
namespace {

// Bit i stands for p[i], and 64 bytes must be readable. Where char is signed, '\xff' is -1 and
// without the cast would never equal 255.
std::uint64_t mask_by_loop(const char* p, unsigned char c) {
  std::uint64_t m = 0;
  for (int i = 0; i < 64; ++i)
    if (static_cast<unsigned char>(p[i]) == c) m |= std::uint64_t{1} << i;
  return m;
}

// Bytes from a few values, so that every count of matches in a block turns
// up, and every value once next to every other.
std::string random_bytes(std::mt19937& rng, std::size_t n, const std::string& alphabet) {
  std::string s(n, 0);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (char& ch : s)
    ch = alphabet[pick(rng)];
  return s;
}

TEST(ByteSearch, MasksAgreeWithAByteLoop) {
  std::mt19937 rng(7);
  const std::string alphabets[] = {"\n", "a\n", "a\n\n\n\n\n\n\r",
                                   std::string("\n\0\x80\xff:\x0a\x09", 7),
                                   "abcdefghijklmnopqrstuvwxyz\n"};
  for (const std::string& alphabet : alphabets) {
    for (int round = 0; round < 2000; ++round) {
      std::string block = random_bytes(rng, 64, alphabet);
      for (unsigned char c : {'\n', ':', '\0', '\xff', '\x80'}) {
        std::uint64_t want = mask_by_loop(block.data(), c);
        ASSERT_EQ(byte_mask64(block.data(), c), want) << round;
        ASSERT_EQ(byte_mask64_portable(block.data(), c), want) << round;
        const std::size_t size = static_cast<std::size_t>(round % 70);
        // Sizes run from 0 to 69. Size 3 keeps bits 0 to 2; from 64 up the whole mask stands,
        // since shifting a 64-bit value by 64 is undefined.
        const std::uint64_t before = size >= 64 ? want : want & ((std::uint64_t{1} << size) - 1);
        ASSERT_EQ(byte_mask_before(block.data(), size, c), before) << round;
        // The 2 counts words of eight bytes: bytes 48 to 63 land in bits 0 to 15, as the shift
        // leaves them.
        ASSERT_EQ(byte_mask_portable(block.data() + 48, 2, c), want >> 48) << round;
        // A string of its own, so that a read past its end is caught.
        const std::string exact = block.substr(0, size);
        if (size >= kFewestWithinBytes && size <= kMostWithinBytes) {
          ASSERT_EQ(byte_mask_within(exact, c), before) << round;
        }
      }
    }
  }
}

TEST(ByteSearch, FindsTheFirstByteLikeTheLibrary) {
  std::mt19937 rng(11);
  for (int round = 0; round < 5000; ++round) {
    // The explicit length keeps the final NUL. \xba is ':' (0x3a) with the top bit set, so a
    // search that loses that bit would stop at the wrong byte.
    std::string text = random_bytes(rng, round % 41, std::string("abc:\xba\x3a\0", 7));
    for (unsigned char c : {':', '\xba', '\0', 'z'})
      ASSERT_EQ(find_byte(text, c), std::string_view(text).find(static_cast<char>(c)))
          << round << " " << text;
  }
}

TEST(ByteSearch, FindsTheLastByteLikeTheLibrary) {
  std::mt19937 rng(13);
  for (int round = 0; round < 5000; ++round) {
    std::string text = random_bytes(rng, round % 200, std::string("abcdefgh\n\xba\0", 11));
    // No text holds 'z', so both sides must give npos.
    for (unsigned char c : {'\n', '\xba', '\0', 'z'})
      ASSERT_EQ(find_last_byte(text, c), std::string_view(text).rfind(static_cast<char>(c)))
          << round << " " << text;
  }
}

}  // namespace
}  // namespace pakstat
