#include "console/transcript.h"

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
  std::string line;
  for (std::size_t i = 0; i < end; ++i)
    line.append(cp437_glyph(row[i].ch));
  line.push_back('\n');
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
