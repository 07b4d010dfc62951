#include "analysis/dispatch.h"

#include <gtest/gtest.h>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;

TEST(FieldValue, ReadsADecimalNumberUpToTheFirstNonDigit) {
  struct Case {
    std::string_view line;
    int first, last;
    float value;
  };
  const Case cases[] = {
      {"07", 1, 2, 7},  {" 7", 1, 2, 7},   {"7x", 1, 2, 7},  {"ab", 1, 2, 0},   {"", 1, 2, 0},
      {"-5", 1, 2, -5}, {"+5", 1, 2, 5},   {"- ", 1, 2, 0},  {"x12", 2, 3, 12}, {"x1", 2, 3, 1},
      {"12", 3, 4, 0},  {"123", 1, 2, 12}, {"1 2", 1, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(field_value(c.line, c.first, c.last), c.value)
        << '"' << c.line << "\" " << c.first << "-" << c.last;
}

TEST(TaskNumber, ConvertsEveryCharacterOfColumn12) {
  const std::pair<unsigned char, float> cases[] = {{'0', 0},  {'9', 9},   {'A', 10}, {'Z', 35},
                                                   {'a', 42}, {' ', -16}, {0, -48},  {255, 200}};
  for (auto [c, task] : cases) {
    std::string line = "920303 1015";
    line += static_cast<char>(c);
    EXPECT_EQ(task_code(line + "   QX1A:R"), task) << int(c);
  }
  EXPECT_EQ(task_code("920303 1015"), 0);  // no column 12
}

// The kind of a transfer line, told by what it counts for a user holding
// its task: 1 and 2 by protocol up and down, 3 and 4 ASCII up and down.
std::string transfer_kind_counted(std::string_view line) {
  Harness h;
  std::string held(line);
  held[11] = '2';  // the pseudo-user SYSOP
  h.feed(held);
  const User& u = h.user(2);
  if (u.uploads.ascii != 0) return "3";
  if (u.downloads.ascii != 0) return "4";
  if (u.uploads.xmodem + u.uploads.ymodem + u.uploads.yapp != 0) return "1";
  if (u.downloads.xmodem + u.downloads.ymodem + u.downloads.yapp != 0) return "2";
  return "none";
}

// What a line did to a fresh state. Lines use task "Z" (35), which no slot
// holds, so that each handler shows itself by its own line error.
std::string outcome(std::string_view line) {
  Harness h;
  h.feed(line);
  const std::string& p = h.printed();
  auto has = [&](std::string_view text) { return p.find(text) != std::string::npos; };
  if (has("DATA CORRUPTED IN LINE")) return "corrupted";
  if (has("DISC W/O CONN IN LINE")) return "disconnect";
  if (has("LNKFL W/0 CONN IN LINE")) return "link failure";
  if (has("NOT FOUND IN LINE")) return "command";
  if (has("NOT FOUND (FILE TRANSFER)")) return "transfer " + transfer_kind_counted(line);
  if (!p.empty()) return "unexpected: " + p;
  if (h.state.users.last_slot() == 6 && h.state.channels.now == 1) return "connect";
  if (h.dates.year == 92) return "begin";
  if (h.state.off_line.day == 3) return "end";
  if (h.state.users.last_slot() == 5 && h.dates.year == 0 && h.state.off_line.day == 0)
    return "ignored";
  return "unexpected state";
}

TEST(DispatchLine, TestsTheColumnsInTheirOrder) {
  struct Case {
    const char* line;
    const char* outcome;
  };
  // Columns: 1-11 stamp, 12 task, 13 event class, 14 port letter, 15
  // channel, 16 on the link event text.
  const Case cases[] = {
      {"920303 1015Z B2CONNECTED to QX1A", "connect"},
      {"920303 1015Z  2CONNECTED to 1:QX1A", "connect"},  // a colon, but a connect
      {"920303 1015ZLB2CONNECTED to QX1A", "ignored"},    // "L" at 13 comes first
      {"920303 1015ZENDCONNECTED to QX1A", "connect"},    // "END" too, but tested later
      {"920303 1015Z  2DISCONNECTED 1:QX1A", "disconnect"},
      {"920303 1015Z  2LINK RESET 1:QX1A", "ignored"},
      {"920303 1015Z  2Retry count exceeded 1:QX1A", "ignored"},
      {"920303 1015Z  2LINK FAILURE with 1:QX1A", "link failure"},
      {"920303 1015ZBEGIN", "begin"},
      {"920303 1015ZEND", "end"},
      {"920303 1015Z  2CONNECT REQUEST fm 1:QX1A", "ignored"},
      {"920303 1015ZDB QX1A YAPP", "transfer 1"},
      {"920303 1015Zdb QX1A: YAPP", "transfer 1"},
      {"920303 1015ZUB QX1A XMODEM", "transfer 2"},
      {"920303 1015Zub QX1A XMODEM", "transfer 2"},
      {"920303 1015ZD  QX1A", "transfer 3"},
      {"920303 1015ZU  QX1A", "transfer 4"},
      {"920303 1015ZDb QX1A:R", "command"},  // mixed-case markers are no transfer
      {"920303 1015ZdB QX1A YAPP", "corrupted"},
      {"920303 1015ZDx QX1A:R", "command"},
      {"920303 1015ZD", "corrupted"},  // the line ends in the marker
      {"920303 1015Z  2FRAME REJECT 1:QX1A", "ignored"},
      {"920303 1015Z   QX1A:R", "command"},
      {"920303 1015Z   QX1A R", "corrupted"},
      {"", "corrupted"},
      {"12:34", "corrupted"},                              // a colon but no task character
      {"920303 1015Z    CONNECTED to QX1A", "corrupted"},  // "CONNECTED" one column late
      {"920303 1015ZBEGI", "corrupted"},
      {"920303 1015Z B2CONNECTE", "corrupted"},  // the test runs past the end
      {"920303 1015Z B2connected to QX1A", "corrupted"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome(c.line), c.outcome) << '"' << c.line << '"';
}

TEST(DispatchLine, ACorruptedLineClearsTheSimultaneousLevel) {
  Harness h;
  h.feed("920303 10157 B2CONNECTED to QX1A");
  ASSERT_EQ(h.state.channels.now, 1);
  h.feed("garbage");
  EXPECT_EQ(h.state.channels.now, 0);
  EXPECT_EQ(h.state.users[6].task(), 7);  // nothing else changes
}

TEST(DispatchLine, HandsATransferItsKind) {
  Harness h;
  h.feed("920303 10152D  QX1A");  // task 2: the pseudo-user SYSOP
  EXPECT_EQ(h.state.users[2].uploads.ascii, 1);
  EXPECT_EQ(h.state.users[2].downloads.ascii, 0);
}

}  // namespace
}  // namespace pakstat
