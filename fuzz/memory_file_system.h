// A board's directory held in memory, for runs that must be fast and leave
// nothing behind. It behaves as a POSIX directory does where the program can
// tell: an open file stays readable after a rename or unlink, a truncation is
// seen by every descriptor of the file, and a read or write may be short.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "console/file_system.h"

namespace pakstat {

class MemoryFileSystem : public FileSystem {
 public:
  // Reads and writes move at most `chunk` bytes at a time (0: no limit).
  explicit MemoryFileSystem(std::size_t chunk = 0) : chunk_(chunk) {}

  void put(const std::string& name, std::string bytes);
  // The bytes of a file, or null when there is none.
  const std::string* find(const std::string& name) const;
  std::set<std::string> names() const;
  std::size_t open_count() const { return open_.size(); }
  // Every name the program has used, even for a look-up.
  const std::set<std::string>& names_used() const { return names_used_; }

  int open(const std::string& name, int flags, int mode = 0666) override;
  long read(int fd, char* buffer, std::size_t size) override;
  long write(int fd, const char* buffer, std::size_t size) override;
  int close(int fd) override;
  int fsync(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int rename_no_replace(const std::string& from, const std::string& to) override;
  int unlink(const std::string& name) override;
  int exists(const std::string& name) override;
  int list(std::vector<std::string>& names) override;
  int file_info(int fd, FileInfo& info) override;
  int name_info(const std::string& name, FileInfo& info) override;
  int truncate(int fd, long size) override;
  int seek(int fd, long offset) override;
  int lock(int fd) override;
  int sync_directory() override { return 0; }
  int held_open(const std::string& name) override;

 private:
  using Bytes = std::shared_ptr<std::string>;
  struct OpenFile {
    Bytes bytes;
    std::size_t position = 0;
    bool readable = false;
    bool writable = false;
    bool append = false;
    bool locked = false;
  };
  void use(const std::string& name);
  OpenFile* descriptor(int fd);
  std::size_t limit(std::size_t size) const { return chunk_ && size > chunk_ ? chunk_ : size; }

  std::size_t chunk_;
  std::map<std::string, Bytes> files_;
  std::map<int, OpenFile> open_;
  std::set<std::string> names_used_;
  std::set<const std::string*> locked_;  // files an open descriptor has locked
  int next_fd_ = 3;
};

}  // namespace pakstat
