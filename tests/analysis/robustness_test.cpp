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
  for (int x = 1; x <= s.users.last_slot(); ++x)
    if (s.users[x].task() == task) return x;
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
    ASSERT_LE(h.state.users.last_slot(), 300);
    for (int t = 0; t < 256; ++t) {
      const int task = task_code(std::string("920303 1015") + static_cast<char>(t));
      ASSERT_EQ(h.state.users.first_holding(task),
                first_slot_holding(h.state, static_cast<float>(task)))
          << "after character " << c << ", task character " << t;
    }
  }
  EXPECT_EQ(h.state.users.last_slot(), 300);
  EXPECT_NE(h.printed().find("USER TABLE FULL IN LINE"), std::string::npos);
  EXPECT_TRUE(std::isfinite(total(h.state.port_minutes)));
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
        ASSERT_EQ(h.state.connects[d][hr], 1) << day << " " << hour;
        ASSERT_EQ(h.state.forwards[d][hr], 1) << day << " " << hour;
      }
    }
  }
  EXPECT_EQ(total(h.state.connects), inside);
  EXPECT_EQ(total(h.state.forwards), inside);
  EXPECT_EQ(h.user(6).messages.forwarded, 102 * 102);
  EXPECT_EQ(h.user(6).connects_by_port[0], 102 * 102);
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
  EXPECT_EQ(total(h.state.port_connects), inside);
  EXPECT_EQ(h.state.connects[3][10], 256 * 256);
  float port_counts = 0;
  for (float connects : h.user(6).connects_by_port)
    port_counts += connects;
  EXPECT_EQ(port_counts, with_user_counter);
  EXPECT_EQ(h.state.channels.now, 1);
}

TEST(Robustness, SimultaneousLevelsAboveTwelve) {
  Harness h;
  const std::string tasks = "56789ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 31 tasks
  for (char task : tasks)
    h.feed(std::string("920303 1000") + task + " A1CONNECTED to W" + task);
  EXPECT_EQ(h.state.channels.now, 31);
  for (char task : tasks)
    h.feed(std::string("920303 1010") + task + " A1DISCONNECTED");
  EXPECT_EQ(h.state.channels.now, 0);
  // 12 connects and 12 closes at levels 12 down to 1 have cells.
  EXPECT_EQ(total(h.state.channels.connects), 24);
  // Closes leave levels 30 down to 0; those at 12 and below hold 10 minutes.
  EXPECT_EQ(total(h.state.channels.minutes), 13 * 10);
}

}  // namespace
}  // namespace pakstat
