// What a log line tells by its own bytes and those of the line before it:
// all of it that can be known before the lines before it are analysed.
#pragma once

#include <string_view>

#include "analysis/dispatch.h"
#include "driver/run.h"
#include "driver/timestamp.h"

namespace pakstat {

struct LineFacts {
  LineRoute route;
  bool out_of_order;  // sorts before the line before it
  bool next_month;    // begins the month after the one analysed
};

inline LineFacts facts_of(std::string_view line, const Timestamp& before, float first_month) {
  const std::string_view stamp = line.substr(0, 11);
  return {route_of(line), before.after(stamp, Timestamp::key_of(stamp)),
          is_following_month(first_month, field_value(line, 3, 4))};
}

}  // namespace pakstat
