#include "driver/board_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/failure.h"

namespace pakstat {

bool ProcessPrivileges::root() {
  return ::geteuid() == 0;
}

int ProcessPrivileges::directory(Directory& directory) {
  struct stat st;
  if (::stat(".", &st) < 0) return -errno;
  directory = {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
  return 0;
}

std::string ProcessPrivileges::directory_path() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

namespace {

// The whole file, or an errno; a password file is small, and one past 16 MB
// is not one to trust.
int read_small_file(const char* path, std::string& bytes) {
  // A link is followed (systems may keep the file elsewhere), but only a
  // regular file is read: a FIFO would hold the run.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -errno;
  struct stat st;
  const int err = ::fstat(fd, &st) < 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (err) {
    ::close(fd);
    return -err;
  }
  char buffer[4096];
  int result = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = -errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > (16u << 20)) {
      result = -EFBIG;
      break;
    }
  }
  ::close(fd);
  return result;
}

// The field-th field (from 0) of a line of fields split by ':'.
std::string_view field_of(std::string_view line, int field) {
  for (; field > 0; --field) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    line.remove_prefix(colon + 1);
  }
  return line.substr(0, line.find(':'));
}

}  // namespace

// Read from the password file itself: the name service of the C library
// cannot be linked into a static program.
int ProcessPrivileges::primary_group(unsigned user, unsigned& group) {
  std::string passwd;
  if (int r = read_small_file("/etc/passwd", passwd); r < 0) return r;
  const std::string uid = std::to_string(user);
  for (std::string_view rest = passwd; !rest.empty();) {
    // name:password:uid:gid:...
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (std::count(line.begin(), line.end(), ':') < 3 || field_of(line, 2) != uid) continue;
    const std::string gid(field_of(line, 3));
    char* last = nullptr;
    const unsigned long value = std::strtoul(gid.c_str(), &last, 10);
    if (gid.empty() || *last != '\0' || value > UINT_MAX) return -EINVAL;
    group = static_cast<unsigned>(value);
    return 0;
  }
  return -ENOENT;
}

// The groups first: once the user is changed, they can no longer be.
int ProcessPrivileges::become(unsigned user, unsigned group) {
  if (::setgroups(0, nullptr) < 0 || ::setgid(group) < 0 || ::setuid(user) < 0) return -errno;
  // A way back to root would undo it all.
  if (::setuid(0) == 0 || ::geteuid() != user || ::getegid() != group) return -EPERM;
  return 0;
}

void run_as_board_owner(Privileges& privileges) {
  if (!privileges.root()) return;
  Privileges::Directory directory;
  int r = privileges.directory(directory);
  if (r < 0) fail_with_errno(-r, step_on("Looking at", "."));
  if (directory.owner == 0) {
    if (directory.mode & 022)
      throw RunFailure(kNotAsRoot, {}, step_on("Running in", privileges.directory_path()));
    return;
  }
  unsigned group = directory.group;
  r = privileges.primary_group(directory.owner, group);
  if (r < 0 && r != -ENOENT) fail_with_errno(-r, step_on("Reading", "/etc/passwd"));
  r = privileges.become(directory.owner, group);
  if (r < 0)
    fail_with_errno(-r, "Becoming user " + std::to_string(directory.owner) + ", the owner of " +
                            privileges.directory_path() + ":");
}

}  // namespace pakstat
