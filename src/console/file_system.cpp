#include "console/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "console/failure.h"

namespace pakstat {
namespace {

int result(int r) {
  return r < 0 ? -errno : r;
}

}  // namespace

std::string safe_name_part(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '/' || c == '\0') c = '_';
  return s;
}

PosixFileSystem::PosixFileSystem(const std::string& directory)
    : dir_fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (dir_fd_ < 0) fail_with_errno(errno);
}

PosixFileSystem::~PosixFileSystem() {
  ::close(dir_fd_);
}

int PosixFileSystem::open(const std::string& name, int flags, int mode) {
  int fd;
  do {
    fd = ::openat(dir_fd_, name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return result(fd);
}

long PosixFileSystem::read(int fd, char* buffer, std::size_t size) {
  long n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long PosixFileSystem::write(int fd, const char* buffer, std::size_t size) {
  long n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

int PosixFileSystem::close(int fd) {
  // Linux frees the descriptor even when close reports EINTR: never retry.
  return result(::close(fd));
}

int PosixFileSystem::fsync(int fd) {
  return result(::fsync(fd));
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return result(::renameat(dir_fd_, from.c_str(), dir_fd_, to.c_str()));
}

int PosixFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  int r = ::renameat2(dir_fd_, from.c_str(), dir_fd_, to.c_str(), RENAME_NOREPLACE);
  if (r == 0 || errno != EINVAL) return result(r);
  // A file system without that kind of rename: a link cannot replace either.
  r = ::linkat(dir_fd_, from.c_str(), dir_fd_, to.c_str(), 0);
  if (r < 0) return -errno;
  return result(::unlinkat(dir_fd_, from.c_str(), 0));
}

int PosixFileSystem::unlink(const std::string& name) {
  return result(::unlinkat(dir_fd_, name.c_str(), 0));
}

int PosixFileSystem::exists(const std::string& name) {
  struct stat st;
  if (::fstatat(dir_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
  return errno == ENOENT ? 0 : -errno;
}

int PosixFileSystem::list(std::vector<std::string>& names) {
  // The directory stream takes its own descriptor, which closedir closes.
  int fd = ::openat(dir_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int err = errno;
    ::close(fd);
    return -err;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  int err = errno;
  ::closedir(dir);
  return -err;
}

}  // namespace pakstat
