/*
 * Paints the live view in one pass from finished figures: draw_live_screen clears the screen, then
 * has one helper per block draw from the top row down to the messages. The helpers share nothing
 * but the Screen they write on, and their text goes through put, which sets position and colours
 * at each call. Places without text are mostly left unwritten, so the clearing has to come first.
 * Rows and columns are fixed, so a block that grows must be checked against its neighbours.
 */
#include "live/live_screen.h"

#include <algorithm>
#include <cmath>

namespace pakstat {
namespace {

// Colours: figures bright white, labels white, headings yellow, rules dark
// grey, the two bars of the chart yellow (today) and cyan (the month); the
// top and bottom rows white on blue.
constexpr int kFigure = 15, kLabel = 7, kHeading = 14, kRule = 8, kToday = 14, kMonth = 11;
constexpr int kBarFg = 15, kBarBg = 1;

constexpr unsigned char kFullBlock = 0xDB;
constexpr unsigned char kLowerHalf = 0xDC;
constexpr unsigned char kVertical = 0xB3;

constexpr int kOnNowRows = 7;  // rows 4 to 10
constexpr std::size_t kLeaders = 5;
constexpr int kChartTop = 14;
// The chart takes rows 14 to 19, its hours stand on row 20 and the next heading on row 21, so a
// taller chart needs the blocks below moved too.
constexpr int kChartRows = 6;
constexpr int kChartLeft = 5;  // hour h: today at 5 + 3h, the month beside it

// Clips at the right edge: at column 77 room is 80 - 77 + 1 = 4 characters. Past the edge room can
// turn negative, and the max with 0 keeps the cast from making it a huge length.
void put(Screen& s, int row, int column, std::string_view text, int fg, int bg = 0) {
  s.move_cursor(row, column);
  s.set_colour(fg, bg);
  const int room = Screen::kColumns - column + 1;
  s.write(text.substr(0, static_cast<std::size_t>(std::max(room, 0))));
}

// Text ending at column `last`.
void put_right(Screen& s, int row, int last, std::string_view text, int fg) {
  // Four characters ending at column 35 start at 35 - 4 + 1 = 32. Text longer than `last` starts
  // at column 1 and runs past `last`.
  put(s, row, std::max(1, last - static_cast<int>(text.size()) + 1), text, fg);
}

void fill_row(Screen& s, int row, int fg, int bg) {
  put(s, row, 1, std::string(Screen::kColumns, ' '), fg, bg);
}

// Rounds before it pads, so 9.6 gives "10" and 7 gives "07"; negative numbers and those above 9
// get no padding.
std::string two_digits(double value) {
  const long v = std::lround(value);
  std::string text = v >= 0 && v < 10 ? "0" : "";
  text += std::to_string(v);
  return text;
}

// A figure on the chart's axis in four columns.
std::string axis_text(float value) {
  // Thousands are cut, not rounded, so 12999 gives "12k".
  if (value < 10000) return count_text(value);
  return count_text(std::floor(value / 1000)) + "k";
}

void draw_top_row(Screen& s, const LiveHeading& heading, const Month& f) {
  fill_row(s, 1, kBarFg, kBarBg);
  std::string left = " ";
  left += heading.board;
  left += "   " + f.month_name + " " + f.year_heading + "   ";
  put(s, 1, 1, left, kBarFg, kBarBg);
  put(s, 1, static_cast<int>(left.size()) + 1, "LIVE", kHeading, kBarBg);
  std::string right = "last line ";
  right += f.last_timestamp + "   " + count_text(static_cast<double>(f.lines_read)) +
           (f.lines_read == 1 ? " line read " : " lines read ");
  put(s, 1, Screen::kColumns - static_cast<int>(right.size()) + 1, right, kBarFg, kBarBg);
}

void draw_on_now(Screen& s, const MonthSoFar& f) {
  put(s, 3, 2, "ON NOW", kHeading);
  put(s, 3, 19, "PORT", kHeading);
  put(s, 3, 25, "SINCE", kHeading);
  put(s, 3, 33, "MIN", kHeading);
  if (f.on_now.empty()) put(s, 4, 2, "nobody", kRule);
  // Seven users fill rows 4 to 10. With nine, six are listed and row 10 is given up for "and 3
  // more".
  const std::size_t shown =
      f.on_now.size() <= kOnNowRows ? f.on_now.size() : static_cast<std::size_t>(kOnNowRows - 1);
  for (std::size_t i = 0; i < shown; ++i) {
    const OnNow& u = f.on_now[i];
    const int row = 4 + static_cast<int>(i);
    put(s, row, 2, u.callsign.substr(0, 16), kFigure);
    const bool port_known = u.port >= 0 && u.port <= 7 && u.port == std::floor(u.port);
    put_right(s, row, 21, port_known ? count_text(u.port) : "?", kFigure);
    put(s, row, 25, two_digits(u.hour) + ":" + two_digits(u.minute), kFigure);
    put_right(s, row, 35, count_text(u.minutes), kFigure);
  }
  if (shown < f.on_now.size())
    put(s, 4 + kOnNowRows - 1, 2,
        "and " + count_text(static_cast<double>(f.on_now.size() - shown)) + " more", kLabel);
  put(s, 11, 2, "CHANNELS", kHeading);
  put(s, 11, 12, "now", kLabel);
  put_right(s, 11, 17, count_text(f.channels_now), kFigure);
  put(s, 11, 20, "month's most", kLabel);
  put_right(s, 11, 35, count_text(f.channels_most), kFigure);
}

struct FigureRow {
  const char* label;
  std::string today;
  std::string month;
};

void draw_periods(Screen& s, const Month& m, const MonthSoFar& f) {
  for (int row = 3; row <= 11; ++row)
    put(s, row, 41, std::string(1, static_cast<char>(kVertical)), kRule);
  const DayFigures& t = f.today;
  const std::string today = t.day ? "TODAY, " + two_digits(t.day) : "TODAY";
  put_right(s, 3, 68, today, kHeading);
  put_right(s, 3, 79, "MONTH", kHeading);
  // Eight entries fill rows 4 to 11, as far as the dividing line reaches. The month's line errors
  // come from MonthSoFar, since Month has them just when build_month was given a list.
  const FigureRow rows[] = {
      {"Connects", count_text(t.connects), count_text(m.connects.total)},
      {"Users", count_text(t.users), count_text(m.users)},
      {"Connect time", hours_text(t.connect_minutes), hours_text(m.sums.connect_time.minutes)},
      {"Messages handled", count_text(t.messages), count_text(m.sums.messages.handled)},
      {"Forwards", count_text(t.forwards), count_text(m.forwards.total)},
      {"Files", count_text(t.files), count_text(m.transfers_total)},
      {"Time off line", hours_text(t.off_line_minutes), hours_text(m.off_line_minutes)},
      {"Line errors", count_text(static_cast<double>(t.line_errors)),
       count_text(static_cast<double>(f.line_errors))},
  };
  int row = 4;
  for (const FigureRow& r : rows) {
    put(s, row, 43, r.label, kLabel);
    put_right(s, row, 68, r.today, kFigure);
    put_right(s, row, 79, r.month, kFigure);
    ++row;
  }
}

// Works upwards from row 19, two halves to a row. For 5 halves, r = 0 and 1 give full blocks on
// rows 19 and 18, r = 2 meets 5 == 2 * 2 + 1 and gets the lower half, and the rows above stay
// untouched.
void draw_bar(Screen& s, int column, int halves, int fg) {
  for (int r = 0; r < kChartRows; ++r) {
    const int row = kChartTop + kChartRows - 1 - r;
    unsigned char c = ' ';
    if (halves >= 2 * (r + 1))
      c = kFullBlock;
    else if (halves == 2 * r + 1)
      c = kLowerHalf;
    if (c != ' ') put(s, row, column, std::string(1, static_cast<char>(c)), fg);
  }
}

void draw_chart(Screen& s, const Month& month, const DayFigures& today) {
  put(s, 13, 2, "CONNECTS BY HOUR", kHeading);
  put(s, 13, 22, std::string(1, static_cast<char>(kFullBlock)), kToday);
  put(s, 13, 24, "today, scale left", kLabel);
  put(s, 13, 44, std::string(1, static_cast<char>(kFullBlock)), kMonth);
  put(s, 13, 46, "month, scale right", kLabel);
  const std::array<float, 24>& by_hour = today.connects_by_hour;
  const std::array<float, 24>& month_by_hour = month.connects.hour_totals;
  // Today and the month are each scaled to their own busiest hour, so heights compare within one
  // colour, not between the two.
  const float today_top = *std::max_element(by_hour.begin(), by_hour.end());
  const float month_top = *std::max_element(month_by_hour.begin(), month_by_hour.end());
  put_right(s, kChartTop, 3, axis_text(today_top), kToday);
  put_right(s, kChartTop + kChartRows - 1, 3, "0", kToday);
  put(s, kChartTop, 77, axis_text(month_top), kMonth);
  put(s, kChartTop + kChartRows - 1, 77, "0", kMonth);
  for (int h = 0; h < 24; ++h) {
    const int column = kChartLeft + 3 * h;
    draw_bar(s, column, bar_halves(by_hour[h], today_top, kChartRows), kToday);
    draw_bar(s, column + 1, bar_halves(month_by_hour[h], month_top, kChartRows), kMonth);
  }
  for (int h = 0; h < 24; h += 3)
    put(s, kChartTop + kChartRows, kChartLeft + 3 * h, two_digits(h), kLabel);
}

void draw_leaders(Screen& s, const Month& f) {
  put(s, 21, 2, "MOST CONNECT TIME THIS MONTH", kHeading);
  const std::vector<RankedUser>& top = f.top_connect_time.users;
  if (top.empty()) put(s, 22, 2, "nobody yet", kRule);
  int column = 2;
  for (std::size_t i = 0; i < top.size() && i < kLeaders; ++i) {
    // Groups start at columns 2, 18, 34, 50 and 66. The callsign takes at most 9 columns and the
    // time ends at the group's 15th, so up to six characters, such as "123:45", fit beside it.
    put(s, 22, column, top[i].callsign.substr(0, 9), kFigure);
    put_right(s, 22, column + 14, hours_text(top[i].value), kLabel);
    column += 16;
  }
}

void draw_last_error(Screen& s, const MonthSoFar& f) {
  put(s, 23, 2, "LAST LINE ERROR", kHeading);
  if (!f.last_error) {
    put(s, 24, 2, "none", kRule);
    return;
  }
  // The error's own bytes, each shown as the screen shows log text. A line
  // end in it is the report's own (a log line holds none): on this one row
  // it and the blanks up to the log line's column become one blank.
  const std::string& text = f.last_error->text;
  std::string row;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "\r\n") == 0) {
      // When nothing but blanks remain the search gives npos, which min turns into the end of the
      // text, so the loop stops. "bad\r\n   line" becomes "bad line".
      i = std::min(text.find_first_not_of(' ', i + 2), text.size());
      row += ' ';
    } else {
      row += text[i++];
    }
  }
  put(s, 24, 1, row, kFigure);
}

void draw_messages(Screen& s, const LiveHeading& heading) {
  fill_row(s, 25, kBarFg, kBarBg);
  const std::string_view keys = "q leave  r redraw ";
  // The room is 80 - 18 - 2 = 60: the message spans columns 2 to 61, column 62 stays blank and the
  // keys begin at 63.
  const int room = Screen::kColumns - static_cast<int>(keys.size()) - 2;
  put(s, 25, 2, heading.message.substr(0, static_cast<std::size_t>(room)), kHeading, kBarBg);
  put(s, 25, Screen::kColumns - static_cast<int>(keys.size()) + 1, keys, kBarFg, kBarBg);
}

}  // namespace

std::string count_text(double value) {
  return std::to_string(std::lround(value));
}

std::string hours_text(double minutes) {
  // Rounding before the split gives 59.6 minutes as "1:00", where rounding the rest alone would
  // give "0:60". The sign is kept apart, so -5 gives "-0:05" and the minus is not lost in a zero
  // hour.
  const long m = std::lround(minutes);
  const long a = m < 0 ? -m : m;
  std::string text = m < 0 ? "-" : "";
  text += std::to_string(a / 60);
  text += ':';
  text += two_digits(static_cast<double>(a % 60));
  return text;
}

int bar_halves(float value, float top, int rows) {
  if (value <= 0 || top <= 0) return 0;
  // 5 against a top of 8 in 6 rows gives 5 / 8 * 12 = 7.5, rounded to 8 halves; 1 against 100
  // rounds to 0 and is lifted to 1. The return above keeps a top of 0 from becoming the divisor.
  const int halves = static_cast<int>(std::lround(value / top * static_cast<float>(2 * rows)));
  return std::clamp(halves, 1, 2 * rows);
}

void draw_live_screen(Screen& s, const LiveHeading& heading, const Month& month,
                      const MonthSoFar& so_far) {
  s.set_colour(kLabel, 0);
  s.clear();
  draw_top_row(s, heading, month);
  draw_on_now(s, so_far);
  draw_periods(s, month, so_far);
  draw_chart(s, month, so_far.today);
  draw_leaders(s, month);
  draw_last_error(s, so_far);
  draw_messages(s, heading);
  s.set_colour(kLabel, 0);
  // Out of the way, at the end of the row of messages.
  s.move_cursor(25, Screen::kColumns);
}

}  // namespace pakstat
