#include "console/console_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "console/piped_keyboard.h"
#include "console/terminal_keyboard.h"
#include "console/transcript.h"

namespace pakstat {
namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Columns and rows; 0, 0 when the terminal does not tell.
std::pair<int, int> terminal_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return {0, 0};
  return {ws.ws_col, ws.ws_row};
}

// A window wide enough but short of rows (80 x 24, as many open) is asked
// for 25; many terminals grow on the request. Gives the size after it took
// effect, or after half a second without.
std::pair<int, int> ask_for_rows(int fd, int columns) {
  sigset_t resize, old;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &old);
  write_all(fd, "\x1b[8;" + std::to_string(Screen::kRows) + ";" + std::to_string(columns) + "t");
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_nsec += 500'000'000;
  if (deadline.tv_nsec >= 1'000'000'000) {
    deadline.tv_nsec -= 1'000'000'000;
    ++deadline.tv_sec;
  }
  std::pair<int, int> size = terminal_size(fd);
  while (window_too_small(size.first, size.second)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
      left.tv_nsec += 1'000'000'000;
      --left.tv_sec;
    }
    if (left.tv_sec < 0) break;
    if (sigtimedwait(&resize, nullptr, &left) < 0 && errno == EAGAIN) break;
    size = terminal_size(fd);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return size;
}

}  // namespace

bool drawable_terminal(int fd) {
  const char* term = std::getenv("TERM");
  return isatty(fd) && !(term && std::strcmp(term, "dumb") == 0);
}

// Lines short of 80 columns, so that none wraps on the terminal it is about.
std::string terminal_too_small_message(int columns, int rows) {
  return "pakstat needs a terminal of at least 80 columns and 25 rows;\n"
         "this one has " +
         std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows. Many terminals open at 80 x 24,\n"
         "one row short: make the window taller and start again.\n"
         "To run without a terminal, with PAKSTAT.DAT already made, send the screen's\n"
         "text to a file and take no answers, for example:\n"
         "  pakstat < /dev/null > pakstat.txt\n";
}

std::unique_ptr<ConsoleSession> ConsoleSession::open(int in_fd, int out_fd, std::string& error) {
  signal(SIGPIPE, SIG_IGN);
  bool terminal = drawable_terminal(out_fd);
  if (terminal) {
    auto [columns, rows] = terminal_size(out_fd);
    if (window_too_small(columns, rows) && columns >= Screen::kColumns)
      std::tie(columns, rows) = ask_for_rows(out_fd, columns);
    if (window_too_small(columns, rows)) {
      error = terminal_too_small_message(columns, rows);
      return nullptr;
    }
  }
  std::unique_ptr<ConsoleSession> s(new ConsoleSession(out_fd));
  if (!terminal) {
    s->open_plain(in_fd, out_fd);
    return s;
  }
  bool colour = !env_set("NO_COLOR");
  RendererOptions options;
  options.colour = colour;
  options.resized = [] { return TerminalGuard::take_resize(); };
  options.size = [out_fd] { return terminal_size(out_fd); };
  s->renderer_ = std::make_unique<TerminalRenderer>(s->screen_, s->out_, s->clock_, options);
  s->screen_.set_listener(s->renderer_.get());
  bool typed = isatty(in_fd);
  s->guard_ =
      std::make_unique<TerminalGuard>(typed ? in_fd : -1, out_fd, terminal_hand_back_bytes(colour));
  TerminalRenderer* r = s->renderer_.get();
  if (typed)
    s->keyboard_ = std::make_unique<TerminalKeyboard>(in_fd, [r] { r->present(); });
  else
    s->keyboard_ = std::make_unique<PipedKeyboard>(in_fd, [r] { r->present(); });
  return s;
}

// Someone typing on a terminal must see each question before it is read: on
// a dumb terminal in the transcript itself, and when the transcript goes to
// a file, on standard error or else the keyboard's own terminal.
void ConsoleSession::open_plain(int in_fd, int out_fd) {
  interrupt_notice_ = std::make_unique<InterruptNotice>();
  const bool typed = isatty(in_fd);
  const bool dumb_terminal = typed && isatty(out_fd);
  transcript_ = std::make_unique<Transcript>(out_, dumb_terminal ? &screen_ : nullptr);
  screen_.set_listener(transcript_.get());
  if (typed && !dumb_terminal) {
    int fd = isatty(2) ? 2 : -1;
    if (fd < 0) {
      const char* name = ttyname(in_fd);
      if (name) question_fd_ = fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd >= 0) {
      question_out_ = std::make_unique<FdOutput>(fd);
      question_echo_ = std::make_unique<QuestionEcho>(screen_, *question_out_);
      listeners_ = std::make_unique<ListenerPair>(*transcript_, *question_echo_);
      screen_.set_listener(listeners_.get());
    }
  }
  // Whatever the transcript holds is written before the program waits.
  out_.set_buffered(true);
  FdOutput* out = &out_;
  Transcript* transcript = transcript_.get();
  QuestionEcho* echo = question_echo_.get();
  keyboard_ = std::make_unique<PipedKeyboard>(
      in_fd,
      [out, transcript, echo] {
        transcript->show_question();
        out->flush();
        if (echo) echo->show_question();
      },
      [transcript, echo](bool line_ended) {
        transcript->answered(line_ended);
        if (echo) echo->answered(line_ended);
      });
}

void ConsoleSession::present(bool whole) {
  if (!renderer_) return;
  if (whole)
    renderer_->repaint();
  else
    renderer_->present();
}

void ConsoleSession::finish() {
  if (finished_) return;
  finished_ = true;
  if (transcript_) {
    transcript_->finish(screen_);
    out_.flush();
    return;
  }
  if (!renderer_) return;
  try {
    renderer_->present();
  } catch (...) {
    guard_->restore();
    throw;
  }
  // Below the line that says the window is too small; else where the final
  // screen stays whole.
  const bool colour = !env_set("NO_COLOR");
  if (renderer_->too_small()) {
    guard_->restore(terminal_hand_back_bytes(colour, {HandBack::next_line}));
    // What the window could not show, as a transcript has it.
    write_all(out_fd_, transcript_rows(screen_));
  } else {
    guard_->restore(terminal_hand_back_bytes(
        colour,
        {HandBack::after_screen, terminal_size(out_fd_).second, screen_.row(), screen_.column()}));
  }
}

ConsoleSession::~ConsoleSession() {
  try {
    finish();
  } catch (...) {
    // Too late to report; the terminal has been handed back all the same.
  }
  screen_.set_listener(nullptr);
  if (question_fd_ >= 0) ::close(question_fd_);
}

}  // namespace pakstat
