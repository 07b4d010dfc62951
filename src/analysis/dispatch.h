// The event of one log line, decided by fixed columns in a fixed order.
// Which handler a line goes to is decided by its bytes alone (route_of), so
// that it can be decided ahead of the state the handler changes; the handler
// is then run in the order of the lines (follow_route).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/commands.h"
#include "analysis/connections.h"
#include "analysis/line_context.h"
#include "console/byte_search.h"

namespace pakstat {

enum class Route : std::uint8_t {
  none,  // an event that counts nothing
  connect,
  disconnect,
  link_failure,
  begin,
  end,
  transfer,     // kind: its kind; counter: what it counts, or -1
  command,      // kind: its task character; counter: what it counts
  undecodable,  // a command nothing counts
  corrupted,
};

struct LineRoute {
  Route route = Route::none;
  std::int8_t kind = 0;
  std::int8_t counter = -1;  // the user field a line of the user counts
};

// The routes whose handlers take a LinkLine.
inline bool is_link_route(Route route) {
  return route == Route::connect || route == Route::disconnect || route == Route::link_failure;
}

namespace dispatch_tables {

// The first bytes of the texts tested in columns 13 and 16.
constexpr std::array<bool, 256> first_bytes(std::string_view firsts) {
  std::array<bool, 256> t{};
  for (char c : firsts)
    t[static_cast<unsigned char>(c)] = true;
  return t;
}

inline constexpr auto kFirstOfColumn13 = first_bytes("BEDdUu");
inline constexpr auto kFirstOfColumn16 = first_bytes("CDLRF");

}  // namespace dispatch_tables

// The first colon of a line. A command line has it in column 18 and none
// before: two words and two bytes tell.
inline std::size_t first_colon(std::string_view line) {
  if (line.size() > 17 && line[17] == ':' && line[16] != ':') {
    std::uint64_t w[2];
    std::memcpy(w, line.data(), 16);
    if (!(zero_bytes(w[0] ^ repeated(':')) | zero_bytes(w[1] ^ repeated(':')))) return 17;
  }
  return find_byte(line, ':');
}

// The events told by text in column 13 or 16, in the order they are tested;
// false when the line is none of them.
bool fixed_text_route(std::string_view line, LineRoute& to);

// The end of the order: a line with a colon is a command, any other is
// corrupted. A short line holding a colon has no task character: it is
// corrupted too.
inline LineRoute command_route(std::string_view line) {
  const std::size_t colon = first_colon(line);
  if (colon == std::string_view::npos || line.size() < 12) return {Route::corrupted};
  const int counter = command_tables::command_counter(command_text(line, colon + 1, 2));
  if (counter < 0) return {Route::undecodable};
  // The task comes with the route, so that counting it reads nothing more
  // of the line.
  return {Route::command, static_cast<std::int8_t>(line[11]), static_cast<std::int8_t>(counter)};
}

inline LineRoute route_of(std::string_view line) {
  // Each fixed-column test needs its first byte in column 13 or 16, so a look
  // at those two bytes skips the tests that cannot match. A byte of 0 stands
  // for a column past the end of the line.
  const auto c13 = static_cast<unsigned char>(line.size() >= 13 ? line[12] : 0);
  const auto c16 = static_cast<unsigned char>(line.size() >= 16 ? line[15] : 0);
  if (c13 == 'L') return {};
  if (dispatch_tables::kFirstOfColumn16[c16] || dispatch_tables::kFirstOfColumn13[c13]) {
    LineRoute to;
    if (fixed_text_route(line, to)) return to;
  }
  return command_route(line);
}

void report_corrupted(LineContext& ctx);
// Every route but a counted command.
void follow_rare_route(LineContext& ctx, const LineRoute& to, const LinkLine* link);

// A command line whose task no user holds.
inline constexpr std::string_view kCommandWithoutUser = "NOT FOUND IN LINE";
inline constexpr int kCommandWithoutUserColour = 14;

inline void report_command_without_user(ErrorOutput& out, int task, long lines_read,
                                        std::string_view line) {
  report_task_error(out, static_cast<float>(task), kCommandWithoutUser, kCommandWithoutUserColour,
                    0, lines_read, line);
}

// A counted command. Inline: seven lines in ten of a log are commands.
inline void follow_command(LineContext& ctx, LineRoute to) {
  // The command counts for the user that holds the line's task.
  const int x = user_of_task(ctx, task_of_character(static_cast<unsigned char>(to.kind)),
                             kCommandWithoutUser, kCommandWithoutUserColour, 0);
  if (x == 0) return;
  ctx.state.USER[x][to.counter] += 1;
  if (to.counter == msgs_forwarded) count_forward_time(ctx.state, ctx.line);
}

// Runs the handler of the line in ctx; link is the line's LinkLine when it
// was found ahead (only read on a link route).
inline void follow_route(LineContext& ctx, LineRoute to, const LinkLine* link = nullptr) {
  if (to.route != Route::command) {
    // A tenth of the lines count nothing: no call for them.
    if (to.route != Route::none) follow_rare_route(ctx, to, link);
    return;
  }
  follow_command(ctx, to);
}

// The same for a line read ahead: links are the LinkLines found for the
// link lines from this one on, and a link line takes the first.
inline void follow_route_ahead(LineContext& ctx, const LineRoute& to, const LinkLine*& links) {
  if (to.route != Route::command) {
    if (to.route != Route::none) {
      follow_rare_route(ctx, to, links);
      links += is_link_route(to.route);
    }
    return;
  }
  follow_command(ctx, to);
}

inline void dispatch_line(LineContext& ctx) {
  follow_route(ctx, route_of(ctx.line));
}

}  // namespace pakstat
