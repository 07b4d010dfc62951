/*
 * Writes line errors to the printer or the screen and, when asked, keeps a copy as text. The
 * public writers build a list of parts; one private routine sends it to the chosen sink and then,
 * if all or latest is set, renders the same parts again into a string. The parts hold views, so
 * the message and the line must stay alive until the writer returns.
 */
#include "analysis/line_errors.h"

#include <span>
#include <utility>

#include "analysis/task_errors.h"
#include "console/held_line.h"
#include "console/line_sink.h"
#include "console/sink_items.h"

namespace pakstat {
Sink& ErrorOutput::sink_for(int fg, int bg) {
  // With a printer the screen is left alone, its colour included.
  if (printer) return *printer;
  set_screen_colour(fg, bg);
  return screen;
}

void ErrorOutput::set_screen_colour(int fg, int bg) {
  // The pending counter is drawn before the colour change, not after it.
  if (counter) counter->draw_pending();
  screen.set_colour(fg, bg);
}

namespace {

using Parts = std::span<const LineError::Part>;

// For a held line the items are called directly, not through the Sink.
template <class S>
void write_parts(S& sink, Parts parts) {
  using Part = LineError::Part;
  for (const Part& part : parts) {
    switch (part.kind) {
      // Unfilled places of a LineError's six parts are kEnd by default, so a shorter error stops
      // here.
      case Part::kEnd:
        return;
      case Part::kText:
        items::put_text(sink, part.text, part.sep);
        break;
      case Part::kNumber:
        items::put_number(sink, part.number, part.sep);
        break;
      case Part::kTab:
        items::tab_to(sink, static_cast<int>(part.number));
        break;
    }
  }
}

// Joins the program's words with blanks up to the first tab or log text, so errors differing only
// in numbers or line share a kind: "TASKID", 7, "NOT FOUND (FILE TRANSFER)", 120 gives "TASKID #
// NOT FOUND (FILE TRANSFER) #".
std::string kind_of(Parts parts) {
  using Part = LineError::Part;
  std::string kind;
  for (const Part& part : parts) {
    if (part.kind == Part::kEnd || part.kind == Part::kTab || part.from_log) break;
    if (!kind.empty()) kind += ' ';
    kind += part.kind == Part::kNumber ? std::string_view("#") : part.text;
  }
  return kind;
}

// The parts as written on a sink without width.
CollectedLineError collected(long lines_read, Parts parts) {
  StringOutput written;
  LineSink sink(written, 0);
  write_parts(sink, parts);
  std::string text = written.bytes();
  // The closing Sep::newline is part of the written form only; the collected text drops it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return {lines_read, std::move(text), kind_of(parts)};
}

// An error of these parts; the frequent ones are written from parts of their
// own, without a LineError to fill.
void write_parts(ErrorOutput& out, int fg, int bg, long lines_read, Parts parts) {
  Sink& sink = out.sink_for(fg, bg);
  if (&sink == &out.screen && out.screen.watched_live()) {
    // Whoever watches sees each part as it comes.
    write_parts(sink, parts);
  } else {
    HeldLine line(sink);
    write_parts(line, parts);
    line.release();
  }
  if (!out.all && !out.latest) return;
  CollectedLineError error = collected(lines_read, parts);
  if (out.latest) {
    ++out.latest->count;
    // A copy, because all may still need the error, which is moved from only afterwards.
    out.latest->error = error;
  }
  if (out.all) out.all->push_back(std::move(error));
}

}  // namespace

void write_error(ErrorOutput& out, const LineError& error) {
  // Needed when a printer is set, as sink_for then returns before touching the screen colour.
  if (error.screen_colour_first) out.set_screen_colour(error.fg, error.bg);
  write_parts(out, error.fg, error.bg, error.lines_read, error.parts);
}

LineError line_error(int fg, int bg, long lines_read,
                     std::initializer_list<LineError::Part> parts) {
  LineError e;
  e.fg = static_cast<std::uint8_t>(fg);
  e.bg = static_cast<std::uint8_t>(bg);
  e.lines_read = lines_read;
  std::size_t i = 0;
  // Parts past the sixth are dropped.
  for (const LineError::Part& p : parts)
    if (i < e.parts.size()) e.parts[i++] = p;
  return e;
}

void write_line_error(ErrorOutput& out, std::string_view message, int fg, int bg, long lines_read,
                      std::string_view line) {
  const LineError::Part parts[] = {error_text(message),
                                   error_number(static_cast<float>(lines_read)), error_tab(30),
                                   error_log_text(line, Sep::newline)};
  write_parts(out, fg, bg, lines_read, parts);
}

void write_task_error(ErrorOutput& out, float task, std::string_view message, int fg, int bg,
                      long lines_read, std::string_view line) {
  const LineError::Part parts[] = {
      error_text("TASKID"), error_number(task),
      error_text(message),  error_number(static_cast<float>(lines_read)),
      error_tab(30),        error_log_text(line, Sep::newline)};
  write_parts(out, fg, bg, lines_read, parts);
}

}  // namespace pakstat
