#include "analysis/connections.h"

#include "analysis/line_columns.h"
#include "analysis/table_cell.h"
#include "analysis/users.h"

namespace pakstat {
namespace {

constexpr float kMostChannels = 12;

// The port is the digit at digit_column in the port-number form, else the
// letter at column 14 ("A" is port 0).
LinkEvent link_event(std::string_view line, int digit_column) {
  float port = -1;
  if (port_number_form(line, static_cast<std::size_t>(digit_column))) {
    port = field_value(line, digit_column, digit_column);
  } else if (line.size() >= 14) {
    port = static_cast<float>(static_cast<unsigned char>(line[13])) - 'A';
  }
  return {line_time(line), port, line_channel(line)};
}

bool start_held(const UserRecord& user) {
  return user[conn_day] != 0 || user[conn_hour] != 0 || user[conn_minute] != 0;
}

float minutes_since_start(const UserRecord& user, const LineTime& t) {
  return minute_of_month(t.day, t.hour, t.minute) -
         minute_of_month(user[conn_day], user[conn_hour], user[conn_minute]);
}

void clear_start(UserRecord& user) {
  user[conn_day] = user[conn_hour] = user[conn_minute] = 0;
}

void set_offline_mark(AnalysisState& state, const LineTime& t) {
  state.LDAY = t.day;
  state.LHOUR = t.hour;
  state.LMIN = t.minute;
}

void drop_channel(AnalysisState& state) {
  state.SIMCH -= 1;
  if (state.SIMCH < 0) state.SIMCH = 0;
}

void close_at(AnalysisState& state, int x, const LinkEvent& e) {
  UserRecord& user = state.USER[x];
  user[log_offs] += 1;
  add_to(cell(state.SIMCNT, state.SIMCH), 1);  // at the level before the close
  drop_channel(state);
  set_task_id(state, x, 0);
  if (!start_held(user)) return;
  set_offline_mark(state, e.time);
  float d = minutes_since_start(user, e.time);
  user[connect_minutes] += d;
  add_to(cell(state.PCTIM, e.port, e.channel), d);
  add_to(cell(state.SIMTIM, state.SIMCH), d);
  clear_start(user);
}

// Every slot that holds the task of a connect is logged off, in slot order.
void close_task_holders(AnalysisState& state, int task, const LinkEvent& e) {
  if (task != 0) {
    // A close frees the task, so the first holder left is the next in order.
    for (int x; (x = find_user_by_task(state, task)) != 0;)
      close_at(state, x, e);
    return;
  }
  // Task 0 is also "no task": a close leaves the slot holding it.
  for (int x = 1; x <= state.NUSERS; ++x)
    if (state.USER[x][task_id] == 0) close_at(state, x, e);
}

void report_over_twelve(ErrorOutput& out, float level, long lines_read) {
  report(out, line_error(12, 0, lines_read,
                         {error_text("SIMULTANEOUS CHANNEL CONNECT OVER 12: ("),
                          error_number(level), error_text(")", Sep::newline)}));
}

}  // namespace

void on_connect(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const LinkEvent e = link_event(ctx.line, 29);
  const int task = task_code(ctx.line);
  state.TASKID = static_cast<float>(task);
  close_task_holders(state, task, e);

  state.CALL_S.assign(extract_callsign(ctx.line));
  if (!callsign_valid(state.CALL_S)) {
    report_line_error(ctx.errors, "CONN: INVALID CALLSIGN", 11, 0, ctx.lines_read, ctx.line);
    return;
  }
  int x = find_or_add_user(state, state.CALL_S);
  if (x == 0) {
    report_line_error(ctx.errors, "USER TABLE FULL IN LINE", 11, 0, ctx.lines_read, ctx.line);
    return;
  }
  UserRecord& user = state.USER[x];
  set_task_id(state, x, state.TASKID);
  if (index_in(e.port, 8)) user[port_field(static_cast<int>(e.port))] += 1;
  user[conn_day] = e.time.day;
  user[conn_hour] = e.time.hour;
  user[conn_minute] = e.time.minute;
  state.open_port[x] = e.port;
  state.open_channel[x] = e.channel;

  add_to(cell(state.CONN, e.time.day, e.time.hour), 1);
  add_to(cell(state.PCCON, e.port, e.channel), 1);
  state.SIMCH += 1;
  if (state.SIMCH > kMostChannels) {
    report_over_twelve(ctx.errors, state.SIMCH, ctx.lines_read);
    return;
  }
  add_to(cell(state.SIMCNT, state.SIMCH), 1);
}

void on_disconnect(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const int task = task_code(ctx.line);
  state.TASKID = static_cast<float>(task);
  int x = find_user_by_task(state, task);
  if (x == 0) {
    report_line_error(ctx.errors, "DISC W/O CONN IN LINE", 13, 0, ctx.lines_read, ctx.line);
    return;
  }
  close_at(state, x, link_event(ctx.line, 29));
}

void on_link_failure(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const int task = task_code(ctx.line);
  state.TASKID = static_cast<float>(task);
  int x = find_user_by_task(state, task);
  if (x == 0) {
    // The printer's text has a digit zero where the screen's has a letter O.
    std::string_view message =
        ctx.errors.printing_suppressed() ? "LNKFL W/O CONN IN LINE" : "LNKFL W/0 CONN IN LINE";
    report_line_error(ctx.errors, message, 14, 0, ctx.lines_read, ctx.line);
    return;
  }
  UserRecord& user = state.USER[x];
  set_task_id(state, x, 0);
  drop_channel(state);
  user[link_failures] += 1;
  if (!start_held(user)) return;
  const LinkEvent e = link_event(ctx.line, 34);
  set_offline_mark(state, e.time);
  float d = minutes_since_start(user, e.time);
  user[connect_minutes] += d;
  add_to(cell(state.PCTIM, e.port, e.channel), d);
  add_to(cell(state.SIMTIM, state.SIMCH), d);  // both at the level after the drop
  add_to(cell(state.SIMCNT, state.SIMCH), 1);
  clear_start(user);
}

void on_end(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  set_offline_mark(state, line_time(ctx.line));
  state.SIMCH = 0;
  for (int x = 5; x <= state.NUSERS; ++x)
    state.USER[x][log_offs] += 1;
}

void on_begin(LineContext& ctx) {
  AnalysisState& state = ctx.state;
  const LineTime t = line_time(ctx.line);
  ctx.dates = {field_value(ctx.line, 1, 2), field_value(ctx.line, 3, 4), t.day, t.hour, t.minute};
  // Connections still open are dropped without a log-off; the pseudo-users
  // keep their tasks.
  for (int x = 5; x <= state.NUSERS; ++x) {
    set_task_id(state, x, 0);
    clear_start(state.USER[x]);
  }
  if (state.LDAY == 0 && state.LHOUR == 0 && state.LMIN == 0) return;
  state.OFFMIN += minute_of_month(t.day, t.hour, t.minute) -
                  minute_of_month(state.LDAY, state.LHOUR, state.LMIN);
  state.OFFCNT += 1;
  state.LDAY = state.LHOUR = state.LMIN = 0;
  state.SIMCH = 0;
}

}  // namespace pakstat
