// The live view's 80 x 25 screen: who is on now, the day and the month so
// far, connects by hour, the users with most connect time and the last line
// error, under a row naming the board and over a row of messages. It only
// writes the figures it is given.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"
#include "month/month.h"
#include "month/month_so_far.h"

namespace pakstat {

struct LiveHeading {
  std::string_view board;    // the callsign, or the log's name
  std::string_view message;  // for the row of messages; may be empty
};

// Clears the screen and draws it all.
void draw_live_screen(Screen& screen, const LiveHeading& heading, const Month& month,
                      const MonthSoFar& so_far);

// A count as whole number; minutes as hours and minutes ("12:05").
std::string count_text(double value);
std::string hours_text(double minutes);

// The height of a bar in half rows, out of `rows` rows, for value against the
// chart's top value: at least one half row for anything above zero.
int bar_halves(float value, float top, int rows);

}  // namespace pakstat
