// What reading the log records of the month: the users, the day x hour and
// port x channel tables, the channels in use at once and the board's time
// off line.
#pragma once

#include <array>

#include "analysis/users.h"

namespace pakstat {

using DayHourTable = std::array<std::array<float, 25>, 32>;     // day 0-31, hour 0-24
using PortChannelTable = std::array<std::array<float, 11>, 9>;  // port 0-8, channel 0-10
using LevelTable = std::array<float, 13>;                       // 0-12 channels at once

// Year, month, day, hour and minute of the first log line; a BEGIN line
// replaces them.
struct DateFields {
  float year = 0;
  float month = 0;
  float day = 0;
  float hour = 0;
  float minute = 0;
};

// Channels in use now, and how often and how long each number of them was.
struct ChannelsInUse {
  float now = 0;
  LevelTable connects{};
  LevelTable minutes{};
};

// The board's last stop (all 0 when none is open) and the month's time off
// line.
struct OffLine {
  float day = 0;
  float hour = 0;
  float minute = 0;
  float minutes = 0;
  float times = 0;
};

struct AnalysisState {
  UserTable users;
  DayHourTable connects{};
  DayHourTable forwards{};
  PortChannelTable port_connects{};
  PortChannelTable port_minutes{};
  ChannelsInUse channels;
  OffLine off_line;
};

inline float minute_of_month(float day, float hour, float minute) {
  return day * 1440 + hour * 60 + minute;
}

}  // namespace pakstat
