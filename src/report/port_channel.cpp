/*
 * Prints two fixed-column tables: connects and minutes for each port and channel, then the same
 * for each number of channels in use at once. Headings, rules and rows are separate loops that
 * share a step of six columns, so a change to one tab formula has to be made in the others too.
 * Items stay on the line until end_line finishes it.
 */
#include "report/port_channel.h"

#include <string>
#include <string_view>

namespace pakstat {
namespace {

using namespace labels;

void port_row(Sink& sink, int port, std::string_view what, const PortChannelTable& table) {
  put_text(sink, kPort, Sep::stay);
  put_number(sink, port, Sep::stay);
  put_text(sink, what, Sep::stay);
  for (int c = 1; c <= kShownChannels; ++c) {
    // Channel 1 starts at column 22 and each further one six columns on. The rules under the
    // headings use the same formula, and five dashes leave one column free between neighbours.
    tab_to(sink, 6 * c + 16);
    put_using(sink, kPortForm, table[port][c], Sep::stay);
  }
  end_line(sink);
}

void print_port_channel_usage(Sink& sink, const Month& month) {
  centre_line(sink, kPortsTitle);
  end_line(sink);
  tab_to(sink, 22);
  for (int c = 1; c <= kShownChannels; ++c)
    put_text(sink, std::string(kChannel) + "  ", Sep::stay);
  end_line(sink);
  for (int c = 1; c <= kShownChannels; ++c) {
    tab_to(sink, 6 * c + 17);
    put_number(sink, c, Sep::stay);
  }
  end_line(sink);
  for (int c = 1; c <= kShownChannels; ++c) {
    tab_to(sink, 6 * c + 16);
    put_text(sink, "-----", Sep::stay);
  }
  end_line(sink);

  for (int p = 0; p < kShownPorts; ++p) {
    // A port that is not shown loses both its rows, its minutes as well as its connects.
    if (!month.port_shown[p]) continue;
    port_row(sink, p, kPortConnects, month.port_connects);
    port_row(sink, p, kPortMinutes, month.port_minutes);
  }
  end_line(sink);
  end_line(sink);
}

// Values start at index 1, the level itself; entry 0 is not printed. Level 1 is set at column 7
// and level 12 at column 73.
void level_row(Sink& sink, std::string_view label, const LevelTable& values) {
  put_text(sink, label, Sep::stay);
  for (int n = 1; n <= kLevels; ++n) {
    tab_to(sink, 6 * n + 1);
    put_using(sink, kLevelForm, values[n], Sep::stay);
  }
  end_line(sink);
}

void print_simultaneous_activity(Sink& sink, const Month& month) {
  centre_line(sink, kLevelsTitle);
  end_line(sink);
  put_text(sink, kLevelsHeading, Sep::stay);
  for (int n = 1; n <= kLevels; ++n) {
    tab_to(sink, 6 * n + 4);
    put_number(sink, n, Sep::stay);
  }
  end_line(sink);
  for (int n = 1; n <= kLevels; ++n) {
    tab_to(sink, 6 * n + 3);
    put_text(sink, "----", Sep::stay);
  }
  end_line(sink);
  level_row(sink, kLevelConnects, month.level_connects);
  level_row(sink, kLevelMinutes, month.level_minutes);
  end_line(sink);
}

}  // namespace

void print_port_channel_activity(Sink& sink, const Month& month) {
  print_port_channel_usage(sink, month);
  print_simultaneous_activity(sink, month);
}

}  // namespace pakstat
