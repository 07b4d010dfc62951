// Questions asked where the operator reads plain lines: the rows up to the
// cursor are shown before the keyboard waits, each row once. Used when the
// keyboard is a terminal but the screen is not drawn on one: on a dumb
// terminal within the transcript itself, and, when standard output is a
// file, on the keyboard's terminal beside it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat {

// Which rows of the screen the reader has seen, and as what.
class ShownRows {
 public:
  explicit ShownRows(const Screen& screen) : screen_(screen) {}

  // Row 1 is about to leave the top of the screen; true when the reader has
  // not seen it as it stands.
  bool scrolling_off();
  // The screen is about to be cleared: nothing of the next one is seen.
  void clearing();
  // The lines of rows first to last that the reader has not seen as they
  // stand; they count as seen from now on.
  std::string take_unseen(int first, int last);
  // Before the keyboard waits: the unseen rows above the cursor, then the
  // cursor's row up to the cursor (the question), without a line end.
  std::string take_question();
  // The answer has been read: the rows from the question to the cursor are
  // seen as the terminal echoed them. When it ended with Enter, so is text
  // the program then writes into their blanks (a default after the "? ").
  void answered(bool line_ended);

 private:
  struct Shown {
    std::optional<std::string> text;  // the row's characters as seen
    bool answer = false;              // a row of a question and its answer
  };
  // take_unseen, then the question, if any, as the last line.
  std::string take_rows(int first, int last, const std::string* question);
  bool seen(int row) const;
  void mark_seen(int row, bool answer = false);

  const Screen& screen_;
  std::array<Shown, Screen::kRows> shown_{};
  int question_row_ = 0;  // 0: no question pending
};

// The questions on a terminal of their own, beside a transcript going to a
// file: only what leads up to each question, nothing else of the run.
class QuestionEcho : public ScreenListener {
 public:
  QuestionEcho(const Screen& screen, ByteOutput& out) : rows_(screen), out_(out) {}

  void scrolled_off(const ScreenRow&) override { rows_.scrolling_off(); }
  void clearing(const Screen&) override { rows_.clearing(); }
  void changed(const Screen&) override {}
  bool watches_live() const override { return false; }

  void show_question();
  // line_ended: the answer ended with Enter, which the terminal echoed.
  void answered(bool line_ended);

 private:
  void write(const std::string& bytes);

  ShownRows rows_;
  ByteOutput& out_;
  bool broken_ = false;
};

// Two listeners of one screen, neither watching it live.
class ListenerPair : public ScreenListener {
 public:
  ListenerPair(ScreenListener& first, ScreenListener& second) : first_(first), second_(second) {}
  void scrolled_off(const ScreenRow& row) override {
    first_.scrolled_off(row);
    second_.scrolled_off(row);
  }
  void clearing(const Screen& screen) override {
    first_.clearing(screen);
    second_.clearing(screen);
  }
  void changed(const Screen& screen) override {
    first_.changed(screen);
    second_.changed(screen);
  }
  bool watches_live() const override { return false; }

 private:
  ScreenListener& first_;
  ScreenListener& second_;
};

}  // namespace pakstat
