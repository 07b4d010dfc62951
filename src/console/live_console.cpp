#include "console/live_console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace pakstat {
namespace {

// Where the log is looked at instead of watched.
constexpr int kLookMs = 1000;

// Signals that only ask for a drawing: held back but while waiting, so that
// one landing just before a wait still ends it.
sigset_t drawing_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  return set;
}

std::string directory_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string base_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

PosixLiveConsole::PosixLiveConsole(int in_fd, std::function<void(bool)> present, bool notify)
    : in_fd_(in_fd), present_(std::move(present)) {
#ifdef __linux__
  if (notify) notify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#else
  (void)notify;
#endif
  const sigset_t set = drawing_signals();
  signals_blocked_ = sigprocmask(SIG_BLOCK, &set, nullptr) == 0;
}

PosixLiveConsole::~PosixLiveConsole() {
  if (notify_fd_ >= 0) close(notify_fd_);
  if (signals_blocked_) {
    const sigset_t set = drawing_signals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
}

void PosixLiveConsole::watch(const std::string& log_name) {
#ifdef __linux__
  if (notify_fd_ < 0) return;
  base_name_ = base_of(log_name);
  if (directory_watch_ < 0)
    directory_watch_ = inotify_add_watch(notify_fd_, directory_of(log_name).c_str(),
                                         IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
  // The file the name gives now; the one it gave before is of no interest.
  const int watch = inotify_add_watch(notify_fd_, log_name.c_str(),
                                      IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
  if (file_watch_ >= 0 && file_watch_ != watch) inotify_rm_watch(notify_fd_, file_watch_);
  file_watch_ = watch;
  if (directory_watch_ < 0) {
    // Without the directory a new log would go unseen: look instead.
    close(notify_fd_);
    notify_fd_ = -1;
  }
#else
  (void)log_name;
#endif
}

bool PosixLiveConsole::take_events() {
  bool about_log = false;
#ifdef __linux__
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(notify_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->mask & IN_Q_OVERFLOW) about_log = true;
      if (e->wd == file_watch_) about_log = true;
      if (e->wd == directory_watch_ && e->len > 0 && base_name_ == e->name) about_log = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
#endif
  return about_log;
}

LiveWake PosixLiveConsole::wait(double seconds) {
  LiveWake wake;
  const sigset_t drawing = drawing_signals();
  sigset_t during;
  sigprocmask(SIG_BLOCK, nullptr, &during);
  for (int s = 1; s < NSIG; ++s)
    if (sigismember(&drawing, s)) sigdelset(&during, s);
  // Events not about the log do not lengthen the wait.
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
  for (;;) {
    int timeout = -1;
    if (seconds >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    }
    const bool looking = notify_fd_ < 0;
    if (looking && (timeout < 0 || timeout > kLookMs)) timeout = kLookMs;
    pollfd fds[2];
    nfds_t count = 0;
    if (in_fd_ >= 0) fds[count++] = {in_fd_, POLLIN, 0};
    if (notify_fd_ >= 0) fds[count++] = {notify_fd_, POLLIN, 0};
    timespec ts{timeout / 1000, (timeout % 1000) * 1000000L};
    const struct timespec* limit = timeout < 0 ? nullptr : &ts;
    const int n = ppoll(fds, count, limit, &during);
    if (n < 0) {
      if (errno == EINTR) wake.signal = true;
      return wake;
    }
    if (n == 0) {
      // The time asked for, or the look once a second.
      wake.log = looking;
      return wake;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fds[i].fd == in_fd_) {
        char keys[64];
        const ssize_t got = read(in_fd_, keys, sizeof keys);
        if (got > 0) wake.keys.append(keys, static_cast<std::size_t>(got));
        // No more keys to come: the view goes on without them.
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) in_fd_ = -1;
      } else if (take_events()) {
        wake.log = true;
      }
    }
    if (wake.log || !wake.keys.empty()) return wake;
    if (seconds >= 0 && Clock::now() >= deadline) return wake;
  }
}

}  // namespace pakstat
