/*
 * Converts between code page 437 bytes and UTF-8 through one table indexed by byte value. Going to
 * UTF-8 is a direct index and cannot fail; checking text or going back searches the table for a
 * whole glyph. Bytes 0-31 and 127 stand for pictures, not control characters, and 0 and 32 both
 * give a blank, so not every byte can be recovered from its glyph.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>

namespace pakstat {
namespace {

// Written as the glyphs themselves (the source is UTF-8); byte 255 is the
// no-break space.
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "☺", "☻",  "♥", "♦",  "♣", "♠", "•",
    "◘", "○", "◙",  "♂", "♀",  "♪", "♫", "☼",  // 0-15
    "►", "◄", "↕",  "‼", "¶",  "§", "▬", "↨",
    "↑", "↓", "→",  "←", "∟",  "↔", "▲", "▼",  // 16-31
    " ", "!", "\"", "#", "$",  "%", "&", "'",
    "(", ")", "*",  "+", ",",  "-", ".", "/",  // 32-47
    "0", "1", "2",  "3", "4",  "5", "6", "7",
    "8", "9", ":",  ";", "<",  "=", ">", "?",  // 48-63
    "@", "A", "B",  "C", "D",  "E", "F", "G",
    "H", "I", "J",  "K", "L",  "M", "N", "O",  // 64-79
    "P", "Q", "R",  "S", "T",  "U", "V", "W",
    "X", "Y", "Z",  "[", "\\", "]", "^", "_",  // 80-95
    "`", "a", "b",  "c", "d",  "e", "f", "g",
    "h", "i", "j",  "k", "l",  "m", "n", "o",  // 96-111
    "p", "q", "r",  "s", "t",  "u", "v", "w",
    "x", "y", "z",  "{", "|",  "}", "~", "⌂",  // 112-127
    "Ç", "ü", "é",  "â", "ä",  "à", "å", "ç",
    "ê", "ë", "è",  "ï", "î",  "ì", "Ä", "Å",  // 128-143
    "É", "æ", "Æ",  "ô", "ö",  "ò", "û", "ù",
    "ÿ", "Ö", "Ü",  "¢", "£",  "¥", "₧", "ƒ",  // 144-159
    "á", "í", "ó",  "ú", "ñ",  "Ñ", "ª", "º",
    "¿", "⌐", "¬",  "½", "¼",  "¡", "«", "»",  // 160-175
    "░", "▒", "▓",  "│", "┤",  "╡", "╢", "╖",
    "╕", "╣", "║",  "╗", "╝",  "╜", "╛", "┐",  // 176-191
    "└", "┴", "┬",  "├", "─",  "┼", "╞", "╟",
    "╚", "╔", "╩",  "╦", "╠",  "═", "╬", "╧",  // 192-207
    "╨", "╤", "╥",  "╙", "╘",  "╒", "╓", "╫",
    "╪", "┘", "┌",  "█", "▄",  "▌", "▐", "▀",  // 208-223
    "α", "ß", "Γ",  "π", "Σ",  "σ", "µ", "τ",
    "Φ", "Θ", "Ω",  "δ", "∞",  "φ", "ε", "∩",  // 224-239
    "≡", "±", "≥",  "≤", "⌠",  "⌡", "÷", "≈",
    "°", "∙", "·",  "√", "ⁿ",  "²", "■", "\u00a0",  // 240-255
};

// A glyph longer than kLongestGlyph stops the build.
static_assert([] {
  for (std::string_view g : kGlyphs)
    if (g.size() > kLongestGlyph) return false;
  return true;
}());

}  // namespace

std::string_view cp437_glyph(unsigned char byte) {
  return kGlyphs[byte];
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // A lower bound: a glyph beyond ASCII takes two or three bytes, so the string may still grow.
  out.reserve(bytes.size());
  for (char c : bytes)
    out.append(kGlyphs[static_cast<unsigned char>(c)]);
  return out;
}

// Empty text passes; a line feed or tab fails, since the table holds pictures at those bytes.
bool is_cp437_text(std::string_view utf8) {
  while (!utf8.empty()) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The lead byte gives the length: 0xC3 of é gives 2, 0xE2 of ═ gives 3. A stray continuation
    // byte or a four-byte lead gives 0 and is refused.
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 0;
    if (length == 0 || length > utf8.size()) return false;
    const std::string_view glyph = utf8.substr(0, length);
    if (std::find(kGlyphs.begin(), kGlyphs.end(), glyph) == kGlyphs.end()) return false;
    utf8.remove_prefix(length);
  }
  return true;
}

// Ç gives 128, but ☺ and a plain A give nullopt, so nullopt does not mean the glyph is outside the
// code page.
std::optional<unsigned char> cp437_from_utf8(std::string_view glyph) {
  // Only the upper half: below 128 a typed byte is itself.
  for (int b = 128; b < 256; ++b)
    if (kGlyphs[b] == glyph) return static_cast<unsigned char>(b);
  return std::nullopt;
}

}  // namespace pakstat
