// A board in a temporary directory, run through the program's interfaces:
// typed answers, a captured printer and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/file_system.h"
#include "console/keyboard.h"
#include "console/line_sink.h"
#include "console/screen.h"
#include "driver/platform.h"
#include "driver/run.h"
#include "scratch_dir.h"
#include "support/scripted_keyboard.h"

namespace pakstat {

// Keeps the last text that a screen row (0: any row) showed while it held a
// given text, with the colours of that text's first character: for screens
// that the rest of the run overwrites.
struct RowWatch : ScreenListener {
  RowWatch(int row, std::string needle) : row(row), needle(std::move(needle)) {}
  int row;
  std::string needle;
  std::string seen;
  ScreenChar first{};
  int seen_row = 0;
  void scrolled_off(const ScreenRow&) override {}
  void clearing(const Screen& s) override { changed(s); }
  void changed(const Screen& s) override {
    for (int r = row ? row : 1; r <= (row ? row : Screen::kRows); ++r) {
      std::string text = s.row_text(r);
      std::size_t at = text.find(needle);
      if (at == std::string::npos) continue;
      if (seen_row && seen_row != r) continue;  // the first row it appeared on
      seen_row = r;
      seen = text.substr(0, text.find_last_not_of(' ') + 1);
      first = s.char_at(r, static_cast<int>(at) + 1);
    }
  }
};

// Every row a screen shows in turn: the rows that scroll off it and those of
// every screen cleared, with their colours.
class ScreenHistory : public ScreenListener {
 public:
  explicit ScreenHistory(bool live) : live_(live) {}
  void scrolled_off(const ScreenRow& row) override { rows.push_back(row); }
  void clearing(const Screen& s) override {
    for (int r = 1; r <= Screen::kRows; ++r)
      rows.push_back(s.row_chars(r));
  }
  void changed(const Screen&) override {}
  bool watches_live() const override { return live_; }
  std::vector<ScreenRow> rows;

 private:
  bool live_;
};

// The characters of the rows, one after another.
inline std::string text_of(const std::vector<ScreenRow>& rows) {
  std::string s;
  for (const ScreenRow& row : rows)
    for (std::uint8_t c : row.chars)
      s += static_cast<char>(c);
  return s;
}

// A clock that stands still until told to move.
class StepClock : public Clock {
 public:
  double seconds() override { return now_; }
  CalendarTime now() override { return date_; }
  double now_ = 1000;
  CalendarTime date_{2026, 12, 1, 9, 30};
};

class BoardFixture : public ::testing::Test, protected ScratchDir {
 protected:
  // The settings file of a board that keeps its log in `log`.
  void settings(const std::string& log = "LOG.BB", bool remove = false, bool print = false) {
    put("PAKSTAT.DAT", "QX0BBS\r\n" + log + "\r\n" + (remove ? "-1 " : " 0 ") + "\r\n" +
                           (print ? " 0 " : " 1 ") + "\r\n");
  }
  // Row r of the screen without its trailing blanks.
  std::string row(int r) {
    std::string s = screen_.row_text(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  int run() {
    Platform p{screen_, keys_, *files_, clock_, printer_};
    return run_program(p);
  }

  std::unique_ptr<PosixFileSystem> files_ = std::make_unique<PosixFileSystem>(path());
  Screen screen_;
  ScriptedKeyboard keys_;
  StepClock clock_;
  StringOutput printer_;
};

}  // namespace pakstat
