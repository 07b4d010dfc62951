#include "analysis/connections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;
using testing::link_line;
using testing::total;

float port_connects(const User& user) {
  float sum = 0;
  for (float connects : user.connects_by_port)
    sum += connects;
  return sum;
}

// Two lines of a link in one of the two line forms.
struct LinkPair {
  const char* form;
  std::string first, second;
};

// Connect at 10:15 on day 3 on port 1, channel 2 (task 7), and its end at
// 11:05 on the same port and channel.
TEST(ConnectAndDisconnect, CountTheWorkedExampleInBothLineForms) {
  const LinkPair forms[] = {
      {"port number", link_line(3, 10, 15, '7', ' ', '2', "CONNECTED to 1:QX1A"),
       link_line(3, 11, 5, '7', ' ', '2', "DISCONNECTED 1:QX1A")},
      {"port letter", link_line(3, 10, 15, '7', 'B', '2', "CONNECTED to QX1A"),
       link_line(3, 11, 5, '7', 'B', '2', "DISCONNECTED fm QX1A")},
  };
  for (const LinkPair& f : forms) {
    SCOPED_TRACE(f.form);
    Harness h;
    h.feed(f.first);
    const AnalysisState& s = h.state;
    EXPECT_EQ(s.users[6].connects_by_port[1], 1);
    EXPECT_EQ(s.users[6].task(), 7);
    EXPECT_EQ(s.users[6].start.day, 3);
    EXPECT_EQ(s.users[6].start.hour, 10);
    EXPECT_EQ(s.users[6].start.minute, 15);
    EXPECT_EQ(s.channels.now, 1);
    h.feed(f.second);

    EXPECT_EQ(h.printed(), "");
    EXPECT_EQ(port_connects(s.users[6]), 1);
    EXPECT_EQ(s.connects[3][10], 1);
    EXPECT_EQ(total(s.connects), 1);
    EXPECT_EQ(s.port_connects[1][2], 1);
    EXPECT_EQ(total(s.port_connects), 1);
    EXPECT_EQ(s.users[6].connect_minutes, 50);
    EXPECT_EQ(s.port_minutes[1][2], 50);
    EXPECT_EQ(total(s.port_minutes), 50);
    EXPECT_EQ(s.users[6].log_offs, 1);
    EXPECT_EQ(s.users[6].link_failures, 0);
    EXPECT_EQ(s.channels.connects[1], 2);  // once at the connect, once at the disconnect
    EXPECT_EQ(total(s.channels.connects), 2);
    EXPECT_EQ(s.channels.minutes[0], 50);
    EXPECT_EQ(total(s.channels.minutes), 50);
    EXPECT_EQ(s.channels.now, 0);
    EXPECT_EQ(s.users[6].task(), 0);
    EXPECT_EQ(s.users[6].start.day + s.users[6].start.hour + s.users[6].start.minute, 0);
    EXPECT_EQ(s.off_line.day, 3);  // the off-line mark
    EXPECT_EQ(s.off_line.hour, 11);
    EXPECT_EQ(s.off_line.minute, 5);
  }
}

// The port as the line gives it, whatever byte stands where it is read: in
// the number form as the column's number, else the letter's code less 'A'
// (a colon there makes the line one of the number form).
TEST(Connect, ReadsThePortOfEitherFormFromAnyByte) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    std::string number_form = link_line(3, 10, 15, '7', ' ', '2', "CONNECTED to ");
    number_form += c;
    number_form += ":QX1A";
    const std::string letter_form = link_line(3, 10, 15, '7', c, '2', "CONNECTED to QX1A");
    const std::pair<std::string, float> cases[] = {
        {number_form, field_value(number_form, 29, 29)},
        {letter_form,
         c == ':' ? field_value(letter_form, 29, 29) : static_cast<float>(code - 'A')}};
    for (const auto& [line, port] : cases) {
      Harness h;
      h.feed(line);
      const float read = h.user(6).start.port;
      EXPECT_TRUE(read == port && std::signbit(read) == std::signbit(port))
          << code << " " << line << ": " << read;
    }
  }
}

TEST(Disconnect, CountsItsMinutesAtThePortAndChannelOfItsOwnLine) {
  Harness h;
  h.feed(link_line(3, 10, 15, '7', ' ', '2', "CONNECTED to 1:QX1A"));
  h.feed(link_line(3, 11, 5, '7', ' ', '5', "DISCONNECTED 4:QX1A"));
  EXPECT_EQ(h.state.port_minutes[4][5], 50);
  EXPECT_EQ(total(h.state.port_minutes), 50);
}

TEST(Connect, OverAnOpenTaskLogsTheHolderOffAtItsTime) {
  Harness h;
  h.feed(link_line(3, 10, 15, '7', 'A', '1', "CONNECTED to QX1A"));
  h.feed(link_line(3, 10, 45, '7', 'C', '3', "CONNECTED to QY1AB"));
  const AnalysisState& s = h.state;
  EXPECT_EQ(s.users[6].log_offs, 1);
  EXPECT_EQ(s.users[6].connect_minutes, 30);
  EXPECT_EQ(s.users[6].task(), 0);
  EXPECT_EQ(s.port_minutes[2][3], 30);  // the port and channel of the new connect
  EXPECT_EQ(total(s.port_minutes), 30);
  EXPECT_EQ(s.channels.minutes[0], 30);
  EXPECT_EQ(s.channels.connects[1], 3);
  EXPECT_EQ(s.users[7].task(), 7);
  EXPECT_EQ(s.users[7].connects_by_port[2], 1);
  EXPECT_EQ(s.channels.now, 1);
}

TEST(Connect, OnAPseudoUsersTaskLogsItOffWithoutMinutes) {
  Harness h;
  h.feed(link_line(3, 10, 15, '2', 'A', '1', "CONNECTED to QX1A"));
  EXPECT_EQ(h.user(2).log_offs, 1);
  EXPECT_EQ(h.user(2).task(), 0);
  EXPECT_EQ(h.user(2).connect_minutes, 0);
  EXPECT_EQ(h.state.channels.connects[0], 1);  // closed at level 0, which stays 0
  EXPECT_EQ(h.state.channels.connects[1], 1);
  EXPECT_EQ(h.state.off_line.day, 0);  // no start time, no off-line mark
}

TEST(Connect, OnTaskZeroFirstClosesEverySlotHoldingNoTask) {
  Harness h;
  h.feed(link_line(3, 10, 15, '0', 'A', '1', "CONNECTED to QX1A"));
  EXPECT_EQ(h.user(5).log_offs, 1);
  EXPECT_EQ(h.user(6).task(), 0);
  EXPECT_EQ(h.state.channels.connects[0], 1);
  EXPECT_EQ(h.state.channels.connects[1], 1);

  h.feed(link_line(3, 10, 20, '0', 'A', '1', "CONNECTED to QY1AB"));
  EXPECT_EQ(h.user(5).log_offs, 2);
  EXPECT_EQ(h.user(6).log_offs, 1);
  EXPECT_EQ(h.user(6).connect_minutes, 5);
  EXPECT_EQ(h.state.channels.connects[1], 3);  // slot 5 closed at level 1, then the new connect
  EXPECT_EQ(h.state.channels.connects[0], 2);  // slot 6 closed at level 0
  EXPECT_EQ(h.state.channels.now, 1);

  h.feed("920303 10250   QX1A:R");  // a task-0 line: the first slot holding no task
  EXPECT_EQ(h.user(5).messages.read, 1);
}

TEST(LinkFailure, CountsALinkFailureAndNoLogOff) {
  // Port 3 is at column 34 in the port-number form (column 29 holds the
  // "w" of "with"), at column 14 in the port-letter form.
  const LinkPair forms[] = {
      {"port number", link_line(3, 10, 15, '7', ' ', '2', "CONNECTED to 1:QX1A"),
       link_line(3, 10, 40, '7', ' ', '2', "LINK FAILURE with 3:QX1A")},
      {"port letter", link_line(3, 10, 15, '7', 'B', '2', "CONNECTED to QX1A"),
       link_line(3, 10, 40, '7', 'D', '2', "LINK FAILURE with QX1A")},
  };
  for (const LinkPair& f : forms) {
    SCOPED_TRACE(f.form);
    Harness h;
    h.feed(f.first);   // the connect
    h.feed(f.second);  // the failure
    const AnalysisState& s = h.state;
    EXPECT_EQ(h.printed(), "");
    EXPECT_EQ(s.users[6].link_failures, 1);
    EXPECT_EQ(s.users[6].log_offs, 0);
    EXPECT_EQ(s.users[6].connect_minutes, 25);
    EXPECT_EQ(s.users[6].task(), 0);
    EXPECT_EQ(s.port_minutes[3][2], 25);
    EXPECT_EQ(total(s.port_minutes), 25);
    EXPECT_EQ(s.channels.connects[1], 1);  // the connect
    EXPECT_EQ(s.channels.connects[0], 1);  // the failure, at the level after the drop
    EXPECT_EQ(s.channels.minutes[0], 25);
    EXPECT_EQ(s.channels.now, 0);
    EXPECT_EQ(s.off_line.minute, 40);
  }
}

TEST(LinkFailure, WithoutAStartTimeCountsOnlyTheFailure) {
  Harness h;
  h.feed(link_line(3, 10, 40, '3', 'A', '2', "LINK FAILURE"));  // WAKEUP's task
  EXPECT_EQ(h.user(3).link_failures, 1);
  EXPECT_EQ(h.user(3).task(), 0);
  EXPECT_EQ(total(h.state.channels.connects), 0);
  EXPECT_EQ(h.state.channels.now, 0);
  EXPECT_EQ(h.state.off_line.day, 0);
}

TEST(EndAndBegin, CountTheMinutesOffLineOnce) {
  Harness h;
  h.feed("920305 0800 END");
  EXPECT_EQ(h.state.off_line.day, 5);
  EXPECT_EQ(h.state.off_line.hour, 8);
  h.feed("920305 0830 BEGIN");
  EXPECT_EQ(h.state.off_line.minutes, 30);
  EXPECT_EQ(h.state.off_line.times, 1);
  EXPECT_EQ(h.state.off_line.day + h.state.off_line.hour + h.state.off_line.minute, 0);
  h.feed("920305 0900 BEGIN");
  EXPECT_EQ(h.state.off_line.minutes, 30);
  EXPECT_EQ(h.state.off_line.times, 1);
  // The BEGIN line's date replaces the run's.
  EXPECT_EQ(h.dates.year, 92);
  EXPECT_EQ(h.dates.month, 3);
  EXPECT_EQ(h.dates.day, 5);
  EXPECT_EQ(h.dates.hour, 9);
  EXPECT_EQ(h.dates.minute, 0);
}

TEST(EndAndBegin, EndLogsOffEverySlotFromFiveAndBeginDropsOpenConnections) {
  Harness h;
  h.feed(link_line(5, 7, 0, '7', 'A', '1', "CONNECTED to QX1A"));
  h.feed(link_line(5, 7, 0, '8', 'A', '2', "CONNECTED to QY1AB"));
  h.feed(link_line(5, 7, 30, '8', 'A', '2', "DISCONNECTED"));
  h.feed("920305 0800 END");
  EXPECT_EQ(h.user(2).log_offs, 0);
  EXPECT_EQ(h.user(5).log_offs, 1);
  EXPECT_EQ(h.user(6).log_offs, 1);
  EXPECT_EQ(h.user(7).log_offs, 2);
  EXPECT_EQ(h.user(6).task(), 7);  // still held
  EXPECT_EQ(h.state.channels.now, 0);

  h.feed("920305 0830 BEGIN");
  EXPECT_EQ(h.user(6).task(), 0);
  EXPECT_EQ(h.user(6).start.day + h.user(6).start.hour + h.user(6).start.minute, 0);
  EXPECT_EQ(h.user(6).log_offs, 1);
  EXPECT_EQ(h.user(6).connect_minutes, 0);
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(h.user(slot).task(), slot);
  EXPECT_EQ(h.state.off_line.minutes, 30);
}

TEST(EndAndBegin, ACloseWithAStartTimeMovesTheOffLineMark) {
  Harness h;
  h.feed(link_line(5, 7, 0, '7', 'A', '1', "CONNECTED to QX1A"));
  h.feed("920305 0800 END");
  h.feed(link_line(5, 8, 10, '7', 'A', '1', "DISCONNECTED"));
  h.feed("920305 0830 BEGIN");
  EXPECT_EQ(h.state.off_line.minutes, 20);

  // No END at all: the minutes since the last close count.
  h.feed(link_line(5, 9, 0, '7', 'A', '1', "CONNECTED to QX1A"));
  h.feed(link_line(5, 9, 5, '7', 'A', '1', "DISCONNECTED"));
  h.feed("920305 1000 BEGIN");
  EXPECT_EQ(h.state.off_line.minutes, 20 + 55);
  EXPECT_EQ(h.state.off_line.times, 2);
}

TEST(EndAndBegin, ABeginWithoutAMarkLeavesTheLevel) {
  Harness h;
  h.feed(link_line(5, 7, 0, '7', 'A', '1', "CONNECTED to QX1A"));
  h.feed("920305 0830 BEGIN");
  EXPECT_EQ(h.state.off_line.times, 0);
  EXPECT_EQ(h.state.channels.now, 1);
}

TEST(Connect, TheThirteenthAtOnceIsALineErrorAndNotCountedInTheLevels) {
  Harness h;
  const std::string tasks = "56789ABCDEFGH";
  for (char task : tasks)
    h.feed(link_line(3, 10, 0, task, 'A', '1', std::string("CONNECTED to W") + task));
  const AnalysisState& s = h.state;
  EXPECT_EQ(h.printed(), "SIMULTANEOUS CHANNEL CONNECT OVER 12: ( 13 )\r\n");
  EXPECT_EQ(s.channels.now, 13);
  for (int level = 1; level <= 12; ++level)
    EXPECT_EQ(s.channels.connects[level], 1) << level;
  EXPECT_EQ(total(s.channels.connects), 12);
  // The counts before the level are made.
  EXPECT_EQ(s.connects[3][10], 13);
  EXPECT_EQ(s.port_connects[0][1], 13);
  EXPECT_EQ(s.users[18].connects_by_port[0], 1);
  EXPECT_EQ(s.users[18].task(), task_code("920303 1000H"));

  // Closing at level 13 has no channels.connects cell; the minutes go to level 12.
  h.feed(link_line(3, 10, 10, 'H', 'A', '1', "DISCONNECTED"));
  EXPECT_EQ(total(s.channels.connects), 12);
  EXPECT_EQ(s.channels.now, 12);
  EXPECT_EQ(s.channels.minutes[12], 10);
}

TEST(Connect, CountsPortsOnlyWithinTheirTables) {
  struct Case {
    std::string event;
    char port_letter;
    int user_port;   // -1: no port counter
    int pccon_port;  // -1: outside port_connects
  };
  const Case cases[] = {
      {"CONNECTED to 0:QX1A", ' ', 0, 0},
      {"CONNECTED to 5:QX1A", ' ', 5, 5},
      {"CONNECTED to 6:QX1A", ' ', 6, 6},
      {"CONNECTED to 7:QX1A", ' ', 7, 7},
      {"CONNECTED to 8:QX1A", ' ', -1, 8},
      {"CONNECTED to 9:QX1A", ' ', -1, -1},
      // A colon anywhere else still makes the port-number form.
      {"CONNECTED to 3 :QX1A", 'B', 3, 3},
      {"CONNECTED to QX1A:X", 'B', 0, 0},  // no digit at column 29: port 0
      {"CONNECTED to A", 'A', 0, 0},
      {"CONNECTED to A", 'G', 6, 6},
      {"CONNECTED to A", 'H', 7, 7},
      {"CONNECTED to A", 'I', -1, 8},
      {"CONNECTED to A", 'Z', -1, -1},
      {"CONNECTED to A", '@', -1, -1},
      {"CONNECTED to A", 'a', -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event + " port letter " + c.port_letter);
    Harness h;
    h.feed(link_line(3, 10, 0, '7', c.port_letter, '2', c.event));
    EXPECT_EQ(port_connects(h.user(6)), c.user_port >= 0 ? 1 : 0);
    if (c.user_port >= 0) {
      EXPECT_EQ(h.user(6).connects_by_port[c.user_port], 1);
    }
    EXPECT_EQ(total(h.state.port_connects), c.pccon_port >= 0 ? 1 : 0);
    if (c.pccon_port >= 0) {
      EXPECT_EQ(h.state.port_connects[c.pccon_port][2], 1);
    }
    EXPECT_EQ(h.state.connects[3][10], 1);  // the rest of the connect is counted
    EXPECT_EQ(h.state.channels.connects[1], 1);
  }
}

}  // namespace
}  // namespace pakstat
