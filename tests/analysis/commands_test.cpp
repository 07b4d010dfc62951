#include "analysis/commands.h"

#include <gtest/gtest.h>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::command_line;
using testing::Harness;
using testing::total;

// The one field a command of task 2 (the pseudo-user SYSOP) changed, or -1
// when none did; -2 when several did.
int field_counted(const Harness& h) {
  int changed = -1;
  for (int f = 0; f < kUserFields; ++f) {
    const float before = f == task_id ? 2 : 0;
    if (h.user(2)[f] == before) continue;
    if (h.user(2)[f] != before + 1 || changed != -1) return -2;
    changed = f;
  }
  return changed;
}

TEST(DecodeCommand, CountsTheCommandAfterTheFirstColon) {
  struct Case {
    const char* command;
    int field;
  };
  const Case cases[] = {
      {"SP 123", msgs_sent_sp}, {"sp", msgs_sent_sp}, {"Sp", msgs_sent_s},   {"sP", msgs_sent_s},
      {"SB ALL", msgs_sent_sb}, {"sb", msgs_sent_sb}, {"ST", msgs_sent_st},  {"st", msgs_sent_st},
      {"S QX1A", msgs_sent_s},  {"Sx", msgs_sent_s},  {"s", msgs_sent_s},    {"Sb", msgs_sent_s},
      {"R 12", msgs_read},      {"r", msgs_read},     {"K 12", msgs_killed}, {"k", msgs_killed},
      {":", msgs_killed},       {"::", msgs_killed},  {"F", msgs_forwarded}, {"f", msgs_forwarded},
      {"D FILE", down_ascii},   {"d", down_ascii},    {"U FILE", up_ascii},  {"u", up_ascii},
      {"R:K", msgs_read},
  };
  for (const Case& c : cases) {
    Harness h;
    h.feed(command_line(3, 10, '2', c.command));
    EXPECT_EQ(field_counted(h), c.field) << '"' << c.command << '"';
    EXPECT_EQ(h.printed(), "") << '"' << c.command << '"';
  }
}

TEST(DecodeCommand, ReportsAnUnknownCommandAndCountsNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"X 12", "X"}, {"", ""}, {" R", " "}, {"L", "L"}, {"p", "p"}};
  for (auto [command, shown] : cases) {
    Harness h;
    h.feed(command_line(3, 10, '2', command));
    EXPECT_EQ(field_counted(h), -1) << '"' << command << '"';
    EXPECT_EQ(h.printed(),
              std::string("FUNCTION ERROR IN LINE 1 WAS UNABLE TO DECODE=") + shown + "\r\n");
  }
}

TEST(DecodeCommand, CountsAForwardAlsoAtTheDayAndHourOfTheLine) {
  Harness h;
  h.feed(command_line(12, 23, '2', "F"));
  h.feed(command_line(12, 23, '2', "f"));
  EXPECT_EQ(h.user(2)[msgs_forwarded], 2);
  EXPECT_EQ(h.state.FWDS[12][23], 2);
  EXPECT_EQ(total(h.state.FWDS), 2);
}

TEST(DecodeCommand, DropsAForwardTimeOutsideTheTableButCountsTheForward) {
  Harness h;
  h.feed(
      "920340 1030"
      "2   QX1A:F");  // day 40
  h.feed(
      "920303 2530"
      "2   QX1A:F");  // hour 25
  h.feed(
      "9203-1 1030"
      "2   QX1A:F");  // day -1
  EXPECT_EQ(h.user(2)[msgs_forwarded], 3);
  EXPECT_EQ(total(h.state.FWDS), 0);
  EXPECT_EQ(total(h.state.CONN), 0);
}

TEST(DecodeCommand, ReportsATaskThatNoSlotHoldsAndCreatesNoUser) {
  Harness h;
  h.feed(command_line(3, 10, '7', "R"));
  EXPECT_EQ(h.printed(), "TASKID 7 NOT FOUND IN LINE 1 920303 10307   QX1A:R\r\n");
  EXPECT_EQ(h.state.NUSERS, 5);
  for (int slot = 1; slot <= 5; ++slot)
    EXPECT_EQ(h.user(slot)[msgs_read], 0);
}

TEST(CommandText, IsShortAtTheEndOfTheLine) {
  EXPECT_EQ(command_text("QX1A:SP", 5, 2), "SP");
  EXPECT_EQ(command_text("QX1A:S", 5, 2), "S");
  EXPECT_EQ(command_text("QX1A:", 5, 2), "");
}

}  // namespace
}  // namespace pakstat
