// The month after the one analysed, and whether a line begins it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/line_context.h"

namespace pakstat {

// True when the month field of a line ends a month that began in first_month.
inline bool is_following_month(float first_month, float month) {
  return month == first_month + 1 || (first_month == 12 && month == 1);
}

inline bool begins_following_month(float first_month, std::string_view line) {
  return is_following_month(first_month, field_value(line, 3, 4));
}

// Asked of every line in turn: most lines share their first 8 bytes (the
// date and the hour) with the line before, and with them the answer.
class FollowingMonthTest {
 public:
  explicit FollowingMonthTest(float first_month) : first_month_(first_month) {}

  bool operator()(std::string_view line) {
    if (line.size() < 8) {
      known_ = false;
      return is_following_month(first_month_, field_value(line, 3, 4));
    }
    std::uint64_t head;
    std::memcpy(&head, line.data(), 8);
    if (!known_ || head != head_) {
      answer_ = is_following_month(first_month_, field_value(line, 3, 4));
      head_ = head;
      known_ = true;
    }
    return answer_;
  }

 private:
  float first_month_;
  bool known_ = false;  // answer_ is that of lines beginning with head_
  std::uint64_t head_ = 0;
  bool answer_ = false;
};

}  // namespace pakstat
