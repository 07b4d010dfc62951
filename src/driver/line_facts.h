// What a log line tells by its own bytes and those of the line before it:
// all of it that can be known before the lines before it are analysed.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/dispatch.h"
#include "driver/month_test.h"
#include "driver/run.h"
#include "driver/timestamp.h"

namespace pakstat {

struct LineFacts {
  static constexpr std::uint8_t kOutOfOrder = 1;  // sorts before the line before it
  static constexpr std::uint8_t kNextMonth = 2;   // begins the month after the one analysed

  LineRoute route;
  std::uint8_t marks;  // of the above; one test tells a line has none

  bool out_of_order() const { return marks & kOutOfOrder; }
  bool next_month() const { return marks & kNextMonth; }
};

inline LineFacts facts_with(LineRoute route, bool out_of_order, bool next_month) {
  return {route, static_cast<std::uint8_t>(out_of_order * LineFacts::kOutOfOrder |
                                           next_month * LineFacts::kNextMonth)};
}

inline LineFacts facts_of(std::string_view line, const Timestamp& before, float first_month) {
  const std::string_view stamp = line.substr(0, 11);
  return facts_with(route_of(line), before.after(stamp, Timestamp::key_of(stamp)),
                    is_following_month(first_month, field_value(line, 3, 4)));
}

// The facts of the lines of a log in their order.
class FactsFinder {
 public:
  FactsFinder(std::string_view stamp_before, float first_month)
      : before_(stamp_before), next_month_(first_month) {}

  // The facts of the line after the last one asked about.
  LineFacts next(std::string_view line) {
    const std::string_view stamp = line.substr(0, 11);
    const Timestamp::Key key = Timestamp::key_of(stamp);
    const bool out_of_order = before_.after(stamp, key);
    before_.assign(stamp, key);
    return facts_with(route_of(line), out_of_order, next_month_(line));
  }

 private:
  Timestamp before_;
  FollowingMonthTest next_month_;
};

}  // namespace pakstat
