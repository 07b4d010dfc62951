#include "report/user_statistics.h"

#include <string_view>

namespace pakstat {
namespace {

// The eight port counters are not contiguous fields.
constexpr int kPortFields[8] = {conn_port0, conn_port1, conn_port2, conn_port3,
                                conn_port4, conn_port5, conn_port6, conn_port7};

// A zero cell shows a dot in the cell's last column.
void cell(Sink& sink, std::string_view format, std::string_view empty, float value) {
  if (value != 0) {
    put_using(sink, format, value, Sep::stay);
  } else {
    put_text(sink, empty, Sep::stay);
  }
}

void user_row(Sink& sink, const std::string& callsign, const UserRecord& user) {
  put_text(sink, callsign, Sep::stay);
  tab_to(sink, 11);
  for (int field : kPortFields)
    cell(sink, "####", "   .", user[field]);
  float sent = user[msgs_sent_s] + user[msgs_sent_sp] + user[msgs_sent_st] + user[msgs_sent_sb];
  const float figures[] = {user[connect_minutes], user[log_offs],  user[link_failures],
                           user[msgs_killed],     user[msgs_read], sent,
                           user[msgs_forwarded]};
  for (float value : figures)
    cell(sink, "#####", "    .", value);
  end_line(sink);
}

}  // namespace

void print_user_statistics(Sink& sink, const AnalysisState& state) {
  centre_line(sink, "User's Statistics");
  centre_line(sink, "------ ----------");
  end_line(sink);
  put_text(sink, "            /------Port Connection------\\   Con  Log Link Msgs Msgs Msgs Msgs",
           Sep::newline);
  put_text(sink, "            0   1   2   3   4   5   6   7  Time  Off Fail Kill Read Sent  Fwd",
           Sep::newline);
  put_text(sink, "           --- --- --- --- --- --- --- --- ----  ---  ---  ---  ---  ---  --- ",
           Sep::newline);
  for (int u = 1; u <= state.NUSERS; ++u)
    user_row(sink, state.USER_S[u], state.USER[u]);
  form_feed(sink);
}

}  // namespace pakstat
