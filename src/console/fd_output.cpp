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
    held_.append(bytes);
    if (held_.size() >= 64 * 1024) flush();
    return;
  }
  if (int err = write_all(fd_, bytes)) {
    broken_ = true;
    fail_with_errno(err);
  }
}

void FdOutput::flush() {
  if (held_.empty()) return;
  std::string bytes;
  bytes.swap(held_);
  if (broken_) return;
  if (int err = write_all(fd_, bytes)) {
    broken_ = true;
    fail_with_errno(err);
  }
}

}  // namespace pakstat
