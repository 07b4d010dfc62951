// The count of lines read on row 25, shown every tenth line. Only a screen
// watched as it changes (a terminal) needs every count; anywhere else the
// counts nothing could see before the next one are left out, and the last
// is drawn before anything else is written to the screen, so the screen goes
// through the same states a drawing of every count gives.
#pragma once

#include <functional>

#include "console/screen.h"
#include "console/sink_items.h"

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

  // Whether each count must be shown as it comes.
  bool live() const { return live_; }

  // For a counter not live: from now on every tenth line up to *count is
  // taken as shown, without a call for each. *count only grows, and lasts
  // as long as the counter.
  void follow(const long* count) {
    followed_ = count;
    followed_due_ = (*count / 10 + 1) * 10;
  }

  // Before the screen is written otherwise, and when counting is over.
  void draw_pending() {
    take_followed();
    if (pending_ == 0) return;
    long count = pending_;
    pending_ = 0;
    draw_(count);
  }

 private:
  // The last tenth the followed count has reached, as show would have it.
  void take_followed() {
    if (!followed_ || *followed_ < followed_due_) return;
    pending_ = *followed_ / 10 * 10;
    followed_due_ = pending_ + 10;
  }

  std::function<void(long)> draw_;
  bool live_;
  long pending_ = 0;
  const long* followed_ = nullptr;
  long followed_due_ = 0;  // the next tenth of the followed count
};

// The count of lines read at its place on row 25, after "Reading line #",
// in the colours set: the one way it is drawn, by the reading and by
// trimming.
inline void draw_line_count(Screen& screen, long count) {
  move_cursor(screen, 25, 45);
  items::put_number(screen, static_cast<double>(count), Sep::stay);
}

// Shows the count of every tenth line after `due` up to line `count`, in
// turn, on counter if there is one; due becomes the next to show.
inline void show_every_tenth(ProgressCounter* counter, long& due, long count) {
  for (; due <= count; due += 10)
    if (counter) counter->show(due);
}

}  // namespace pakstat
