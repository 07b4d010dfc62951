// Every file operation of the program goes through this seam, so that tests
// can run a board in any directory and make any operation fail.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

// What the program asks of a file it is about to rely on.
struct FileInfo {
  bool regular = false;  // a plain file: not a FIFO, device, directory or link
  long size = 0;
};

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
  // Fails with EEXIST instead of replacing `to`. Where `to` already names
  // the same file as `from` (such a rename cut short), `from` is removed.
  virtual int rename_no_replace(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& name) = 0;
  // 1 when the name exists, 0 when it does not, -errno when that cannot be told.
  virtual int exists(const std::string& name) = 0;
  // The names of the directory's files, in no order; 0 or -errno.
  virtual int list(std::vector<std::string>& names) = 0;
  // The file open on fd.
  virtual int file_info(int fd, FileInfo& info) = 0;
  // The file a name gives, a link itself rather than what it names;
  // -ENOENT when there is none.
  virtual int name_info(const std::string& name, FileInfo& info) = 0;
  virtual int truncate(int fd, long size) = 0;
  // Moves the place of the next read or write to `offset`.
  virtual int seek(int fd, long offset) = 0;
  // An exclusive lock on the open file, held until it is closed; -EWOULDBLOCK
  // at once when another holds it.
  virtual int lock(int fd) = 0;
  // Makes the renames and deletions done in the directory durable.
  virtual int sync_directory() = 0;
  // The directory of this name, made with the umask's mode when it is
  // missing, as a file system of its own; null, with -errno in err, when it
  // can be neither made nor opened.
  virtual std::unique_ptr<FileSystem> open_directory(const std::string& name, int& err);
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
  int file_info(int fd, FileInfo& info) override;
  int name_info(const std::string& name, FileInfo& info) override;
  int truncate(int fd, long size) override;
  int seek(int fd, long offset) override;
  int lock(int fd) override;
  int sync_directory() override;
  std::unique_ptr<FileSystem> open_directory(const std::string& name, int& err) override;

 private:
  struct Opened {
    int fd;
  };
  explicit PosixFileSystem(Opened directory) : dir_fd_(directory.fd) {}
  bool same_file(const std::string& a, const std::string& b);

  int dir_fd_;
};

}  // namespace pakstat
