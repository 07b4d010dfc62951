#include "analysis/connections.h"

#include <array>

#include "analysis/line_columns.h"
#include "analysis/table_cell.h"
#include "analysis/users.h"
#include "console/byte_search.h"

namespace pakstat {
namespace {

constexpr float kMostChannels = 12;

unsigned digit_at(std::string_view line, std::size_t i) {
  return static_cast<unsigned>(static_cast<unsigned char>(line[i])) - '0';
}

// The port a byte gives: in the letter form its code less 'A'; in the
// number form what field_value reads from one column holding it, a digit's
// value and 0 for anything else but a minus sign, a sign with no digit after
// it: -0.
constexpr std::array<std::array<float, 256>, 2> kPortOfByte = [] {
  std::array<std::array<float, 256>, 2> port{};
  for (int c = 0; c < 256; ++c)
    port[0][c] = static_cast<float>(c) - 'A';
  for (int c = '0'; c <= '9'; ++c)
    port[1][c] = static_cast<float>(c - '0');
  port[1]['-'] = -0.0f;
  return port;
}();

// The port is the digit at digit_column in the port-number form, else the
// letter at column 14 ("A" is port 0).
float link_port(std::string_view line, int digit_column) {
  const auto at = static_cast<std::size_t>(digit_column);
  if (line.size() >= at && line.size() >= kFewestWithinBytes && line.size() <= kMostWithinBytes) {
    // Which form a line has varies from line to line past guessing: the
    // form picks the byte and its table without a branch.
    const bool number_form = byte_mask_within(line, ':') != 0;
    const std::size_t column = number_form ? at - 1 : 13;
    return kPortOfByte[number_form][static_cast<unsigned char>(line[column])];
  }
  if (port_number_form(line, at)) return field_value(line, digit_column, digit_column);
  if (line.size() >= 14) return static_cast<float>(static_cast<unsigned char>(line[13])) - 'A';
  return -1;
}

LinkEvent link_event(std::string_view line, int digit_column) {
  const float port = link_port(line, digit_column);
  // Time and channel are digits on nearly every line: all seven are tested
  // at once, as field_value would read them one by one.
  if (line.size() >= 15) {
    const unsigned d[] = {digit_at(line, 4), digit_at(line, 5), digit_at(line, 7),
                          digit_at(line, 8), digit_at(line, 9), digit_at(line, 10),
                          digit_at(line, 14)};
    if ((d[0] < 10) & (d[1] < 10) & (d[2] < 10) & (d[3] < 10) & (d[4] < 10) & (d[5] < 10) &
        (d[6] < 10)) {
      const LineTime t{static_cast<float>(d[0] * 10 + d[1]), static_cast<float>(d[2] * 10 + d[3]),
                       static_cast<float>(d[4] * 10 + d[5])};
      return {t, port, static_cast<float>(d[6])};
    }
  }
  return {line_time(line), port, line_channel(line)};
}

bool start_held(const User& user) {
  return user.start.day != 0 || user.start.hour != 0 || user.start.minute != 0;
}

float minutes_since_start(const User& user, const LineTime& t) {
  return minute_of_month(t.day, t.hour, t.minute) -
         minute_of_month(user.start.day, user.start.hour, user.start.minute);
}

void set_offline_mark(OffLine& off_line, const LineTime& t) {
  off_line.day = t.day;
  off_line.hour = t.hour;
  off_line.minute = t.minute;
}

void drop_channel(ChannelsInUse& channels) {
  channels.now -= 1;
  if (channels.now < 0) channels.now = 0;
}

void close_at(AnalysisState& state, int x, const LinkEvent& e) {
  User& user = state.users[x];
  ChannelsInUse& channels = state.channels;
  user.log_offs += 1;
  add_to(cell(channels.connects, channels.now), 1);  // at the level before the close
  drop_channel(channels);
  state.users.set_task(x, 0);
  if (!start_held(user)) return;
  set_offline_mark(state.off_line, e.time);
  float d = minutes_since_start(user, e.time);
  user.connect_minutes += d;
  add_to(cell(state.port_minutes, e.port, e.channel), d);
  add_to(cell(channels.minutes, channels.now), d);
  user.start = {};
}

// Every slot that holds the task of a connect is logged off, in slot order.
void close_task_holders(AnalysisState& state, int task, const LinkEvent& e) {
  if (task != 0) {
    // A close frees the task, so the first holder left is the next in order.
    for (int x; (x = state.users.first_holding(task)) != 0;)
      close_at(state, x, e);
    return;
  }
  // Task 0 is also "no task": a close leaves the slot holding it.
  for (int x = 1; x <= state.users.last_slot(); ++x)
    if (state.users[x].task() == 0) close_at(state, x, e);
}

void write_over_twelve(ErrorOutput& out, float level, long lines_read) {
  write_error(out, line_error(12, 0, lines_read,
                              {error_text("SIMULTANEOUS CHANNEL CONNECT OVER 12: ("),
                               error_number(level), error_text(")", Sep::newline)}));
}

}  // namespace

void on_connect(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const LinkEvent e = link_event(ctx.line, 29);
  const int task = task_code(ctx.line);
  close_task_holders(state, task, e);

  const std::string_view call = extract_callsign(ctx.line);
  if (!callsign_valid(call)) {
    write_line_error(ctx.errors, "CONN: INVALID CALLSIGN", 11, 0, ctx.lines_read, ctx.line);
    return;
  }
  const int x = state.users.find_or_add(call);
  if (x == 0) {
    write_line_error(ctx.errors, "USER TABLE FULL IN LINE", 11, 0, ctx.lines_read, ctx.line);
    return;
  }
  User& user = state.users[x];
  state.users.set_task(x, task);
  if (index_in(e.port, 8)) user.connects_by_port[static_cast<std::size_t>(e.port)] += 1;
  user.start = {e.time.day, e.time.hour, e.time.minute, e.port, e.channel};

  add_to(cell(state.connects, e.time.day, e.time.hour), 1);
  add_to(cell(state.port_connects, e.port, e.channel), 1);
  ChannelsInUse& channels = state.channels;
  channels.now += 1;
  if (channels.now > kMostChannels) {
    write_over_twelve(ctx.errors, channels.now, ctx.lines_read);
    return;
  }
  add_to(cell(channels.connects, channels.now), 1);
}

void on_disconnect(LineContext& ctx) {
  const int x = ctx.state.users.first_holding(task_code(ctx.line));
  if (x == 0) {
    write_line_error(ctx.errors, "DISC W/O CONN IN LINE", 13, 0, ctx.lines_read, ctx.line);
    return;
  }
  close_at(ctx.state, x, link_event(ctx.line, 29));
}

void on_link_failure(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const int x = state.users.first_holding(task_code(ctx.line));
  if (x == 0) {
    // The printer's text has a digit zero where the screen's has a letter O.
    std::string_view message =
        ctx.errors.printing_suppressed() ? "LNKFL W/O CONN IN LINE" : "LNKFL W/0 CONN IN LINE";
    write_line_error(ctx.errors, message, 14, 0, ctx.lines_read, ctx.line);
    return;
  }
  User& user = state.users[x];
  ChannelsInUse& channels = state.channels;
  state.users.set_task(x, 0);
  drop_channel(channels);
  user.link_failures += 1;
  if (!start_held(user)) return;
  const LinkEvent e = link_event(ctx.line, 34);
  set_offline_mark(state.off_line, e.time);
  float d = minutes_since_start(user, e.time);
  user.connect_minutes += d;
  add_to(cell(state.port_minutes, e.port, e.channel), d);
  add_to(cell(channels.minutes, channels.now), d);  // both at the level after the drop
  add_to(cell(channels.connects, channels.now), 1);
  user.start = {};
}

void on_end(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  set_offline_mark(state.off_line, line_time(ctx.line));
  state.channels.now = 0;
  for (int x = UserTable::kPseudoUsers; x <= state.users.last_slot(); ++x)
    state.users[x].log_offs += 1;
}

void on_begin(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const LineTime t = line_time(ctx.line);
  ctx.dates = {field_value(ctx.line, 1, 2), field_value(ctx.line, 3, 4), t.day, t.hour, t.minute};
  // Connections still open are dropped without a log-off; the pseudo-users
  // hold on to their tasks.
  for (int x = UserTable::kPseudoUsers; x <= state.users.last_slot(); ++x) {
    state.users.set_task(x, 0);
    state.users[x].start = {};
  }
  OffLine& off = state.off_line;
  if (off.day == 0 && off.hour == 0 && off.minute == 0) return;
  off.minutes +=
      minute_of_month(t.day, t.hour, t.minute) - minute_of_month(off.day, off.hour, off.minute);
  off.times += 1;
  off.day = off.hour = off.minute = 0;
  state.channels.now = 0;
}

}  // namespace pakstat
