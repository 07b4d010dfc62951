#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace pakstat {
namespace {

// The UTF-8 of a code point, written out independently of the table.
std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Cp437, GlyphsOfControlBytesAndUpperHalf) {
  struct Case {
    unsigned char byte;
    char32_t code_point;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},
      {9, U'\u25CB'},   {10, U'\u25D9'},  {13, U'\u266A'},  {26, U'\u2192'},  {27, U'\u2190'},
      {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {155, U'\u00A2'}, {158, U'\u20A7'}, {176, U'\u2591'}, {196, U'\u2500'},
      {219, U'\u2588'}, {224, U'\u03B1'}, {227, U'\u03C0'}, {249, U'\u2219'}, {250, U'\u00B7'},
      {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437_glyph(c.byte), utf8(c.code_point)) << "byte " << int(c.byte);
}

TEST(Cp437, NoGlyphIsAControlCharacterAndEachIsOneCharacter) {
  std::set<std::string_view> seen;
  for (int b = 0; b < 256; ++b) {
    std::string_view g = cp437_glyph(static_cast<unsigned char>(b));
    ASSERT_FALSE(g.empty()) << b;
    unsigned char lead = static_cast<unsigned char>(g[0]);
    EXPECT_GE(lead, 0x20) << b;
    EXPECT_NE(lead, 0x7F) << b;
    // One UTF-8 character: a lead byte and only continuation bytes after it.
    std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_EQ(g.size(), expected) << b;
    // No C1 control (U+0080-U+009F): its UTF-8 is C2 80 to C2 9F.
    EXPECT_FALSE(g.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(g[1]) < 0xA0) << b;
    if (b != 0) seen.insert(g);  // byte 0 shares the blank with byte 32
  }
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437, TextAndTheWayBack) {
  EXPECT_EQ(cp437_to_utf8(std::string("a\x1b]0;t\x07\x00z", 9)), "a←]0;t• z");
  EXPECT_EQ(cp437_from_utf8("\u00C7"), 128);
  EXPECT_EQ(cp437_from_utf8("\u2588"), 219);
  EXPECT_EQ(cp437_from_utf8("\u00A0"), 255);
  EXPECT_EQ(cp437_from_utf8("\u20AC"), std::nullopt);  // the euro sign is not in the set
}

}  // namespace
}  // namespace pakstat
