// A file system that makes the n-th operation of chosen kinds fail, for
// proving that a failure at any point loses nothing.
#pragma once

#include <cerrno>
#include <string>

#include "console/file_system.h"

namespace pakstat {

// Stands in front of another file system and makes one chosen operation return an error, while
// calls before and after it go through. fault() numbers the calls whose kind is in the mask, and
// the one numbered fail_at gives -err. Calls such as seek, lock and exists go straight on and are
// not counted. With fail_at 0 nothing fails, so such a run can count the operations() that later
// runs fail one at a time.
class FaultyFileSystem : public FileSystem {
 public:
  // Single bits, so kinds can be joined in the mask: kWrite | kClose is 12.
  enum Kind : unsigned { kOpen = 1, kRead = 2, kWrite = 4, kClose = 8, kRename = 16, kOther = 32 };

  FaultyFileSystem(FileSystem& real, unsigned kinds, long fail_at, int err)
      : real_(real), kinds_(kinds), fail_at_(fail_at), err_(err) {}

  long operations() const { return count_; }
  // Stays false when the run made fewer than fail_at counted calls.
  bool failed() const { return failed_; }

  int open(const std::string& name, int flags, int mode) override {
    // A failing call does not reach the real file system, so it changes nothing there.
    return fault(kOpen) ? -err_ : real_.open(name, flags, mode);
  }
  long read(int fd, char* buffer, std::size_t size) override {
    return fault(kRead) ? -err_ : real_.read(fd, buffer, size);
  }
  long write(int fd, const char* buffer, std::size_t size) override {
    return fault(kWrite) ? -err_ : real_.write(fd, buffer, size);
  }
  int close(int fd) override {
    // A failed close still frees the descriptor, as on Linux.
    int r = real_.close(fd);
    return fault(kClose) ? -err_ : r;
  }
  int fsync(int fd) override { return fault(kOther) ? -err_ : real_.fsync(fd); }
  int rename(const std::string& from, const std::string& to) override {
    return fault(kRename) ? -err_ : real_.rename(from, to);
  }
  int rename_no_replace(const std::string& from, const std::string& to) override {
    return fault(kRename) ? -err_ : real_.rename_no_replace(from, to);
  }
  int unlink(const std::string& name) override {
    return fault(kOther) ? -err_ : real_.unlink(name);
  }
  int exists(const std::string& name) override { return real_.exists(name); }
  int list(std::vector<std::string>& names) override { return real_.list(names); }
  int file_info(int fd, FileInfo& info) override { return real_.file_info(fd, info); }
  int name_info(const std::string& name, FileInfo& info) override {
    return real_.name_info(name, info);
  }
  int truncate(int fd, long size) override {
    return fault(kOther) ? -err_ : real_.truncate(fd, size);
  }
  int seek(int fd, long offset) override { return real_.seek(fd, offset); }
  int lock(int fd) override { return real_.lock(fd); }
  int sync_directory() override { return fault(kOther) ? -err_ : real_.sync_directory(); }
  int lock_directory() override { return real_.lock_directory(); }
  void unlock_directory() override { real_.unlock_directory(); }
  int take_owner_and_mode(int fd, const FileInfo& like) override {
    return fault(kOther) ? -err_ : real_.take_owner_and_mode(fd, like);
  }
  int held_open(const std::string& name) override { return real_.held_open(name); }

 private:
  bool fault(Kind kind) {
    // Left before counting, so calls of other kinds do not shift the numbers.
    if (!(kinds_ & kind)) return false;
    // The count passes fail_at once: with 3, the third call fails and the fourth succeeds.
    if (++count_ != fail_at_) return false;
    failed_ = true;
    return true;
  }

  // Not owned; it must outlive this object.
  FileSystem& real_;
  unsigned kinds_;
  long fail_at_;
  int err_;
  long count_ = 0;
  bool failed_ = false;
};

}  // namespace pakstat
