#include "console/short_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace pakstat {
namespace {

// Every length across the fixed-size moves' bounds, at an odd place, between
// bytes that must stay as they were.
TEST(ShortCopy, CopiesAndFillsExactlyTheBytesAsked) {
  std::array<unsigned char, 48> from{};
  for (std::size_t i = 0; i < from.size(); ++i)
    from[i] = static_cast<unsigned char>('A' + i);
  for (std::size_t n = 0; n <= 40; ++n) {
    std::array<unsigned char, 64> copied, wanted;
    copied.fill('.');
    wanted.fill('.');
    copy_bytes(copied.data() + 3, from.data(), n);
    std::memcpy(wanted.data() + 3, from.data(), n);
    EXPECT_EQ(copied, wanted) << n;

    copied.fill('.');
    wanted.fill('.');
    fill_bytes(copied.data() + 3, 7, n);
    std::memset(wanted.data() + 3, 7, n);
    EXPECT_EQ(copied, wanted) << n;
  }
}

}  // namespace
}  // namespace pakstat
