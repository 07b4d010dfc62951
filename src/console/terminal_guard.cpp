#include "console/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/fd_output.h"
#include "console/interrupt_notice.h"

namespace pakstat {
namespace {

// The only mutable globals of the program. A signal handler cannot reach an
// object, and may only make async-signal-safe calls, so what it needs to hand
// the terminal back is prepared here beforehand: the descriptors, the saved
// and the raw input modes, and the restore bytes in a fixed buffer. They are
// written before the handlers are installed and not changed while they are.
struct HandlerState {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw{};
  char restore[64]{};
  std::size_t restore_len = 0;
};
HandlerState g_state;
volatile sig_atomic_t g_resized = 0;

void hand_back() {
  ssize_t ignored = write(g_state.out_fd, g_state.restore, g_state.restore_len);
  (void)ignored;
  if (g_state.in_fd >= 0) tcsetattr(g_state.in_fd, TCSANOW, &g_state.saved);
}

void on_exit_signal(int sig) {
  hand_back();
  write_interrupt_notice();
  _exit(128 + sig);  // 130 for Ctrl-C, 143 for SIGTERM
}

void on_resize(int) {
  g_resized = 1;
}

void install(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, old);
}

// Ctrl-Z: hand the terminal back, stop, and on resume take it over again and
// have the whole screen repainted.
void on_stop(int) {
  int saved_errno = errno;
  hand_back();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  install(SIGTSTP, on_stop);
  if (g_state.in_fd >= 0) tcsetattr(g_state.in_fd, TCSANOW, &g_state.raw);
  g_resized = 1;
  errno = saved_errno;
}

}  // namespace

TerminalGuard::TerminalGuard(int in_fd, int out_fd, const std::string& restore_bytes) {
  g_state = HandlerState{};
  g_state.out_fd = out_fd;
  g_state.restore_len = std::min(restore_bytes.size(), sizeof g_state.restore);
  std::memcpy(g_state.restore, restore_bytes.data(), g_state.restore_len);
  if (in_fd >= 0 && tcgetattr(in_fd, &g_state.saved) == 0) {
    g_state.in_fd = in_fd;
    termios raw = g_state.saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_state.raw = raw;
  }
  g_resized = 0;
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i) {
    int sig = kGuardedSignals[i];
    install(sig, sig == SIGTSTP ? on_stop : sig == SIGWINCH ? on_resize : on_exit_signal, &old_[i]);
    // A signal the run was started to ignore (nohup, a background job) stays
    // ignored.
    if (old_[i].sa_handler == SIG_IGN) sigaction(sig, &old_[i], nullptr);
  }
  if (g_state.in_fd >= 0) tcsetattr(g_state.in_fd, TCSANOW, &g_state.raw);
  active_ = true;
}

void TerminalGuard::restore() {
  restore(std::string_view(g_state.restore, g_state.restore_len));
}

void TerminalGuard::restore(std::string_view bytes) {
  if (!active_) return;
  active_ = false;
  write_all(g_state.out_fd, bytes);
  if (g_state.in_fd >= 0) tcsetattr(g_state.in_fd, TCSANOW, &g_state.saved);
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i)
    sigaction(kGuardedSignals[i], &old_[i], nullptr);
}

bool TerminalGuard::take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

}  // namespace pakstat
