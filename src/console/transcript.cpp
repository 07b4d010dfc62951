#include "console/transcript.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"

namespace pakstat {
namespace {

// The length of the row without its trailing blanks (byte 0 shows as a blank,
// so it counts as one), found eight bytes at a time: in eight blanks no bit is
// set but the blank's own.
std::size_t shown_length(const ScreenRow& row) {
  static_assert(Screen::kColumns % 8 == 0);
  const std::uint8_t* chars = row.chars.data();
  for (std::size_t end = row.chars.size(); end > 0; end -= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, chars + end - 8, 8);
    // A byte not blank keeps a bit here; the last one in memory is wanted.
    if (const std::uint64_t shown = eight & ~0x2020202020202020u) {
      if constexpr (std::endian::native == std::endian::little)
        return end - 8 + static_cast<std::size_t>(71 - std::countl_zero(shown)) / 8;
      else
        return end - static_cast<std::size_t>(std::countr_zero(shown)) / 8;
    }
  }
  return 0;
}

bool row_is_blank(const ScreenRow& row) {
  return shown_length(row) == 0;
}

// Every character a longest glyph, and the LF.
constexpr std::size_t kLongestLine = kLongestGlyph * Screen::kColumns + 1;

// The transcript line of row written at out; returns its end. A row leaves
// the screen for every line written, so no string is built for it.
char* put_line(const ScreenRow& row, char* out) {
  const std::uint8_t* chars = row.chars.data();
  const std::size_t end = shown_length(row);
  // Nearly every row is printable bytes only (32-126), their own glyphs, and
  // blanks: the whole row is tested and copied at once, as steps of a known
  // count are a few instructions where those of the line's length are a loop,
  // and the line is cut after its last character. Other rows are written
  // glyph by glyph.
  std::uint8_t not_plain = 0;
  for (const std::uint8_t c : row.chars)
    not_plain |= static_cast<std::uint8_t>(c - ' ') >= 127 - ' ';
  if (!not_plain) {
    std::memcpy(out, chars, Screen::kColumns);
    out[end] = '\n';
    return out + end + 1;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const std::uint8_t c = chars[i];
    if (static_cast<unsigned>(c - ' ') < 127u - ' ') {
      *out++ = static_cast<char>(c);
      continue;
    }
    std::string_view glyph = cp437_glyph(c);
    out = std::copy(glyph.begin(), glyph.end(), out);
  }
  *out++ = '\n';
  return out;
}

int last_row_shown(const Screen& screen) {
  int last = Screen::kRows;
  while (last > 0 && row_is_blank(screen.row_chars(last)))
    --last;
  return last;
}

}  // namespace

std::string transcript_line(const ScreenRow& row) {
  char line[kLongestLine];
  return std::string(line, put_line(row, line));
}

std::string transcript_rows(const Screen& screen) {
  std::string text;
  for (int r = 1, last = last_row_shown(screen); r <= last; ++r)
    text += transcript_line(screen.row_chars(r));
  return text;
}

void Transcript::scrolled_off(const ScreenRow& row) {
  if (shown_ && !shown_->scrolling_off()) return;
  char line[kLongestLine];
  out_.write(std::string_view(line, static_cast<std::size_t>(put_line(row, line) - line)));
}

void Transcript::clearing(const Screen& screen) {
  write_rows(screen);
  if (shown_) shown_->clearing();
}

void Transcript::write_rows(const Screen& screen) {
  if (shown_) {
    out_.write(shown_->take_unseen(1, last_row_shown(screen)));
    return;
  }
  std::string text = transcript_rows(screen);
  if (!text.empty()) out_.write(text);
}

void Transcript::show_question() {
  if (shown_) out_.write(shown_->take_question());
}

void Transcript::answered(bool line_ended) {
  if (!shown_) return;
  shown_->answered(line_ended);
  if (!line_ended) out_.write("\n");
}

}  // namespace pakstat
