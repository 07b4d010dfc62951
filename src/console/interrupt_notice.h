// The one line an interrupted run leaves on standard error, saying what it
// changed: the run tells which step it is at, a signal handler writes it.
#pragma once

#include <signal.h>

#include <iterator>

namespace pakstat {

enum class RunStep {
  unchanged,  // the log is as it was
  trimming,   // the record of the trimming lets the next run finish it
  trimmed,    // the trimming is done: nothing to say
};

void note_run_step(RunStep step);

// Writes the line of the step noted last; safe in a signal handler.
void write_interrupt_notice();

// Without a terminal to hand back, Ctrl-C, SIGTERM and SIGHUP write the
// line and then end the run as they always did. A signal the run was started
// to ignore stays ignored. One at a time; the old handlers come back when it
// goes.
class InterruptNotice {
 public:
  InterruptNotice();
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[std::size(kSignals)]{};
};

}  // namespace pakstat
