// Lines whose columns hold anything at all: every count lands inside its
// table or nowhere. Run under -fsanitize=address,undefined with
// -D_GLIBCXX_ASSERTIONS, an index outside any table aborts the test.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/harness.h"
#include "analysis/users.h"

namespace pakstat {
namespace {

using testing::Harness;
using testing::total;

int first_slot_holding(const AnalysisState& s, float task) {
  for (int x = 1; x <= s.NUSERS; ++x)
    if (s.USER[x][task_id] == task) return x;
  return 0;
}

TEST(Robustness, EveryTaskCharacterOnEveryKindOfLine) {
  Harness h;
  const char* events[] = {
      " B2CONNECTED to C",
      "  2CONNECTED to 1:P",
      "  2DISCONNECTED 1:QX1A",
      " A2DISCONNECTED",
      "  2LINK FAILURE with 1:QX1A",
      " C2LINK FAILURE",
      "   QX1A:R",
      "   QX1A:F",
      "   QX1A:?",
      "DB QX1A YAPP",
      "ub QX1A",
      "D  QX1A",
      "U  QX1A",
      "END",
      "BEGIN",
  };
  for (int c = 0; c < 256; ++c) {
    const std::string head = std::string("920303 1015") + static_cast<char>(c);
    for (const char* event : events) {
      std::string line = head + event;
      // Connects bring a callsign per character: 512 in all, more than fit.
      if (line.back() == 'C' || line.back() == 'P') line += std::to_string(c);
      h.feed(line);
    }
    ASSERT_LE(h.state.NUSERS, 300);
    for (int t = 0; t < 256; ++t) {
      const float task = task_number(std::string("920303 1015") + static_cast<char>(t));
      ASSERT_EQ(find_user_by_task(h.state, task), first_slot_holding(h.state, task))
          << "after character " << c << ", task character " << t;
    }
  }
  EXPECT_EQ(h.state.NUSERS, 300);
  EXPECT_NE(h.printed().find("USER TABLE FULL IN LINE"), std::string::npos);
  EXPECT_TRUE(std::isfinite(total(h.state.PCTIM)));
  EXPECT_EQ(total(h.state.CONNH) + total(h.state.FWDH) + total(h.state.XFTOT), 0);
}

// Two-character day and hour fields "00" to "99", "-1" and "-9".
std::vector<std::string> two_character_numbers() {
  std::vector<std::string> texts = {"-1", "-9"};
  for (int v = 0; v < 100; ++v)
    texts.push_back({static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)});
  return texts;
}

TEST(Robustness, DaysAndHoursOutsideTheTablesAreDropped) {
  Harness h;
  float inside = 0;
  for (const std::string& day : two_character_numbers()) {
    for (const std::string& hour : two_character_numbers()) {
      // Columns 5-6 day, 8-9 hour; one task, so each connect closes the last.
      const std::string stamp = "9203" + day + " " + hour + "00" + "7";
      h.feed(stamp + " A1CONNECTED to QX1A");
      h.feed(stamp + "   QX1A:F");
      const int d = std::stoi(day), hr = std::stoi(hour);
      const bool in_table = d >= 0 && d <= 31 && hr >= 0 && hr <= 24;
      inside += in_table ? 1 : 0;
      if (in_table) {
        ASSERT_EQ(h.state.CONN[d][hr], 1) << day << " " << hour;
        ASSERT_EQ(h.state.FWDS[d][hr], 1) << day << " " << hour;
      }
    }
  }
  EXPECT_EQ(total(h.state.CONN), inside);
  EXPECT_EQ(total(h.state.FWDS), inside);
  EXPECT_EQ(h.user(6)[msgs_forwarded], 102 * 102);
  EXPECT_EQ(h.user(6)[conn_port0], 102 * 102);
}

TEST(Robustness, AnyPortAndChannelCharacter) {
  Harness h;
  float inside = 0, with_user_counter = 0;
  for (int p = 0; p < 256; ++p) {
    for (int ch = 0; ch < 256; ++ch) {
      // Column 14 port letter, 15 channel. A colon in either puts the line in
      // the port-number form, whose column 29 ("W" here) reads as port 0.
      std::string line = "920303 10157 ";
      line += static_cast<char>(p);
      line += static_cast<char>(ch);
      line += "CONNECTED to QX1A";
      h.feed(line);
      const bool numbered = p == ':' || ch == ':';
      inside += numbered || (p >= 'A' && p <= 'I') ? 1 : 0;
      with_user_counter += numbered || (p >= 'A' && p <= 'H') ? 1 : 0;  // "I" is port 8
    }
  }
  EXPECT_EQ(total(h.state.PCCON), inside);
  EXPECT_EQ(h.state.CONN[3][10], 256 * 256);
  float port_counts = 0;
  for (int port = 0; port < 8; ++port)
    port_counts += h.user(6)[port_field(port)];
  EXPECT_EQ(port_counts, with_user_counter);
  EXPECT_EQ(h.state.SIMCH, 1);
}

TEST(Robustness, SimultaneousLevelsAboveTwelve) {
  Harness h;
  const std::string tasks = "56789ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 31 tasks
  for (char task : tasks)
    h.feed(std::string("920303 1000") + task + " A1CONNECTED to W" + task);
  EXPECT_EQ(h.state.SIMCH, 31);
  for (char task : tasks)
    h.feed(std::string("920303 1010") + task + " A1DISCONNECTED");
  EXPECT_EQ(h.state.SIMCH, 0);
  // 12 connects and 12 closes at levels 12 down to 1 have cells.
  EXPECT_EQ(total(h.state.SIMCNT), 24);
  // Closes leave levels 30 down to 0; those at 12 and below hold 10 minutes.
  EXPECT_EQ(total(h.state.SIMTIM), 13 * 10);
}

}  // namespace
}  // namespace pakstat
