#include "console/fd_output.h"

#include <unistd.h>

#include <cerrno>

#include "console/failure.h"

namespace pakstat {

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void FdOutput::write(std::string_view bytes) {
  if (broken_) return;
  if (buffered_) {
    // One buffer, filled and emptied in place: a string grown anew after each
    // flush took fresh memory from the system every time.
    if (held_.size() + bytes.size() > kHeldBytes) flush();
    if (bytes.size() < kHeldBytes) {
      if (held_.capacity() < kHeldBytes) held_.reserve(kHeldBytes);
      held_.append(bytes);
      return;
    }
  }
  if (int err = write_all(fd_, bytes)) {
    broken_ = true;
    fail_with_errno(err);
  }
}

void FdOutput::flush() {
  if (held_.empty() || broken_) {
    held_.clear();
    return;
  }
  int err = write_all(fd_, held_);
  held_.clear();
  if (err) {
    broken_ = true;
    fail_with_errno(err);
  }
}

}  // namespace pakstat
