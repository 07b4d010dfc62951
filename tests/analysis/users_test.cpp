#include "analysis/users.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;
using testing::link_line;

TEST(ExtractCallsign, CutsTheCallsignByTheRulesOfTheLine) {
  struct Case {
    const char* line;
    const char* call;
  };
  const Case cases[] = {
      // The last word, without the port digit and colon in front of it.
      {"920303 10157  2CONNECTED to 1:QX1A", "QX1A"},
      {"920303 10157 B2CONNECTED to QX1A", "QX1A"},
      {"920303 10157  2CONNECTED to 2:SYSOP", "SYSOP"},
      {"920303 10157 B2CONNECTED to QX1A:X", "1A:X"},  // two dropped wherever the colon is
      // Through digipeaters: from the first colon to the blank before "via".
      {"920303 10157  2CONNECTED to 1:QX1A via QY1AB-1,QY2XY", "QX1A"},
      {"920303 10157  2CONNECTED to 1:QX1A  via QY1AB", "QX1A"},  // its last blank dropped
      {"920303 10157  2CONNECTED to 1: QX1A via QY1AB", "QX1A"},  // its first blank dropped
      {"920303 10157  2CONNECTED via QY1AB to 1:QX1A", ""},       // "via" before the colon
      // No colon: from column 1 to the blank before "via"; as that holds a
      // blank, its last character is dropped.
      {"920303 10157 B2CONNECTED to QX1A via QY1AB", "920303 10157 B2CONNECTED to QX1"},
      // One blank at the end: the scan stops there and the blank is dropped.
      {"920303 10157  2CONNECTED to 1:QX1A ", "QX1A"},
      {"920303 10157 B2CONNECTED to QX1A ", "QX1A"},
      {"920303 10157 B2CONNECTED to QX1A  ", ""},
      // A blank in column 1 is not taken: the word keeps it and loses it
      // with the port digit.
      {" 1:QX1A", ":QX1A"},
      {" QX1A", "QX1A"},
      // No blank to cut at: the whole line.
      {"920303X10157ABCONNECTED:QX1A", "0303X10157ABCONNECTED:QX1A"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(extract_callsign(c.line), c.call) << '"' << c.line << '"';
}

// The cutting rules read plainly, one library search for each.
std::string_view plain_callsign(std::string_view line) {
  constexpr auto npos = std::string_view::npos;
  auto drop_one_blank = [](std::string_view call) {
    std::size_t blank = call.find(' ');
    if (blank == npos) return call;
    return blank == 0 ? call.substr(1) : call.substr(0, call.size() - 1);
  };
  std::size_t via = line.find("via");
  if (via == npos) {
    std::size_t start = 0;
    if (line.size() >= 2) {
      std::size_t blank = line.rfind(' ', line.size() - 2);
      if (blank != npos && blank >= 1) start = blank + 1;
    }
    std::string_view word = line.substr(start);
    if (word.find(':') != npos) word = word.size() >= 2 ? word.substr(2) : std::string_view{};
    return drop_one_blank(word);
  }
  std::size_t colon = line.find(':');
  std::size_t start = colon == npos ? 0 : colon + 1;
  return drop_one_blank(via >= start + 1 ? line.substr(start, via - start - 1) : "");
}

TEST(ExtractCallsign, AgreesWithThePlainRulesOnAnyBytes) {
  using namespace std::literals;
  const std::string_view pieces[] = {" "sv,  ":"sv,  "v"sv,   "via"sv, "vi"sv,   "QX1A"sv,
                                     "1:"sv, "a"sv,  "  "sv,  "\0"sv,  "\xff"sv, "\r"sv,
                                     "9"sv,  "QY"sv, "ia "sv, "-12"sv};
  std::mt19937 random(7);
  for (int i = 0; i < 50000; ++i) {
    std::string line;
    const std::size_t count = random() % 30;  // lines of up to about 100 bytes
    for (std::size_t k = 0; k < count; ++k)
      line += pieces[random() % std::size(pieces)];
    ASSERT_EQ(extract_callsign(line), plain_callsign(line)) << '"' << line << '"';
  }
}

TEST(CallsignValid, AcceptsUpToNineCharactersOfAnyKind) {
  EXPECT_TRUE(callsign_valid("QY1ABC-12"));
  EXPECT_FALSE(callsign_valid("KB1ABCD-12"));
  EXPECT_TRUE(callsign_valid(""));
  EXPECT_TRUE(callsign_valid("w1aw #?"));
}

TEST(ConnectCallsign, OfNineCharactersIsCountedAndOfTenIsALineError) {
  Harness h;
  h.feed(link_line(3, 10, 0, '7', ' ', '1', "CONNECTED to 1:QY1ABC-12"));
  EXPECT_EQ(h.state.users[6].callsign(), "QY1ABC-12");
  EXPECT_EQ(h.printed(), "");

  // The ten-character callsign counts nothing, but its task's holder is
  // closed all the same.
  h.feed(link_line(3, 10, 5, '7', ' ', '1', "CONNECTED to 1:KB1ABCD-12"));
  EXPECT_NE(h.printed().find("CONN: INVALID CALLSIGN"), std::string::npos);
  EXPECT_EQ(h.state.users.last_slot(), 6);
  EXPECT_EQ(h.user(6).log_offs, 1);
  EXPECT_EQ(h.user(6).task(), 0);
  EXPECT_EQ(h.state.connects[3][10], 1);
  EXPECT_EQ(h.state.channels.now, 0);

  // A port-letter line with "via" and no colon has a long callsign.
  h.feed(link_line(3, 10, 9, '8', 'A', '1', "CONNECTED to QX1A via QY1AB"));
  EXPECT_EQ(h.state.users.last_slot(), 6);
  // So has a line with no blank to cut at.
  h.feed("920303X10157ABCONNECTED:QX1A");
  EXPECT_EQ(h.state.users.last_slot(), 6);
}

TEST(FindOrAddUser, AppendsNewCallsignsAndFindsKnownOnes) {
  Harness h;
  EXPECT_EQ(h.state.users.find_or_add("QX1A"), 6);
  EXPECT_EQ(h.state.users[6].callsign(), "QX1A");
  EXPECT_EQ(h.state.users[6].task(), 0);  // the connect gives it its task
  EXPECT_EQ(h.state.users.find_or_add("QY1AB"), 7);
  EXPECT_EQ(h.state.users.find_or_add("QX1A"), 6);
  EXPECT_EQ(h.state.users.find_or_add("w1aw"), 8);  // case matters
  EXPECT_EQ(h.state.users.find_or_add("SYSOP"), 2);
  EXPECT_EQ(h.state.users.find_or_add("TASKID#4"), 4);
  EXPECT_EQ(h.state.users.find_or_add(""), 5);
  EXPECT_EQ(h.state.users.last_slot(), 8);
}

TEST(FindOrAddUser, TellsApartCallsignsOfEveryLengthThatDifferInOneByte) {
  Harness h;
  std::vector<std::string> calls;
  for (std::size_t n = 1; n <= 20; ++n) {  // "" is slot 5
    calls.push_back(std::string(n, 'Q'));
    for (std::size_t at = 0; at < n; ++at) {
      std::string call(n, 'Q');
      call[at] = '\0';
      calls.push_back(call);
    }
  }
  ASSERT_LT(calls.size(), 295u);
  for (std::size_t i = 0; i < calls.size(); ++i)
    ASSERT_EQ(h.state.users.find_or_add(calls[i]), 6 + static_cast<int>(i)) << i;
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(h.state.users.find_or_add(calls[i]), 6 + static_cast<int>(i)) << i;
}

TEST(FindOrAddUser, GivesNoSlotToThe296thRealCallsign) {
  Harness h;
  for (int i = 0; i < 295; ++i)
    ASSERT_EQ(h.state.users.find_or_add(std::string("N").append(std::to_string(i))), 6 + i);
  EXPECT_EQ(h.state.users.find_or_add("QX9ZZZ"), 0);
  EXPECT_EQ(h.state.users.last_slot(), 300);
  EXPECT_EQ(h.state.users.find_or_add("N294"), 300);
  EXPECT_EQ(h.state.users.find_or_add("SYSOP"), 2);
}

TEST(ConnectOnAFullTable, CountsNothingButTheClosesAlreadyMade) {
  Harness h;
  for (int i = 0; i < 295; ++i)
    h.feed(link_line(3, 10, 0, '7', 'B', '2', "CONNECTED to N" + std::to_string(i)));
  ASSERT_EQ(h.state.users[300].task(), 7);
  const float conns = h.state.connects[3][11];
  h.feed(link_line(3, 11, 0, '7', 'B', '2', "CONNECTED to QX9ZZZ"));
  EXPECT_NE(h.printed().find("USER TABLE FULL IN LINE 296"), std::string::npos);
  EXPECT_EQ(h.state.users.last_slot(), 300);
  EXPECT_EQ(h.user(300).log_offs, 1);  // closed by the connect
  EXPECT_EQ(h.user(300).connect_minutes, 60);
  EXPECT_EQ(h.state.connects[3][11], conns);
  EXPECT_EQ(h.state.port_connects[1][2], 295);
  EXPECT_EQ(h.state.channels.now, 0);
}

TEST(FindUserByTask, FindsThePseudoUsersUntilARealConnectTakesTheirTask) {
  Harness h;
  h.feed("920303 10002   QX1A:R");
  EXPECT_EQ(h.user(2).messages.read, 1);  // SYSOP

  h.feed(link_line(3, 10, 5, '2', 'A', '1', "CONNECTED to QX1A"));
  h.feed("920303 10102   QX1A:R");
  EXPECT_EQ(h.user(6).messages.read, 1);
  EXPECT_EQ(h.user(2).messages.read, 1);

  h.feed(link_line(3, 10, 15, '2', 'A', '1', "DISCONNECTED"));
  EXPECT_EQ(h.state.users.first_holding(2), 0);
  h.feed("920303 10202   QX1A:R");
  EXPECT_NE(h.printed().find("TASKID 2 NOT FOUND IN LINE"), std::string::npos);
}

TEST(FindUserByTask, TakesTaskZeroForTheFirstSlotHoldingNoTask) {
  Harness h;
  EXPECT_EQ(h.state.users.first_holding(0), 5);
  // A connect on task 1 takes it from the pseudo-user of slot 1.
  h.feed(link_line(3, 10, 5, '1', 'A', '1', "CONNECTED to QX1A"));
  EXPECT_EQ(h.state.users.first_holding(0), 1);
  EXPECT_EQ(h.state.users.first_holding(1), 6);
}

// Lookups in slot order, as the rules state them.
int first_slot_holding(const AnalysisState& s, float task) {
  for (int x = 1; x <= s.users.last_slot(); ++x)
    if (s.users[x].task() == task) return x;
  return 0;
}

int first_slot_named(const AnalysisState& s, std::string_view call) {
  for (int x = 1; x <= s.users.last_slot(); ++x)
    if (s.users[x].callsign() == call) return x;
  return 0;
}

// Whatever the events, the lookups give what a search in slot order gives.
TEST(UserLookups, AgreeWithASearchInSlotOrderAfterAnyEvents) {
  Harness h;
  std::mt19937 random(4);
  const std::string tasks = "0123456789AB";
  const std::string calls[] = {"QX1A", "QY1AB", "SYSOP", "", "QY2XY", "WAKEUP", "QY1B", "W2"};
  auto pick = [&](auto& from, std::size_t n) { return from[random() % n]; };
  for (int i = 0; i < 20000; ++i) {
    const char task = pick(tasks, tasks.size());
    const int event = static_cast<int>(random() % 10);
    const std::string call = pick(calls, std::size(calls));
    if (event < 4) {
      h.feed(link_line(3, 10, i % 60, task, 'A', '1', "CONNECTED to " + call));
    } else if (event < 6) {
      h.feed(link_line(3, 11, i % 60, task, 'A', '1', "DISCONNECTED"));
    } else if (event < 7) {
      h.feed(link_line(3, 11, i % 60, task, 'A', '1', "LINK FAILURE"));
    } else if (event < 8) {
      h.feed(std::string("920303 1200") + task + (i % 2 ? "BEGIN" : "END"));
    } else {
      h.feed(std::string("920303 1200") + task + "   QX1A:R");
    }
    for (char t : tasks) {
      const int task_value = task_code(std::string("920303 1200") + t);
      ASSERT_EQ(h.state.users.first_holding(task_value), first_slot_holding(h.state, task_value))
          << "line " << i << " task " << t;
    }
  }
  for (const std::string& call : calls)
    EXPECT_EQ(h.state.users.find_or_add(call), first_slot_named(h.state, call)) << call;
}

}  // namespace
}  // namespace pakstat
