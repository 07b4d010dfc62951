/*
 * Turns an errno into the operator's short message, adds the system's own text where that message
 * is too broad, and throws both as a RunFailure. The number is taken positive, so callers holding
 * a -errno result negate it first.
 */
#include "console/failure.h"

#include <cerrno>
#include <cstring>

namespace pakstat {

std::string errno_message(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Permission denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    case EEXIST:
      return "File already exists";
    case EXDEV:
      return "Rename across disks";
    default:
      return kDeviceIoError;
  }
}

// EMFILE maps to the catch-all message and so adds strerror's text, while ENOSPC already reads
// "Disk full" and adds nothing. ENOLCK also falls to the catch-all, which is how it reaches its
// own wording.
std::string system_words(int err) {
  const std::string message = errno_message(err);
  // These messages stand for several errors each; the others name theirs.
  if (message != kDeviceIoError && err != EROFS && err != EDQUOT) return {};
  if (err == ENOLCK) return "Locking not supported on this file system";
  return std::strerror(err);
}

void fail_with_errno(int err) {
  throw RunFailure(errno_message(err), system_words(err));
}

void fail_with_errno(int err, const std::string& context) {
  throw RunFailure(errno_message(err), system_words(err), context);
}

std::string step_on(const std::string& step, const std::string& file) {
  return step + " " + file + ":";
}

}  // namespace pakstat
