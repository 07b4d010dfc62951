#include "driver/board_owner.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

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

// Read from the password file itself: the name service of the C library
// cannot be linked into a static program.
int ProcessPrivileges::primary_group(unsigned user, unsigned& group) {
  std::ifstream passwd("/etc/passwd");
  if (!passwd) return -errno;
  std::string line;
  while (std::getline(passwd, line)) {
    // name:password:uid:gid:...
    std::vector<std::string> fields;
    std::stringstream entry(line);
    for (std::string field; std::getline(entry, field, ':');)
      fields.push_back(field);
    if (fields.size() < 4 || fields[2] != std::to_string(user)) continue;
    char* end = nullptr;
    const unsigned long value = std::strtoul(fields[3].c_str(), &end, 10);
    if (fields[3].empty() || *end != '\0' || value > UINT_MAX) return -EINVAL;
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
