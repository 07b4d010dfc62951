// What a log line tells by its own bytes and those of the line before it:
// all of it that can be known before the lines before it are analysed.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/dispatch.h"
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

inline LineFacts facts_of(std::string_view line, const Timestamp& before, float first_month) {
  const std::string_view stamp = line.substr(0, 11);
  const bool out_of_order = before.after(stamp, Timestamp::key_of(stamp));
  const bool next_month = is_following_month(first_month, field_value(line, 3, 4));
  return {route_of(line), static_cast<std::uint8_t>(out_of_order * LineFacts::kOutOfOrder |
                                                    next_month * LineFacts::kNextMonth)};
}

}  // namespace pakstat
