// Every file operation of the program goes through this seam, so that tests
// can run a board in any directory and make any operation fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

// Each call returns a value >= 0 on success, or -errno.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::string& name, int flags, int mode = 0666) = 0;
  virtual long read(int fd, char* buffer, std::size_t size) = 0;
  virtual long write(int fd, const char* buffer, std::size_t size) = 0;
  virtual int close(int fd) = 0;
  virtual int fsync(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Fails with EEXIST instead of replacing `to`.
  virtual int rename_no_replace(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& name) = 0;
  // 1 when the name exists, 0 when it does not, -errno when that cannot be told.
  virtual int exists(const std::string& name) = 0;
  // The names of the directory's files, in no order; 0 or -errno.
  virtual int list(std::vector<std::string>& names) = 0;
};

// A part of a file name taken from a log line, made safe to use as one: it
// can name no other directory.
std::string safe_name_part(std::string_view text);

// The real file system, with relative names taken from one directory.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(const std::string& directory = ".");
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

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

 private:
  int dir_fd_;
};

}  // namespace pakstat
