// The count of lines read on row 25, shown every tenth line. Only a screen
// watched as it changes (a terminal) needs every count; anywhere else the
// counts nothing could see before the next one are left out, and the last
// is drawn before anything else is written to the screen, so the screen goes
// through the same states a drawing of every count gives.
#pragma once

#include <functional>

#include "console/screen.h"

namespace pakstat {

class ProgressCounter {
 public:
  // draw shows a count on the screen.
  ProgressCounter(Screen& screen, std::function<void(long)> draw)
      : draw_(std::move(draw)), live_(screen.watched_live()) {}

  void show(long count) {
    pending_ = count;
    if (live_) draw_pending();
  }

  // Before the screen is written otherwise, and when counting is over.
  void draw_pending() {
    if (pending_ == 0) return;
    long count = pending_;
    pending_ = 0;
    draw_(count);
  }

 private:
  std::function<void(long)> draw_;
  bool live_;
  long pending_ = 0;
};

// The count of lines read at its place on row 25, after "Reading line #",
// in the colours set: the one way it is drawn, by the reading and by
// trimming.
inline void draw_line_count(Screen& screen, long count) {
  move_cursor(screen, 25, 45);
  put_number(screen, static_cast<double>(count), Sep::stay);
}

// Shows the count of every tenth line after `due` up to line `count`, in
// turn, on counter if there is one; due becomes the next to show.
inline void show_every_tenth(ProgressCounter* counter, long& due, long count) {
  for (; due <= count; due += 10)
    if (counter) counter->show(due);
}

}  // namespace pakstat
