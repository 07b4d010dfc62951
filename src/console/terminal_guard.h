// Takes the terminal over for the run and hands it back on every way out:
// normal end, failure, Ctrl-C, SIGTERM (and SIGHUP, SIGQUIT; a run so
// ended then says on standard error what it changed). Ctrl-Z stops
// the run with the terminal handed back and takes it over again on resume.
#pragma once

#include <signal.h>

#include <iterator>
#include <string>
#include <string_view>

namespace pakstat {

// Signals whose handlers the guard installs while it holds the terminal.
inline constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};

// One at a time: the signal handlers work from state shared with it.
class TerminalGuard {
 public:
  // in_fd: the keyboard's terminal, put into raw input mode (no echo, key by
  // key, Ctrl-C still a signal), or -1 when input is not a terminal.
  // restore_bytes go to out_fd when the terminal is handed back.
  TerminalGuard(int in_fd, int out_fd, const std::string& restore_bytes);
  ~TerminalGuard() { restore(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Hands the terminal back now; later calls do nothing.
  void restore();
  // The same, with these bytes in place of the restore bytes.
  void restore(std::string_view bytes);

  // True once after each resize (or resume), when the screen must be
  // repainted.
  static bool take_resize();

 private:
  bool active_ = false;
  struct sigaction old_[std::size(kGuardedSignals)]{};
};

}  // namespace pakstat
