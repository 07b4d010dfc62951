#include "report/port_channel.h"

#include <string_view>

namespace pakstat {
namespace {

constexpr int kShownPorts = 8;  // port 8 and channel 0 are kept but never shown
constexpr int kChannels = 10;
constexpr int kLevels = 12;

void port_row(Sink& sink, int port, std::string_view what, const PortChannelTable& table) {
  put_text(sink, "Port", Sep::stay);
  put_number(sink, port, Sep::stay);
  put_text(sink, what, Sep::stay);
  for (int c = 1; c <= kChannels; ++c) {
    tab_to(sink, 6 * c + 16);
    put_using(sink, "#####", table[port][c], Sep::stay);
  }
  end_line(sink);
}

void print_port_channel_usage(Sink& sink, const AnalysisState& state) {
  centre_line(sink, "Port and Channel Usage Activity");
  end_line(sink);
  tab_to(sink, 22);
  for (int c = 1; c <= kChannels; ++c)
    put_text(sink, "Chan  ", Sep::stay);
  end_line(sink);
  for (int c = 1; c <= kChannels; ++c) {
    tab_to(sink, 6 * c + 17);
    put_number(sink, c, Sep::stay);
  }
  end_line(sink);
  for (int c = 1; c <= kChannels; ++c) {
    tab_to(sink, 6 * c + 16);
    put_text(sink, "-----", Sep::stay);
  }
  end_line(sink);

  for (int p = 0; p < kShownPorts; ++p) {
    float connects = 0;
    for (int c = 1; c <= kChannels; ++c)
      connects += state.PCCON[p][c];
    if (connects == 0) continue;
    port_row(sink, p, "Connects", state.PCCON);
    port_row(sink, p, "Time (min)", state.PCTIM);
  }
  end_line(sink);
  end_line(sink);
}

void level_row(Sink& sink, std::string_view label, const std::array<float, 13>& values) {
  put_text(sink, label, Sep::stay);
  for (int n = 1; n <= kLevels; ++n) {
    tab_to(sink, 6 * n + 1);
    put_using(sink, "######", values[n], Sep::stay);
  }
  end_line(sink);
}

void print_simultaneous_activity(Sink& sink, const AnalysisState& state) {
  centre_line(sink, "Total Simultaneous Channel Activity");
  end_line(sink);
  put_text(sink, "Channels", Sep::stay);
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
  level_row(sink, "Conn:", state.SIMCNT);
  level_row(sink, "Time:", state.SIMTIM);
  end_line(sink);
}

}  // namespace

void print_port_channel_activity(Sink& sink, const AnalysisState& state) {
  print_port_channel_usage(sink, state);
  print_simultaneous_activity(sink, state);
}

}  // namespace pakstat
