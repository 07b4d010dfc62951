// Every file operation of the program goes through this seam, so that tests
// can run a board in any directory and make any operation fail.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

// What the program asks of a file it is about to rely on.
struct FileInfo {
  bool regular = false;  // a plain file: not a FIFO, device, directory or link
  long size = 0;
  long links = 1;  // names the file has
  // Which file it is: two names or descriptors of the same pair are one file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  unsigned owner = 0;
  unsigned group = 0;
  unsigned mode = 0644;  // the permission bits
  bool same_file(const FileInfo& other) const {
    return device == other.device && inode == other.inode;
  }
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
  // An exclusive lock on the directory itself, held until unlock_directory
  // or the end of the file system; -EWOULDBLOCK at once when another holds it.
  virtual int lock_directory() { return 0; }
  virtual void unlock_directory() {}
  // Gives the open file the owner, group and permission bits of `like`.
  virtual int take_owner_and_mode(int, const FileInfo&) { return 0; }
  // 1 when a descriptor anywhere (this program's own included) holds the
  // file open, 0 when none does, -errno when that cannot be told.
  virtual int held_open(const std::string&) { return -ENOSYS; }
};

// How a run means to use a file it opens.
enum class FileUse {
  read,    // only read
  change,  // written, renamed or deleted: it must have no name but this one
};

// The one way the program opens a file of the board's directory. A symbolic
// link is never followed, a FIFO or device never waited on, and only a
// regular file is left open; one to be changed must have this name only (a
// hard link would carry the change to its other name). O_CREAT without
// O_EXCL opens the file there or creates a new one, never through a link;
// O_TRUNC empties the file only once it has passed. Gives the descriptor and
// what the file is, or -errno: -ELOOP for a link, -EINVAL for anything else
// not a regular file, -EMLINK for a file of more names.
int open_board_file(FileSystem& fs, const std::string& name, int flags, FileUse use,
                    FileInfo* info = nullptr);

// Creates a file under a name no file has (O_CREAT | O_EXCL), never through a
// link; -EEXIST when the name is taken.
int create_board_file(FileSystem& fs, const std::string& name, FileInfo* info = nullptr);

// Ends the run with the message for a failure of open_board_file.
[[noreturn]] void fail_to_open(int err, const std::string& context);

// What the operator reads for a file of more names than one.
inline const char* const kFileOfManyNames = "File has other names";

// A part of a file name taken from a log line, made safe to use as one:
// every byte but an ASCII letter or digit becomes "_", so the name can name
// no other directory and needs no quoting in a shell.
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
  int lock_directory() override;
  void unlock_directory() override;
  int take_owner_and_mode(int fd, const FileInfo& like) override;
  int held_open(const std::string& name) override;

 private:
  struct Opened {
    int fd;
  };
  explicit PosixFileSystem(Opened directory) : dir_fd_(directory.fd) {}
  bool same_file(const std::string& a, const std::string& b);

  int dir_fd_;
};

}  // namespace pakstat
