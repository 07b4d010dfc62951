// One run at a time in a board's directory: exclusive locks on the
// directory and on a file of our own, held for the whole run and freed by the
// system however the run ends. A trimming record found while the lock is
// free is one cut short.
#pragma once

#include <string>

#include "console/file_system.h"

namespace pakstat {

// Stays in the directory after the run: deleting it could let two runs lock
// two different files of the same name.
inline const char* const kLockName = "PAKSTAT.LOCK";
inline const char* const kAnotherRun = "ANOTHER PAKSTAT RUN IS USING THIS BOARD.";

class BoardLock {
 public:
  // Takes the lock without waiting; another run holding it ends this one
  // with kAnotherRun, having changed nothing.
  explicit BoardLock(FileSystem& files);
  ~BoardLock();
  BoardLock(const BoardLock&) = delete;
  BoardLock& operator=(const BoardLock&) = delete;

 private:
  void lock_file(const std::string& context);

  FileSystem& files_;
  int fd_;
};

}  // namespace pakstat
