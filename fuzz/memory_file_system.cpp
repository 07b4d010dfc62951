#include "memory_file_system.h"

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pakstat {

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
  files_[name] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::find(const std::string& name) const {
  auto it = files_.find(name);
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
  if (f.writable && (flags & O_TRUNC)) f.bytes->clear();
  int fd = next_fd_++;
  open_.emplace(fd, std::move(f));
  return fd;
}

long MemoryFileSystem::read(int fd, char* buffer, std::size_t size) {
  OpenFile* f = descriptor(fd);
  if (!f || !f->readable) return -EBADF;
  const std::string& bytes = *f->bytes;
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
  bytes.replace(f->position, std::min(n, bytes.size() - f->position), buffer, n);
  f->position += n;
  return static_cast<long>(n);
}

int MemoryFileSystem::close(int fd) {
  return open_.erase(fd) ? 0 : -EBADF;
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
  Bytes bytes = it->second;
  files_.erase(it);
  files_[to] = std::move(bytes);
  return 0;
}

int MemoryFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  use(from);
  use(to);
  if (!files_.count(from)) return -ENOENT;
  if (files_.count(to)) return -EEXIST;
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
