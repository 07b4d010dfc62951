#include "driver/board_lock.h"

#include <fcntl.h>
#include <cerrno>

#include "console/failure.h"

namespace pakstat {

BoardLock::BoardLock(FileSystem& files) : files_(files) {
  const std::string context = step_on("Locking", kLockName);
  // Without waiting, should the name be a FIFO.
  fd_ = files.open(kLockName, O_RDWR | O_CREAT | O_NONBLOCK);
  // A lock file made read-only locks all the same.
  if (fd_ == -EACCES) {
    int fd = files.open(kLockName, O_RDONLY | O_NONBLOCK);
    if (fd >= 0) fd_ = fd;
  }
  if (fd_ < 0) fail_with_errno(-fd_, context);
  FileInfo info;
  int r = files.file_info(fd_, info);
  if (r >= 0 && !info.regular) r = -EINVAL;
  if (r >= 0) r = files.lock(fd_);
  if (r >= 0) return;
  files.close(fd_);
  if (r == -EWOULDBLOCK) throw RunFailure(kAnotherRun);
  if (r == -EINVAL) throw RunFailure(kNotARegularFile, {}, context);
  fail_with_errno(-r, context);
}

BoardLock::~BoardLock() {
  files_.close(fd_);
}

}  // namespace pakstat
