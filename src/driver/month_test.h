// The test, asked of every line in turn, whether a line begins the month
// after the one analysed. Most lines share their first 8 bytes (the date
// and the hour) with the line before, and with them the answer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/line_context.h"
#include "driver/run.h"

namespace pakstat {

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
