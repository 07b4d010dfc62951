#include "console/question_echo.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/failure.h"
#include "console/transcript.h"

namespace pakstat {

bool ShownRows::seen(int row) const {
  const Shown& shown = shown_[row - 1];
  if (!shown.text) return false;
  const std::string now = screen_.row_text(row);
  if (now == *shown.text) return true;
  if (!shown.answer) return false;
  // Text written into the blanks of an answered row: a default shown after
  // the "? " is what the operator saw typed.
  for (std::size_t i = 0; i < now.size(); ++i)
    if ((*shown.text)[i] != ' ' && now[i] != (*shown.text)[i]) return false;
  return true;
}

void ShownRows::mark_seen(int row, bool answer) {
  shown_[row - 1] = Shown{screen_.row_text(row), answer};
}

bool ShownRows::scrolling_off() {
  const bool unseen = !seen(1);
  std::move(shown_.begin() + 1, shown_.begin() + Screen::kScrollRows, shown_.begin());
  shown_[Screen::kScrollRows - 1] = Shown{};
  if (question_row_ > 1) --question_row_;
  return unseen;
}

void ShownRows::clearing() {
  shown_.fill(Shown{});
  question_row_ = 0;
}

namespace {

bool is_blank_row(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// Blank rows are written only as the room between what is written: before
// the first line all the unseen ones (the original spacing, or rows
// erased), between lines all of them.
std::string ShownRows::take_rows(int first, int last, const std::string* question) {
  std::string lines;
  bool any = false;
  int gap = 0;         // blank rows since the last non-blank one
  int unseen_gap = 0;  // of which not seen as blank
  auto put = [&](const std::string& line) {
    lines.append(static_cast<std::size_t>(any ? gap : unseen_gap), '\n');
    lines += line;
    gap = unseen_gap = 0;
    any = true;
  };
  for (int r = std::max(first, 1); r <= std::min(last, Screen::kRows); ++r) {
    const bool was_seen = seen(r);
    if (is_blank_row(screen_.row_text(r))) {
      ++gap;
      if (!was_seen) ++unseen_gap;
      mark_seen(r);
    } else if (was_seen) {
      gap = unseen_gap = 0;
    } else {
      put(transcript_line(screen_.row_chars(r)));
      mark_seen(r);
    }
  }
  if (question) put(*question);
  return lines;
}

std::string ShownRows::take_unseen(int first, int last) {
  return take_rows(first, last, nullptr);
}

std::string ShownRows::take_question() {
  const int row = screen_.row();
  std::string question;
  const int columns = std::min(screen_.column() - 1, Screen::kColumns);
  for (int c = 1; c <= columns; ++c)
    question += cp437_glyph(screen_.char_at(row, c).ch);
  question_row_ = row;
  return take_rows(1, row - 1, &question);
}

void ShownRows::answered(bool line_ended) {
  if (question_row_ == 0) return;
  const int last = std::max(question_row_, screen_.row() - (screen_.column() == 1 ? 1 : 0));
  for (int r = question_row_; r <= last; ++r)
    mark_seen(r, line_ended);
  question_row_ = 0;
}

void QuestionEcho::write(const std::string& bytes) {
  if (broken_ || bytes.empty()) return;
  try {
    out_.write(bytes);
  } catch (const RunFailure&) {
    // The terminal has gone; the keyboard will find the end of its input.
    broken_ = true;
  }
}

void QuestionEcho::show_question() {
  write(rows_.take_question());
}

void QuestionEcho::answered(bool line_ended) {
  rows_.answered(line_ended);
  if (!line_ended) write("\n");
}

}  // namespace pakstat
