#include "console/failure.h"

#include <cerrno>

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
      return "Device I/O error";
  }
}

void fail_with_errno(int err) {
  throw RunFailure(errno_message(err));
}

void fail_with_errno(int err, const std::string& context) {
  throw RunFailure(errno_message(err), {}, context);
}

std::string step_on(const std::string& step, const std::string& file) {
  return step + " " + file + ":";
}

}  // namespace pakstat
