/*
 * Keeps a set of named files in memory and answers file calls on them with POSIX-style results, a
 * negative errno on failure. A name maps to a shared byte string, and each open descriptor holds
 * its own reference to that string plus its own position and access mode. Opening therefore joins
 * the two maps, and later reads, writes and truncations go through the descriptor without looking
 * at the name again. Calls that take a name from the program record it first, so failed look-ups
 * are recorded too.
 */
#include "memory_file_system.h"

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace pakstat {

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
  // A new string takes the name, so descriptors already open keep the old bytes; open with O_TRUNC
  // instead clears the string they share.
  files_[name] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::find(const std::string& name) const {
  auto it = files_.find(name);
  // The pointer is borrowed: it dangles once the name is replaced or removed and no descriptor
  // holds the bytes.
  return it == files_.end() ? nullptr : it->second.get();
}

std::set<std::string> MemoryFileSystem::names() const {
  std::set<std::string> all;
  for (const auto& [name, bytes] : files_)
    all.insert(name);
  return all;
}

void MemoryFileSystem::use(const std::string& name) {
  names_used_.insert(name);
}

MemoryFileSystem::OpenFile* MemoryFileSystem::descriptor(int fd) {
  auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

int MemoryFileSystem::open(const std::string& name, int flags, int) {
  use(name);
  // One directory: a name with a slash would need one that is not there.
  if (name.empty() || name.find('/') != std::string::npos) return -ENOENT;
  auto it = files_.find(name);
  if (it == files_.end()) {
    if (!(flags & O_CREAT)) return -ENOENT;
    it = files_.emplace(name, std::make_shared<std::string>()).first;
  } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
    return -EEXIST;
  }
  OpenFile f;
  f.bytes = it->second;
  int mode = flags & O_ACCMODE;
  f.readable = mode == O_RDONLY || mode == O_RDWR;
  f.writable = mode == O_WRONLY || mode == O_RDWR;
  f.append = (flags & O_APPEND) != 0;
  // Clears the shared string in place, so every other descriptor of the file sees it empty.
  if (f.writable && (flags & O_TRUNC)) f.bytes->clear();
  // Numbers are not reused, so a closed descriptor yields -EBADF rather than reaching a later
  // file.
  int fd = next_fd_++;
  open_.emplace(fd, std::move(f));
  return fd;
}

long MemoryFileSystem::read(int fd, char* buffer, std::size_t size) {
  OpenFile* f = descriptor(fd);
  if (!f || !f->readable) return -EBADF;
  const std::string& bytes = *f->bytes;
  // Also keeps the subtraction below from wrapping when the position lies past the end.
  if (f->position >= bytes.size()) return 0;
  std::size_t n = limit(std::min(size, bytes.size() - f->position));
  std::memcpy(buffer, bytes.data() + f->position, n);
  f->position += n;
  return static_cast<long>(n);
}

long MemoryFileSystem::write(int fd, const char* buffer, std::size_t size) {
  OpenFile* f = descriptor(fd);
  if (!f || !f->writable) return -EBADF;
  std::string& bytes = *f->bytes;
  if (f->append) f->position = bytes.size();
  std::size_t n = limit(size);
  if (f->position > bytes.size()) bytes.resize(f->position, '\0');
  // Overwrites what is there and appends the rest: at position 3 of 5 bytes, writing 4 replaces 2
  // and leaves 7.
  bytes.replace(f->position, std::min(n, bytes.size() - f->position), buffer, n);
  f->position += n;
  return static_cast<long>(n);
}

int MemoryFileSystem::close(int fd) {
  OpenFile* f = descriptor(fd);
  if (!f) return -EBADF;
  // Must come before the erase, which destroys the entry f points to and may free the bytes whose
  // address is the lock's key.
  if (f->locked) locked_.erase(f->bytes.get());
  open_.erase(fd);
  return 0;
}

int MemoryFileSystem::fsync(int fd) {
  return descriptor(fd) ? 0 : -EBADF;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  use(from);
  use(to);
  auto it = files_.find(from);
  if (it == files_.end() || to.empty() || to.find('/') != std::string::npos) return -ENOENT;
  if (from == to) return 0;
  // Holds the bytes while the old name is erased.
  Bytes bytes = it->second;
  files_.erase(it);
  files_[to] = std::move(bytes);
  return 0;
}

int MemoryFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  use(from);
  use(to);
  auto it = files_.find(from);
  if (it == files_.end()) return -ENOENT;
  auto there = files_.find(to);
  if (there != files_.end()) {
    // Both names on one file: such a rename cut short is finished.
    if (there->second != it->second) return -EEXIST;
    files_.erase(it);
    return 0;
  }
  // The target name is free here, so this rename replaces nothing.
  return rename(from, to);
}

int MemoryFileSystem::unlink(const std::string& name) {
  use(name);
  return files_.erase(name) ? 0 : -ENOENT;
}

int MemoryFileSystem::exists(const std::string& name) {
  use(name);
  return files_.count(name) ? 1 : 0;
}

int MemoryFileSystem::list(std::vector<std::string>& names) {
  for (const auto& [name, bytes] : files_)
    names.push_back(name);
  return 0;
}

}  // namespace pakstat

namespace pakstat {

int MemoryFileSystem::file_info(int fd, FileInfo& info) {
  OpenFile* f = descriptor(fd);
  if (!f) return -EBADF;
  info.regular = true;
  info.size = static_cast<long>(f->bytes->size());
  // The string's address serves as the inode: it survives a rename and matches between file_info
  // and name_info.
  info.inode = reinterpret_cast<std::uintptr_t>(f->bytes.get());
  return 0;
}

int MemoryFileSystem::name_info(const std::string& name, FileInfo& info) {
  use(name);
  auto it = files_.find(name);
  if (it == files_.end()) return -ENOENT;
  info.regular = true;
  info.size = static_cast<long>(it->second->size());
  info.inode = reinterpret_cast<std::uintptr_t>(it->second.get());
  return 0;
}

int MemoryFileSystem::truncate(int fd, long size) {
  OpenFile* f = descriptor(fd);
  if (!f || !f->writable || size < 0) return f ? -EINVAL : -EBADF;
  // Positions stay where they are: one now past the end reads 0 bytes, and a write there first
  // fills the gap with zeros.
  f->bytes->resize(static_cast<std::size_t>(size), '\0');
  return 0;
}

int MemoryFileSystem::seek(int fd, long offset) {
  OpenFile* f = descriptor(fd);
  if (!f || offset < 0) return f ? -EINVAL : -EBADF;
  f->position = static_cast<std::size_t>(offset);
  return 0;
}

int MemoryFileSystem::held_open(const std::string& name) {
  use(name);
  auto it = files_.find(name);
  if (it == files_.end()) return -ENOENT;
  for (const auto& [fd, f] : open_)
    if (f.bytes == it->second) return 1;
  return 0;
}

int MemoryFileSystem::lock(int fd) {
  OpenFile* f = descriptor(fd);
  if (!f) return -EBADF;
  if (f->locked) return 0;
  // The lock belongs to the file's bytes, so a second descriptor of the same file is refused until
  // the holder closes.
  if (!locked_.insert(f->bytes.get()).second) return -EWOULDBLOCK;
  f->locked = true;
  return 0;
}

}  // namespace pakstat
