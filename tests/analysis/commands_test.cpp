/*
 * Feeds single command lines through a fresh Harness and checks which counters, table cells and
 * printed errors come of them. Most tests use task 2, which a pseudo-user holds from the start, so
 * no connect line is needed first. count_changed condenses that user's record to one word, which
 * lets the decode tables also catch a command that counts in a second place. The last test calls
 * command_text directly, and CountForwards works on a bare table without a Harness.
 */
#include "analysis/commands.h"

#include <gtest/gtest.h>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::command_line;
using testing::Harness;
using testing::total;

// The one count a command of task 2 (the pseudo-user SYSOP) changed, by
// name: "none" when none did, "several" when more did.
std::string count_changed(const Harness& h) {
  const User& u = h.user(2);
  // Counters that no command should touch are summed as "other", so a stray change there shows up
  // as a wrong name.
  const std::pair<const char*, float> counts[] = {
      {"read", u.messages.read},
      {"killed", u.messages.killed},
      {"sent_untagged", u.messages.sent_untagged},
      {"sent_private", u.messages.sent_private},
      {"sent_nts", u.messages.sent_nts},
      {"sent_bulletin", u.messages.sent_bulletin},
      {"forwarded", u.messages.forwarded},
      {"up_ascii", u.uploads.ascii},
      {"down_ascii", u.downloads.ascii},
      {"other", u.connect_minutes + u.log_offs + u.link_failures + u.uploads.xmodem +
                    u.uploads.ymodem + u.uploads.yapp + u.downloads.xmodem + u.downloads.ymodem +
                    u.downloads.yapp + u.start.day + u.start.hour + u.start.minute},
  };
  std::string changed = "none";
  for (const auto& [name, value] : counts) {
    if (value == 0) continue;
    // A single counter that rose by 2 also gives "several", so each expected name stands for
    // exactly one count.
    if (value != 1 || changed != "none") return "several";
    changed = name;
  }
  for (float connects : u.connects_by_port)
    if (connects != 0) return "several";
  // The command must leave the slot holding its task; a released slot is reported as "several"
  // too.
  if (u.task() != 2) return "several";
  return changed;
}

TEST(DecodeCommand, CountsTheCommandAfterTheFirstColon) {
  struct Case {
    const char* command;
    const char* count;
  };
  // Two-letter commands match in all upper or all lower case: "SP" and "sp" are private, while
  // "Sp" falls back to untagged. "R:K" counts a read, since a later colon is part of the command's
  // text.
  const Case cases[] = {
      {"SP 123", "sent_private"},
      {"sp", "sent_private"},
      {"Sp", "sent_untagged"},
      {"sP", "sent_untagged"},
      {"SB ALL", "sent_bulletin"},
      {"sb", "sent_bulletin"},
      {"ST", "sent_nts"},
      {"st", "sent_nts"},
      {"S QX1A", "sent_untagged"},
      {"Sx", "sent_untagged"},
      {"s", "sent_untagged"},
      {"Sb", "sent_untagged"},
      {"R 12", "read"},
      {"r", "read"},
      {"K 12", "killed"},
      {"k", "killed"},
      {":", "killed"},
      {"::", "killed"},
      {"F", "forwarded"},
      {"f", "forwarded"},
      {"D FILE", "down_ascii"},
      {"d", "down_ascii"},
      {"U FILE", "up_ascii"},
      {"u", "up_ascii"},
      {"R:K", "read"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.feed(command_line(3, 10, '2', c.command));
    EXPECT_EQ(count_changed(h), c.count) << '"' << c.command << '"';
    EXPECT_EQ(h.printed(), "") << '"' << c.command << '"';
  }
}

TEST(DecodeCommand, WritesAnUnknownCommandAsAnErrorAndCountsNothing) {
  // The error shows just the first character of the command: "X" for "X 12", a blank for " R" and
  // nothing for an empty command.
  const std::pair<const char*, const char*> cases[] = {
      {"X 12", "X"}, {"", ""}, {" R", " "}, {"L", "L"}, {"p", "p"}};
  for (auto [command, shown] : cases) {
    Harness h;
    h.feed(command_line(3, 10, '2', command));
    EXPECT_EQ(count_changed(h), "none") << '"' << command << '"';
    EXPECT_EQ(h.printed(),
              std::string("FUNCTION ERROR IN LINE 1 WAS UNABLE TO DECODE=") + shown + "\r\n");
  }
}

TEST(DecodeCommand, CountsAForwardAlsoAtTheDayAndHourOfTheLine) {
  Harness h;
  h.feed(command_line(12, 23, '2', "F"));
  h.feed(command_line(12, 23, '2', "f"));
  EXPECT_EQ(h.user(2).messages.forwarded, 2);
  EXPECT_EQ(h.state.forwards[12][23], 2);
  EXPECT_EQ(total(h.state.forwards), 2);
}

// Forwards are added to their cell together: the float must come out as
// adding them one by one would leave it, also where a float no longer
// counts on (2^24).
TEST(CountForwards, ManyAtOnceLeaveTheCellAsOneByOne) {
  constexpr float kTop = 16777216.0f;
  // From kTop - 2, 40 single steps stop at 16777216, whereas adding 40 at once would give
  // 16777254.
  for (float start : {0.0f, 1.0f, 12345.0f, kTop - 2, kTop - 1, kTop}) {
    for (long forwards : {0L, 1L, 2L, 3L, 40L}) {
      DayHourTable table{};
      table[12][23] = start;
      float one_by_one = start;
      for (long i = 0; i < forwards; ++i)
        one_by_one += 1;
      count_forwards(table, "920312 2330", forwards);
      EXPECT_EQ(table[12][23], one_by_one) << start << " + " << forwards;
      // The total shows that no cell besides day 12, hour 23 was written.
      EXPECT_EQ(total(table), one_by_one);
    }
  }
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
  EXPECT_EQ(h.user(2).messages.forwarded, 3);
  EXPECT_EQ(total(h.state.forwards), 0);
  EXPECT_EQ(total(h.state.connects), 0);
}

TEST(DecodeCommand, WritesATaskThatNoSlotHoldsAsAnErrorAndCreatesNoUser) {
  Harness h;
  h.feed(command_line(3, 10, '7', "R"));
  EXPECT_EQ(h.printed(), "TASKID 7 NOT FOUND IN LINE 1 920303 10307   QX1A:R\r\n");
  // The last slot is still 5, as in a fresh state, so the unknown task added no user.
  EXPECT_EQ(h.state.users.last_slot(), 5);
  for (int slot = 1; slot <= 5; ++slot)
    EXPECT_EQ(h.user(slot).messages.read, 0);
}

TEST(CommandText, IsShortAtTheEndOfTheLine) {
  EXPECT_EQ(command_text("QX1A:SP", 5, 2), "SP");
  EXPECT_EQ(command_text("QX1A:S", 5, 2), "S");
  // The text would begin just past the end of the line, which gives an empty string.
  EXPECT_EQ(command_text("QX1A:", 5, 2), "");
}

}  // namespace
}  // namespace pakstat
