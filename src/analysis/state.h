// The one record of all statistics of a run.
#pragma once

#include <array>
#include <string>

#include "analysis/user_index.h"

namespace pakstat {

// The 32 numeric fields of a user slot.
enum UserField : int {
  conn_port0 = 0,
  conn_port1 = 1,
  conn_day = 3,
  conn_hour = 4,
  conn_minute = 5,
  connect_minutes = 6,
  log_offs = 7,
  link_failures = 9,
  conn_port2 = 10,
  conn_port3 = 11,
  conn_port4 = 12,
  conn_port5 = 13,
  task_id = 14,
  msgs_read = 15,
  msgs_killed = 16,
  msgs_sent_s = 17,
  msgs_sent_sp = 18,
  msgs_sent_st = 19,
  msgs_sent_sb = 20,
  msgs_forwarded = 21,
  conn_port6 = 22,
  conn_port7 = 23,
  up_ascii = 24,
  up_xmodem = 25,
  up_ymodem = 26,
  up_yapp = 27,
  down_ascii = 28,
  down_xmodem = 29,
  down_ymodem = 30,
  down_yapp = 31,
};

constexpr int kUserSlots = 301;  // slots 0 to 300
constexpr int kUserFields = 32;
constexpr int kFirstRealSlot = 6;

using UserRecord = std::array<float, kUserFields>;
using DayHourTable = std::array<std::array<float, 25>, 32>;     // day 0-31, hour 0-24
using PortChannelTable = std::array<std::array<float, 11>, 9>;  // port 0-8, channel 0-10

// Year, month, day, hour and minute of the first log line; a BEGIN line
// replaces them.
struct DateFields {
  float year = 0;
  float month = 0;
  float day = 0;
  float hour = 0;
  float minute = 0;
};

struct AnalysisState {
  // The user table: USER_S(x) is the callsign of slot x, USER(x) its fields.
  std::array<std::string, kUserSlots> USER_S;
  std::array<UserRecord, kUserSlots> USER{};
  int NUSERS = 5;

  DayHourTable CONN{};
  DayHourTable FWDS{};
  PortChannelTable PCCON{};
  PortChannelTable PCTIM{};
  float SIMCH = 0;
  std::array<float, 13> SIMCNT{};
  std::array<float, 13> SIMTIM{};

  // System off line: the mark and the totals.
  float LDAY = 0;
  float LHOUR = 0;
  float LMIN = 0;
  float OFFMIN = 0;
  float OFFCNT = 0;

  // Values of the current line.
  float TASKID = 0;
  std::string CALL_S;
  int X = 0;
  int XFER = 0;

  // Work areas of the report.
  std::array<float, 32> CONNH{};
  std::array<float, 32> FWDH{};
  std::array<float, 10> XFTOT{};

  // Where each user's open connection came in (port 0-7, the channel):
  // what a connect tells that no total keeps. Not in the report.
  std::array<float, kUserSlots> open_port{};
  std::array<float, kUserSlots> open_channel{};

  // Lookup aid of the analysis layer; not statistics (user_index.h).
  UserIndex user_index;
};

void init_analysis_state(AnalysisState& state);

// Field of the connect counter of port p (0-7), or -1.
inline int port_field(int p) {
  if (p < 0 || p > 7) return -1;
  if (p <= 1) return p;
  if (p <= 5) return 8 + p;
  return 16 + p;
}

inline float minute_of_month(float day, float hour, float minute) {
  return day * 1440 + hour * 60 + minute;
}

}  // namespace pakstat
