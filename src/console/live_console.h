// What the live view waits on and draws with: the log and the directory that
// holds it, the keys, the terminal. Waiting never wakes without a cause: a
// change of the log, a key, a signal (a resize), or the time asked for.
#pragma once

#include <functional>
#include <string>

namespace pakstat {

struct LiveWake {
  bool log = false;     // the log may have changed: look at it
  bool signal = false;  // a signal came (a resize, a resume): draw
  std::string keys;     // bytes typed
};

class LiveConsole {
 public:
  virtual ~LiveConsole() = default;
  // Watches the log under this name, and the directory that holds it; again
  // after the name was given to another file.
  virtual void watch(const std::string& log_name) = 0;
  // Waits at most `seconds` (negative: as long as it takes).
  virtual LiveWake wait(double seconds) = 0;
  // Draws the screen as it stands: what changed, or with `whole` all of it.
  virtual void present(bool whole) = 0;
};

// On Linux the log is watched with inotify; where that cannot be had (or
// `notify` is false), it is looked at once a second. Keys come from in_fd,
// read raw.
class PosixLiveConsole : public LiveConsole {
 public:
  PosixLiveConsole(int in_fd, std::function<void(bool whole)> present, bool notify = true);
  ~PosixLiveConsole() override;
  PosixLiveConsole(const PosixLiveConsole&) = delete;
  PosixLiveConsole& operator=(const PosixLiveConsole&) = delete;

  void watch(const std::string& log_name) override;
  LiveWake wait(double seconds) override;
  void present(bool whole) override { present_(whole); }

  // False when the log is looked at once a second instead.
  bool notified() const { return notify_fd_ >= 0; }

 private:
  // True when the events waiting concern the log.
  bool take_events();

  int in_fd_;
  std::function<void(bool)> present_;
  int notify_fd_ = -1;
  int file_watch_ = -1;
  int directory_watch_ = -1;
  std::string base_name_;  // of the log, in its directory
  bool signals_blocked_ = false;
};

}  // namespace pakstat
