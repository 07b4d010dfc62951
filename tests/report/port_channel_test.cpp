/*
 * Checks which ports and channels appear in the activity tables and how their numbers line up. The
 * helper builds a month from a state and returns the printed text. A port gets its two rows only
 * if it has connects on a channel that is shown, while the simultaneous levels are printed even
 * when empty.
 */
#include "report/port_channel.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::lines_of;
using fixture::repeat;

std::string activity(const AnalysisState& state) {
  const Month month = fixture::month_of(state);
  return fixture::written([&](Sink& sink) { print_port_channel_activity(sink, month); });
}

TEST(PortChannelActivity, WithoutConnectsOnShownChannelsNoPortAppears) {
  auto empty = fixture::fresh_state();
  auto lines = lines_of(activity(*empty));
  // With no port rows the table is just its headings, so the two empty lines follow the rule
  // directly.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[4], blanks(21) + repeat("----- ", 9) + "-----");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], blanks(21) + "Total Simultaneous Channel Activity");
  EXPECT_EQ(lines[11], "Conn: " + repeat("     0", 12));  // levels 1-12 always
  EXPECT_EQ(lines[12], "Time: " + repeat("     0", 12));
  EXPECT_EQ(lines[13], "");

  // Counts on channel 0 or port 8, minutes alone and level 0 change nothing.
  auto hidden = fixture::fresh_state();
  hidden->port_connects[3][0] = 5;
  hidden->port_minutes[3][0] = 50;
  hidden->port_connects[8][4] = 2;
  hidden->port_minutes[4][4] = 10;
  hidden->channels.connects[0] = 6;
  hidden->channels.minutes[0] = 60;
  EXPECT_EQ(activity(*hidden), activity(*empty));
}

TEST(PortChannelActivity, APortWithConnectsShowsBothRows) {
  auto state = fixture::fresh_state();
  state->port_connects[7][10] = 1;  // no minutes at all
  state->port_connects[3][2] = 12345;
  state->port_minutes[3][2] = 999;
  state->channels.connects[12] = 1234567;  // wider than its field
  state->channels.minutes[11] = 7;
  auto lines = lines_of(activity(*state));
  // Two ports with two rows each are added to the 14 lines, in order of port number.
  ASSERT_EQ(lines.size(), 18u);
  // Channel 1 takes five characters and each later one six, so 12345 still has a blank before it.
  EXPECT_EQ(lines[5], "Port 3 Connects" + blanks(6) + "    0" + " 12345" + repeat("     0", 8));
  EXPECT_EQ(lines[6], "Port 3 Time (min)" + blanks(4) + "    0" + "   999" + repeat("     0", 8));
  EXPECT_EQ(lines[7], "Port 7 Connects" + blanks(6) + repeat("    0 ", 9) + "    1");
  EXPECT_EQ(lines[8], "Port 7 Time (min)" + blanks(4) + repeat("    0 ", 9) + "    0");
  // Level 12 comes last, so the wide number only lengthens the row.
  EXPECT_EQ(lines[15], "Conn: " + repeat("     0", 11) + "%1234567");
  EXPECT_EQ(lines[16], "Time: " + repeat("     0", 10) + "     7" + "     0");
}

}  // namespace
}  // namespace pakstat
