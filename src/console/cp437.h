// The screen's character set: each byte shown as its code page 437 glyph.
// Bytes 1-31 and 127 take the code page's display forms (smiley, card suits,
// arrows, house), never their control meaning; byte 0 shows as a blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pakstat {

// Bytes in the UTF-8 of the longest glyph.
constexpr std::size_t kLongestGlyph = 3;

// The UTF-8 of the glyph of a byte.
std::string_view cp437_glyph(unsigned char byte);

// Every byte of `bytes` as its glyph.
std::string cp437_to_utf8(std::string_view bytes);

// Whether `utf8` is nothing but glyphs, as cp437_to_utf8 writes them: valid
// UTF-8 that holds no control character.
bool is_cp437_text(std::string_view utf8);

// The byte whose glyph is this UTF-8 sequence, if any: how a key typed on a
// UTF-8 terminal becomes a screen byte.
std::optional<unsigned char> cp437_from_utf8(std::string_view glyph);

}  // namespace pakstat
