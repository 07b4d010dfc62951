// The screen as plain lines, for when standard output is not a terminal: a
// scheduled run mails this to the operator. No control sequences; each byte
// outside 32-126 appears as the UTF-8 of its glyph. Rows are written as they
// leave the top of the scrolling area, before each clear, and at the end;
// on a dumb terminal typed on, also each question as it is asked.
#pragma once

#include <optional>
#include <string>

#include "console/line_sink.h"
#include "console/question_echo.h"
#include "console/screen.h"

namespace pakstat {

class Transcript : public ScreenListener {
 public:
  // live: the screen of a dumb terminal whose keyboard is typed on; each
  // question is then written as it is asked, and every row once, when the
  // reader first sees it as it stands.
  explicit Transcript(ByteOutput& out, const Screen* live = nullptr) : out_(out) {
    if (live) shown_.emplace(*live);
  }

  void scrolled_off(const ScreenRow& row) override;
  void clearing(const Screen& screen) override;
  void changed(const Screen&) override {}
  bool watches_live() const override { return false; }

  // The final screen; call once at the end of the run.
  void finish(const Screen& screen) { write_rows(screen); }

  // Live only: before the keyboard waits, and after it has read (line_ended:
  // the terminal echoed Enter).
  void show_question();
  void answered(bool line_ended);

 private:
  // Rows 1 to the last non-blank one, row 25 included.
  void write_rows(const Screen& screen);

  ByteOutput& out_;
  std::optional<ShownRows> shown_;
};

// One row as a transcript line: glyphs, trailing blanks dropped, LF.
std::string transcript_line(const ScreenRow& row);

// The screen as transcript lines: rows 1 to the last non-blank one.
std::string transcript_rows(const Screen& screen);

}  // namespace pakstat
