// A file system that hands every call to another: the base of test file
// systems that act at chosen moments (a board writing, a second run).
#pragma once

#include <string>
#include <vector>

#include "console/file_system.h"

namespace pakstat {

// Results, error values and filled-in arguments pass through unchanged, and descriptors are those
// of the wrapped file system. A derived class overrides just the calls it wants to act on and does
// the real work through the protected reference; the rest keep forwarding.
class FileSystemOver : public FileSystem {
 public:
  // Keeps a reference, not a copy: `real` must outlive this object.
  explicit FileSystemOver(FileSystem& real) : real_(real) {}
  int open(const std::string& n, int f, int m) override { return real_.open(n, f, m); }
  long read(int fd, char* b, std::size_t s) override { return real_.read(fd, b, s); }
  long write(int fd, const char* b, std::size_t s) override { return real_.write(fd, b, s); }
  int close(int fd) override { return real_.close(fd); }
  int fsync(int fd) override { return real_.fsync(fd); }
  int rename(const std::string& a, const std::string& b) override { return real_.rename(a, b); }
  // Goes straight to the wrapped object, not through rename() above, so a derived class that acts
  // on both kinds of rename must override both.
  int rename_no_replace(const std::string& a, const std::string& b) override {
    return real_.rename_no_replace(a, b);
  }
  int unlink(const std::string& n) override { return real_.unlink(n); }
  int exists(const std::string& n) override { return real_.exists(n); }
  int list(std::vector<std::string>& names) override { return real_.list(names); }
  int file_info(int fd, FileInfo& i) override { return real_.file_info(fd, i); }
  int name_info(const std::string& n, FileInfo& i) override { return real_.name_info(n, i); }
  int truncate(int fd, long s) override { return real_.truncate(fd, s); }
  int seek(int fd, long o) override { return real_.seek(fd, o); }
  int lock(int fd) override { return real_.lock(fd); }
  int sync_directory() override { return real_.sync_directory(); }
  // The result comes from the wrapped file system as it is, so calls made on it bypass this object
  // and its overrides, unless a derived class wraps it here.
  std::unique_ptr<FileSystem> open_directory(const std::string& n, int& err) override {
    return real_.open_directory(n, err);
  }
  int lock_directory() override { return real_.lock_directory(); }
  void unlock_directory() override { real_.unlock_directory(); }
  int take_owner_and_mode(int fd, const FileInfo& i) override {
    return real_.take_owner_and_mode(fd, i);
  }
  int held_open(const std::string& n) override { return real_.held_open(n); }

 protected:
  // Overrides call through this to avoid entering themselves again.
  FileSystem& real_;
};

}  // namespace pakstat
