// The console of one run: the screen model, drawn on the terminal when
// standard output is one, else written out as a plain transcript; and the
// keyboard, raw on a terminal, line by line otherwise. main creates one.
#pragma once

#include <memory>
#include <string>

#include "console/clock.h"
#include "console/fd_output.h"
#include "console/interrupt_notice.h"
#include "console/keyboard.h"
#include "console/question_echo.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "console/terminal_guard.h"
#include "console/transcript.h"

namespace pakstat {

class ConsoleSession {
 public:
  // Decides once whether out_fd is a terminal (and TERM is not "dumb").
  // Returns null, with `error` set to the message for the operator (lines
  // ended by LF), when the terminal is smaller than 80 x 25 even after it
  // was asked for 25 rows; nothing else on the terminal has been changed
  // then. Also makes the run ignore SIGPIPE, so that a broken pipe is an
  // error to report, not the end of the program.
  static std::unique_ptr<ConsoleSession> open(int in_fd, int out_fd, std::string& error);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return *keyboard_; }
  // True when the screen is drawn on a terminal.
  bool on_terminal() const { return renderer_ != nullptr; }
  // On a terminal, draws the screen now: what changed, or with `whole`
  // every character.
  void present(bool whole);

  // The final frame, or the rest of the transcript; then the terminal is
  // handed back. Later calls do nothing; the destructor calls it too.
  void finish();

 private:
  explicit ConsoleSession(int out_fd) : out_fd_(out_fd), out_(out_fd) {}
  // Standard output is not a terminal to draw on: the transcript.
  void open_plain(int in_fd, int out_fd);

  int out_fd_;
  Screen screen_;
  SteadyClock clock_;
  FdOutput out_;
  std::unique_ptr<TerminalRenderer> renderer_;
  std::unique_ptr<TerminalGuard> guard_;
  std::unique_ptr<InterruptNotice> interrupt_notice_;  // without a terminal
  std::unique_ptr<Transcript> transcript_;
  std::unique_ptr<Keyboard> keyboard_;
  // The questions, on a terminal beside a transcript going to a file.
  int question_fd_ = -1;  // opened here, closed at the end
  std::unique_ptr<FdOutput> question_out_;
  std::unique_ptr<QuestionEcho> question_echo_;
  std::unique_ptr<ListenerPair> listeners_;
  bool finished_ = false;
};

// Whether the screen would be drawn on fd: a terminal, and TERM not "dumb".
bool drawable_terminal(int fd);

// The message for a terminal of `columns` x `rows`, too small for the screen.
std::string terminal_too_small_message(int columns, int rows);

}  // namespace pakstat
