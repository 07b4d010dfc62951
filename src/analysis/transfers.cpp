#include "analysis/transfers.h"

#include "analysis/task_errors.h"
#include "analysis/users.h"

namespace pakstat {
namespace {

enum class Protocol { none, xmodem, ymodem, yapp };

bool contains(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}

// The first of XMODEM, YMODEM, YAPP that the line names, in these spellings
// only, anywhere in the line.
Protocol named_protocol(std::string_view line) {
  if (contains(line, "XMODEM") || contains(line, "xmodem")) return Protocol::xmodem;
  if (contains(line, "YMODEM") || contains(line, "ymodem")) return Protocol::ymodem;
  if (contains(line, "yapp") || contains(line, "YAPP")) return Protocol::yapp;
  return Protocol::none;
}

void report_undecodable(LineContext& ctx, int xfer) {
  // Kind 1 sets its colour on the screen even when the message goes to the
  // printer.
  if (xfer == 1) ctx.errors.set_screen_colour(11, 1);
  Sink& sink = ctx.errors.sink_for(xfer == 1 ? 11 : 12, 1);
  put_text(sink, "FUNCTION ERROR IN LINE", Sep::stay);
  put_number(sink, static_cast<float>(ctx.lines_read), Sep::stay);
  put_text(sink, "UNABLE TO DECODE (FILE XFER)", Sep::newline);
}

}  // namespace

void decode_file_transfer(LineContext& ctx, int xfer) {
  const int x = user_of_line(ctx, "NOT FOUND (FILE TRANSFER)", 14, 1);
  if (x == 0) return;
  UserRecord& user = ctx.state.USER[x];
  if (xfer == 3) {
    user[up_ascii] += 1;
    return;
  }
  if (xfer == 4) {
    user[down_ascii] += 1;
    return;
  }
  if (xfer != 1 && xfer != 2) return;
  const bool up = xfer == 1;
  switch (named_protocol(ctx.line)) {
    case Protocol::xmodem:
      user[up ? up_xmodem : down_xmodem] += 1;
      return;
    case Protocol::ymodem:
      user[up ? up_ymodem : down_ymodem] += 1;
      return;
    case Protocol::yapp:
      user[up ? up_yapp : down_yapp] += 1;
      return;
    case Protocol::none:
      report_undecodable(ctx, xfer);
      return;
  }
}

}  // namespace pakstat
