/*
 * Writes the users' sheet through the sink: centred title, heading lines, one line for each entry
 * of users_rows, then a form feed. Each row is put together from pieces written with Sep::stay, so
 * it remains one line until end_line closes it.
 */
#include "report/user_statistics.h"

#include <string>
#include <string_view>

namespace pakstat {
namespace {

using namespace labels;

// A zero cell shows a dot in the cell's last column.
void cell(Sink& sink, std::string_view format, float value) {
  if (value != 0) {
    put_using(sink, format, value, Sep::stay);
  } else {
    // The width comes from the number's own format, so the columns after an empty cell stay
    // aligned.
    put_text(sink, indented(format.size() - 1, kEmptyCell), Sep::stay);
  }
}

void user_row(Sink& sink, const UserRow& row) {
  const User& user = row.user;
  put_text(sink, user.callsign(), Sep::stay);
  tab_to(sink, 11);
  for (float connects : user.connects_by_port)
    cell(sink, kUserPortForm, connects);
  // The order here must match the heading lines, as nothing else ties a figure to its column.
  const float figures[] = {user.connect_minutes,   user.log_offs,      user.link_failures,
                           user.messages.killed,   user.messages.read, row.msgs_sent,
                           user.messages.forwarded};
  for (float value : figures)
    cell(sink, kUserFigureForm, value);
  end_line(sink);
}

}  // namespace

void print_user_statistics(Sink& sink, const Month& month) {
  centre_line(sink, kUsersTitle);
  centre_line(sink, "------ ----------");
  end_line(sink);
  for (std::string_view heading : kUserHeadings)
    put_text(sink, heading, Sep::newline);
  for (const UserRow& row : month.users_rows)
    user_row(sink, row);
  form_feed(sink);
}

}  // namespace pakstat
