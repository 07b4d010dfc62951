#include "console/transcript.h"

#include <algorithm>

#include "console/cp437.h"

namespace pakstat {
namespace {

// Byte 0 shows as a blank, so it counts as one.
bool is_blank(const Cell& c) {
  return c.ch == ' ' || c.ch == 0;
}

bool row_is_blank(const ScreenRow& row) {
  for (const Cell& c : row)
    if (!is_blank(c)) return false;
  return true;
}

}  // namespace

std::string transcript_line(const ScreenRow& row) {
  std::size_t end = row.size();
  while (end > 0 && is_blank(row[end - 1]))
    --end;
  // The printable bytes are their own glyphs.
  std::string line(kLongestGlyph * end + 1, '\n');
  char* out = line.data();
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = row[i].ch;
    if (c >= ' ' && c < 127) {
      *out++ = static_cast<char>(c);
      continue;
    }
    std::string_view glyph = cp437_glyph(c);
    out = std::copy(glyph.begin(), glyph.end(), out);
  }
  *out++ = '\n';
  line.resize(static_cast<std::size_t>(out - line.data()));
  return line;
}

void Transcript::scrolled_off(const ScreenRow& row) {
  out_.write(transcript_line(row));
}

void Transcript::write_rows(const Screen& screen) {
  int last = Screen::kRows;
  while (last > 0 && row_is_blank(screen.row_cells(last)))
    --last;
  std::string text;
  for (int r = 1; r <= last; ++r)
    text += transcript_line(screen.row_cells(r));
  if (!text.empty()) out_.write(text);
}

}  // namespace pakstat
