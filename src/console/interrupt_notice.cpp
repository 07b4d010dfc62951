/*
 * Keeps the run's current step where a signal handler can read it, and has the handler write that
 * step's line, if it has one, before the signal ends the process.
 */
#include "console/interrupt_notice.h"

#include <unistd.h>

#include <cstring>

namespace pakstat {
namespace {

// Shared with the signal handlers, which can reach no object.
volatile sig_atomic_t g_step = static_cast<sig_atomic_t>(RunStep::unchanged);

void on_interrupt(int sig) {
  write_interrupt_notice();
  signal(sig, SIG_DFL);
  // The signal is blocked while its own handler runs, so without unblocking it raise() would only
  // leave it pending.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void note_run_step(RunStep step) {
  g_step = static_cast<sig_atomic_t>(step);
}

void write_interrupt_notice() {
  const char* line = nullptr;
  switch (static_cast<RunStep>(g_step)) {
    case RunStep::unchanged:
      line = "pakstat: interrupted; nothing was changed.\n";
      break;
    case RunStep::trimming:
      line = "pakstat: interrupted while trimming; the next run finishes it.\n";
      break;
    case RunStep::trimmed:
      return;
  }
  ssize_t ignored = write(2, line, std::strlen(line));
  (void)ignored;
}

InterruptNotice::InterruptNotice() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &old_[i]);
    // The old handler is known only once it has been replaced, so a signal found ignored is set
    // back at once.
    if (old_[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &old_[i], nullptr);
  }
}

InterruptNotice::~InterruptNotice() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &old_[i], nullptr);
}

}  // namespace pakstat
