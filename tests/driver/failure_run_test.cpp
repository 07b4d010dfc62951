// Whole runs that fail: the operator reads what happened, in the system's own
// words where the program's message stands for many errors, and a run out of
// memory ends as any failure, leaving nothing half written.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "faulty_file_system.h"

namespace pakstat {
namespace {

// Fails one step on one file, every time.
class FailingFile : public FaultyFileSystem {
 public:
  enum class Step { open, write, lock };
  FailingFile(FileSystem& real, std::string name, Step step, int err)
      : FaultyFileSystem(real, 0, 0, 0), name_(std::move(name)), step_(step), err_(err) {}

  int open(const std::string& name, int flags, int mode) override {
    if (name == name_ && step_ == Step::open) return -err_;
    int fd = FaultyFileSystem::open(name, flags, mode);
    if (name == name_) fd_ = fd;
    return fd;
  }
  long write(int fd, const char* buffer, std::size_t size) override {
    if (fd == fd_ && step_ == Step::write) {
      // Out of memory is not an error number: the allocation throws.
      if (err_ == ENOMEM) throw std::bad_alloc();
      return -err_;
    }
    return FaultyFileSystem::write(fd, buffer, size);
  }
  int lock(int fd) override {
    return fd == fd_ && step_ == Step::lock ? -err_ : FaultyFileSystem::lock(fd);
  }

 private:
  std::string name_;
  Step step_;
  int err_;
  int fd_ = -1;
};

class FailureRun : public BoardFixture {
 protected:
  void board() {
    settings();
    put("LOG.BB", "261101 1000A A1CONNECTED to QX1AA\r\n261101 1005A A1DISCONNECTED fm QX1AA\r\n");
  }
  // The rows from the failure's first to "Hit any key to return to system".
  std::vector<std::string> failure_rows(int count) {
    for (int r = 1; r <= Screen::kRows; ++r) {
      if (row(r) != "Hit any key to return to system") continue;
      std::vector<std::string> rows;
      for (int i = std::max(1, r - count + 1); i <= r; ++i)
        rows.push_back(row(i));
      return rows;
    }
    return {};
  }
  std::vector<std::string> board_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FailureRun, ASystemErrorOfNoMessageOfItsOwnIsNamedInTheSystemsWordsOnTheRowAfter) {
  using Step = FailingFile::Step;
  struct Case {
    const char* file;
    Step step;
    int err;
    std::vector<std::string> rows;  // from the context row to the last
  };
  const Case cases[] = {
      {"PAKSTAT.611$",
       Step::open,
       EMFILE,
       {"Writing PAKSTAT.611:", "Device I/O error", "Too many open files"}},
      {"PAKSTAT.611$",
       Step::write,
       EFBIG,
       {"Writing PAKSTAT.611:", "Device I/O error", "File too large"}},
      // The message is that of a file kept from the board; the words tell why.
      {"PAKSTAT.611$",
       Step::open,
       EROFS,
       {"Writing PAKSTAT.611:", "Permission denied", "Read-only file system"}},
      {"PAKSTAT.LOCK",
       Step::lock,
       ENOLCK,
       {"Locking PAKSTAT.LOCK:", "Device I/O error", "Locking not supported on this file system"}},
      // A message that says it all has no row after it.
      {"PAKSTAT.611$", Step::write, ENOSPC, {"Writing PAKSTAT.611:", "Disk full"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.back());
    clear();
    board();
    screen_ = Screen();
    FailingFile failing(*files_, c.file, c.step, c.err);
    Platform p{screen_, keys_, failing, clock_, printer_};
    EXPECT_EQ(run_program(p), 1);
    std::vector<std::string> want = c.rows;
    want.push_back("Hit any key to return to system");
    EXPECT_EQ(failure_rows(static_cast<int>(want.size())), want);
  }
}

TEST_F(FailureRun, OutOfMemoryEndsTheRunAndRemovesWhatWasHalfWritten) {
  board();
  FailingFile failing(*files_, "PAKSTAT.611$", FailingFile::Step::write, ENOMEM);
  Platform p{screen_, keys_, failing, clock_, printer_};
  EXPECT_EQ(run_program(p), 1);
  EXPECT_EQ(failure_rows(2),
            (std::vector<std::string>{"Out of memory", "Hit any key to return to system"}));
  // The lock is left, as by every run.
  EXPECT_EQ(board_files(), (std::vector<std::string>{"LOG.BB", "PAKSTAT.DAT", "PAKSTAT.LOCK"}));
}

// The program itself under a limit of its address space, on a log whose one
// line is larger than the limit.
TEST_F(FailureRun, AMemoryLimitEndsTheBuiltProgramWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
  if (std::string(PAKSTAT_BINARY).ends_with("-emulated"))
    GTEST_SKIP() << "an emulator needs more address space than the limit";
  settings("LOG.BB", true);
  const std::string first = "261101 1000A A1CONNECTED to QX1AA\r\n";
  put("LOG.BB", first);
  // A line of a gigabyte, without taking a gigabyte of disk.
  std::filesystem::resize_file(file("LOG.BB"), 1L << 30);
  pid_t pid = fork();
  if (pid == 0) {
    const rlimit limit{256L << 20, 256L << 20};
    if (chdir(path().c_str()) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    const std::string screen = file("screen");
    if (!freopen("/dev/null", "r", stdin) || !freopen(screen.c_str(), "w", stdout)) _exit(127);
    execl(PAKSTAT_BINARY, PAKSTAT_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string screen = get("screen");
  EXPECT_NE(screen.find("Out of memory"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Hit any key to return to system"), std::string::npos);
  std::filesystem::remove(file("screen"));
  EXPECT_EQ(board_files(), (std::vector<std::string>{"LOG.BB", "PAKSTAT.DAT", "PAKSTAT.LOCK"}));
  EXPECT_EQ(std::filesystem::file_size(file("LOG.BB")), 1uL << 30);
}

}  // namespace
}  // namespace pakstat
