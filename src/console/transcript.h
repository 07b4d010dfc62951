// The screen as plain lines, for when standard output is not a terminal: a
// scheduled run mails this to the operator. No control sequences; each byte
// outside 32-126 appears as the UTF-8 of its glyph. Rows are written as they
// leave the top of the scrolling area, before each clear, and at the end.
#pragma once

#include <string>

#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat {

class Transcript : public ScreenListener {
 public:
  explicit Transcript(ByteOutput& out) : out_(out) {}

  void scrolled_off(const ScreenRow& row) override;
  void clearing(const Screen& screen) override { write_rows(screen); }
  void changed(const Screen&) override {}
  bool watches_live() const override { return false; }

  // The final screen; call once at the end of the run.
  void finish(const Screen& screen) { write_rows(screen); }

 private:
  // Rows 1 to the last non-blank one, row 25 included.
  void write_rows(const Screen& screen);

  ByteOutput& out_;
};

// One row as a transcript line: glyphs, trailing blanks dropped, LF.
std::string transcript_line(const ScreenRow& row);

}  // namespace pakstat
