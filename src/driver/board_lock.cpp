#include "driver/board_lock.h"

#include <fcntl.h>
#include <cerrno>

#include "console/failure.h"

namespace pakstat {
namespace {

// The lock file, opened as every file is; a lock file made read-only locks
// all the same.
int open_lock_file(FileSystem& files, FileInfo& info) {
  int fd = open_board_file(files, kLockName, O_RDWR | O_CREAT, FileUse::change, &info);
  if (fd == -EACCES) {
    int ro = open_board_file(files, kLockName, O_RDONLY, FileUse::change, &info);
    if (ro >= 0) fd = ro;
  }
  return fd;
}

}  // namespace

// The directory is locked first: its lock no deleted or replaced file can
// undo. The lock file stays for runs of earlier versions, which lock only
// it. A lock on a file that has since left its name locks nothing another
// run would see: it is taken again on the file there now.
BoardLock::BoardLock(FileSystem& files) : files_(files) {
  const std::string context = step_on("Locking", kLockName);
  // Where directories cannot be locked, the lock file alone holds runs apart.
  if (files.lock_directory() == -EWOULDBLOCK) throw RunFailure(kAnotherRun);
  try {
    lock_file(context);
  } catch (...) {
    files.unlock_directory();
    throw;
  }
}

void BoardLock::lock_file(const std::string& context) {
  FileSystem& files = files_;
  for (int tries = 0; tries < 100; ++tries) {
    FileInfo info;
    fd_ = open_lock_file(files, info);
    if (fd_ < 0) fail_to_open(-fd_, context);
    int r = files.lock(fd_);
    if (r < 0) {
      files.close(fd_);
      if (r == -EWOULDBLOCK) throw RunFailure(kAnotherRun);
      fail_with_errno(-r, context);
    }
    FileInfo there;
    r = files.name_info(kLockName, there);
    if (r == 0 && there.same_file(info)) return;
    files.close(fd_);
    if (r < 0 && r != -ENOENT) fail_with_errno(-r, context);
  }
  throw RunFailure(kAnotherRun);
}

BoardLock::~BoardLock() {
  files_.close(fd_);
  files_.unlock_directory();
}

}  // namespace pakstat
