/*
 * Carries out file operations relative to one open directory descriptor and reports failures as
 * -errno. On top of them, open_board_file opens first and judges afterwards, by asking the
 * descriptor itself, so the file checked is the file used. Locks on files and on the directory are
 * taken without waiting. A subdirectory opened here becomes a file system of its own, with its own
 * descriptor to close.
 */
#include "console/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "console/failure.h"

namespace pakstat {
namespace {

// Must wrap the system call directly: another call in between could change errno.
int result(int r) {
  return r < 0 ? -errno : r;
}

}  // namespace

int open_board_file(FileSystem& fs, const std::string& name, int flags, FileUse use,
                    FileInfo* info) {
  // O_TRUNC is held back because open would empty the file before its type and link count are
  // known.
  const bool emptied = (flags & O_TRUNC) != 0;
  // O_NONBLOCK keeps the open of a FIFO from waiting for its other end.
  flags = (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK;
  const bool there_or_new = (flags & O_CREAT) && !(flags & O_EXCL);
  // The first try leaves out O_CREAT, so a file already there is simply opened. With O_EXCL the
  // flags pass unchanged and the loop below is skipped.
  int fd = fs.open(name, there_or_new ? flags & ~O_CREAT : flags);
  // The file there, or a new one: a name taken between the two tries is
  // tried again, never followed.
  for (int tries = 0; there_or_new && fd == -ENOENT && tries < 4; ++tries) {
    // O_EXCL refuses a link even when its target is missing. If another program creates the name
    // first, the next line opens that file; if it vanishes again, -ENOENT starts another round, up
    // to four.
    fd = fs.open(name, flags | O_EXCL);
    if (fd == -EEXIST) fd = fs.open(name, flags & ~O_CREAT);
  }
  if (fd < 0) return fd;
  FileInfo got;
  int r = fs.file_info(fd, got);
  if (r >= 0 && !got.regular) r = -EINVAL;
  if (r >= 0 && use == FileUse::change && got.links > 1) r = -EMLINK;
  if (r >= 0 && emptied && got.size > 0) {
    r = fs.truncate(fd, 0);
    // The caller is told the size after emptying, not the one found.
    got.size = 0;
  }
  if (r < 0) {
    // A refused file leaves no descriptor open, and `info` stays untouched.
    fs.close(fd);
    return r;
  }
  if (info) *info = got;
  return fd;
}

int create_board_file(FileSystem& fs, const std::string& name, FileInfo* info) {
  return open_board_file(fs, name, O_WRONLY | O_CREAT | O_EXCL, FileUse::change, info);
}

void fail_to_open(int err, const std::string& context) {
  if (err == ELOOP || err == EINVAL) throw RunFailure(kNotARegularFile, {}, context);
  if (err == EMLINK) throw RunFailure(kFileOfManyNames, {}, context);
  fail_with_errno(err, context);
}

// The length is kept and different texts can meet in one name: "A.B" and "A-B" both give "A_B".
std::string safe_name_part(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '_';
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
  // Linux frees the descriptor even when close returns EINTR: never retry.
  return result(::close(fd));
}

int PosixFileSystem::fsync(int fd) {
  return result(::fsync(fd));
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return result(::renameat(dir_fd_, from.c_str(), dir_fd_, to.c_str()));
}

// Where the file system has no rename that refuses to replace, a link
// (which never replaces) and the removal of the old name. Cut short between
// the two, it leaves both names on one file; the caller's next try of the
// same rename sees that and finishes it, so no name ever holds a copy.
int PosixFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  int r = ::renameat2(dir_fd_, from.c_str(), dir_fd_, to.c_str(), RENAME_NOREPLACE);
  if (r == 0) return 0;
  int err = errno;
  // EINVAL is how renameat2 says the file system lacks the no-replace flag; other errors skip the
  // link.
  if (err == EINVAL) {
    if (::linkat(dir_fd_, from.c_str(), dir_fd_, to.c_str(), 0) == 0)
      return result(::unlinkat(dir_fd_, from.c_str(), 0));
    err = errno;
  }
  // After a run cut short between link and unlink, X and X.1 are one file. Repeating X to X.1 then
  // gives EEXIST from either call, and removing X completes the move. With two different files,
  // EEXIST goes back to the caller.
  if (err == EEXIST && same_file(from, to)) return result(::unlinkat(dir_fd_, from.c_str(), 0));
  return -err;
}

bool PosixFileSystem::same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::fstatat(dir_fd_, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(dir_fd_, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int PosixFileSystem::unlink(const std::string& name) {
  return result(::unlinkat(dir_fd_, name.c_str(), 0));
}

// A link counts as existing even when its target is missing, since the link itself is looked at.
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
    // Saved before close can overwrite it; a failed fdopendir leaves the descriptor to be closed
    // here.
    int err = errno;
    ::close(fd);
    return -err;
  }
  // readdir returns null both at the end and on failure, and only errno tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  int err = errno;
  ::closedir(dir);
  return -err;
}

namespace {

void fill_info(const struct stat& st, FileInfo& info) {
  info.regular = S_ISREG(st.st_mode);
  info.size = static_cast<long>(st.st_size);
  info.links = static_cast<long>(st.st_nlink);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.mode = st.st_mode & 07777;
}

}  // namespace

int PosixFileSystem::file_info(int fd, FileInfo& info) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return -errno;
  fill_info(st, info);
  return 0;
}

int PosixFileSystem::name_info(const std::string& name, FileInfo& info) {
  struct stat st;
  if (::fstatat(dir_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) < 0) return -errno;
  fill_info(st, info);
  return 0;
}

int PosixFileSystem::truncate(int fd, long size) {
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(size));
  } while (r < 0 && errno == EINTR);
  return result(r);
}

int PosixFileSystem::seek(int fd, long offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? -errno : 0;
}

// flock ties the lock to this opening of the file, so a second open of it conflicts even within
// one process.
int PosixFileSystem::lock(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return result(r);
}

std::unique_ptr<FileSystem> FileSystem::open_directory(const std::string&, int& err) {
  err = -ENOTSUP;
  return nullptr;
}

std::unique_ptr<FileSystem> PosixFileSystem::open_directory(const std::string& name, int& err) {
  err = 0;
  // An existing name is no failure here; the O_DIRECTORY open below refuses it if it is not a
  // directory.
  if (::mkdirat(dir_fd_, name.c_str(), 0777) < 0 && errno != EEXIST) {
    err = -errno;
    return nullptr;
  }
  int fd;
  do {
    fd = ::openat(dir_fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = -errno;
    return nullptr;
  }
  // make_unique cannot reach the private constructor. The new object owns the descriptor and
  // closes it.
  return std::unique_ptr<FileSystem>(new PosixFileSystem(Opened{fd}));
}

// Being a flock, this lock survives the closing of the separate descriptor that list opens on the
// directory.
int PosixFileSystem::lock_directory() {
  int r;
  do {
    r = ::flock(dir_fd_, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return result(r);
}

void PosixFileSystem::unlock_directory() {
  ::flock(dir_fd_, LOCK_UN);
}

int PosixFileSystem::sync_directory() {
  return result(::fsync(dir_fd_));
}

// The owner first: a change of owner may clear bits the mode then sets.
int PosixFileSystem::take_owner_and_mode(int fd, const FileInfo& like) {
  struct stat st;
  if (::fstat(fd, &st) < 0) return -errno;
  if ((st.st_uid != like.owner || st.st_gid != like.group) &&
      ::fchown(fd, like.owner, like.group) < 0)
    return -errno;
  // Only the nine permission bits are copied: a mode of 04755 is set as 0755.
  return result(::fchmod(fd, like.mode & 0777));
}

// Linux grants a write lease only on a file no other descriptor holds open.
int PosixFileSystem::held_open(const std::string& name) {
  int fd = ::openat(dir_fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  int r = ::fcntl(fd, F_SETLEASE, F_WRLCK);
  // Kept before the lease release and close can change errno. EAGAIN or EBUSY means another
  // descriptor is open; other errors leave the question unanswered and go back negative.
  int err = errno;
  if (r == 0) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
  if (r == 0) return 0;
  return err == EAGAIN || err == EBUSY ? 1 : -err;
}

}  // namespace pakstat
