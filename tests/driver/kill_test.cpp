// The program killed at many moments while it trims a large log: no line of
// the log is ever lost, and the next run leaves every line where it belongs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "board_lines.h"
#include "scratch_dir.h"

namespace {

class KillTest : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  void SetUp() override {
    for (int i = 0; i < 300000; ++i) {
      // Mostly ended as the board ends lines, some by LF alone.
      const char* end = i % 3 == 0 ? "\n" : "\r\n";
      std::string stamp = "2603" + std::to_string(10 + i % 20) + " 1000";
      march_ += stamp + "1  cmd:R " + std::to_string(i) + end;
      march_crlf_ += stamp + "1  cmd:R " + std::to_string(i) + "\r\n";
      std::string later = "2604" + std::to_string(10 + i % 20) + " 1000";
      april_ += later + "1  cmd:R " + std::to_string(i) + end;
      april_crlf_ += later + "1  cmd:R " + std::to_string(i) + "\r\n";
    }
  }
  void fresh_board(bool remove = true) {
    clear();
    put("PAKSTAT.DAT",
        std::string("QX0BBS\r\nLOG.BB\r\n") + (remove ? "-1 " : " 0 ") + "\r\n 1 \r\n");
    put("LOG.BB", march_ + april_);
  }
  // Starts the program in the board, its screen going to `out`.
  pid_t start(const char* out = "/dev/null", const char* err = "/dev/null") {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(path().c_str()) != 0) _exit(127);
      int null = open("/dev/null", O_RDWR);
      int screen = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      int errors = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(null, 0);
      dup2(screen, 1);
      dup2(errors, 2);
      execl(PAKSTAT_BINARY, PAKSTAT_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  static int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  // Runs the program in the board; kills it after `delay` unless negative.
  int run(std::chrono::microseconds delay) {
    pid_t pid = start();
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(pid, SIGKILL);
    }
    return wait_for(pid);
  }
  // How long a whole run takes on a fresh board.
  std::chrono::microseconds time_whole_run() {
    fresh_board();
    auto start_time = std::chrono::steady_clock::now();
    EXPECT_EQ(run(std::chrono::microseconds(-1)), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_time);
  }
  // A trimming under way or cut short: its marker says so (the marker of
  // one that ended stays, saying DONE).
  bool trimming_pending() {
    return has("PAKSTAT.TRIM") && get("PAKSTAT.TRIM").find("\r\nDONE\r\n") == std::string::npos;
  }

  std::string march_, april_, march_crlf_, april_crlf_;
};

TEST_F(KillTest, NoLineIsLostWhereverTheRunIsKilled) {
  auto time_run = [&] {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(std::chrono::microseconds(-1)), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };
  fresh_board(false);
  auto reading = time_run();
  fresh_board();
  auto whole = time_run();
  ASSERT_EQ(get("LOG.BB"), april_crlf_);

  // Most points fall while the log is trimmed, a few before and after.
  const int kPoints = 30;
  int killed = 0, during_trimming = 0;
  for (int k = 0; k < kPoints; ++k) {
    fresh_board();
    // Timings wobble: never let the window shrink to nothing.
    auto span = std::max(whole - reading, whole * 3 / 10);
    int status = run(reading - span / 5 + span * 7 / 5 * k / kPoints);
    killed += WIFSIGNALED(status);
    during_trimming += trimming_pending();
    std::string where = "killed at " + std::to_string(k) + "/" + std::to_string(kPoints);
    if (has("LOG.BAK")) {
      EXPECT_TRUE(get("LOG.BAK") == march_ + april_) << where;
    } else {
      EXPECT_TRUE(get("LOG.BB") == march_ + april_) << where;
    }
    // The next run finishes what was cut short and ends; a run killed before
    // or after trimming leaves March or April to trim.
    ASSERT_EQ(run(std::chrono::microseconds(-1)), 0) << where;
    EXPECT_TRUE(get("LOG.603") == march_crlf_) << where;
    EXPECT_TRUE(get("LOG.BB") == april_crlf_ || get("LOG.604") == april_crlf_) << where;
    EXPECT_FALSE(trimming_pending()) << where;
  }
  // Where the kills land depends on the machine's speed at the time; that some
  // cut a trimming short is what makes the test worth its while.
  EXPECT_GT(killed, 0);
  EXPECT_GT(during_trimming, 0);
}

// Ctrl-C or SIGTERM at any moment: the line on standard error says what
// the run changed, and a run that says nothing was changed changed nothing.
TEST_F(KillTest, AnInterruptedRunSaysWhetherItChangedNothingOrWasTrimming) {
  fresh_board(false);
  auto start_time = std::chrono::steady_clock::now();
  ASSERT_EQ(run(std::chrono::microseconds(-1)), 0);
  auto reading = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start_time);
  auto whole = time_whole_run();
  const std::string unchanged = "pakstat: interrupted; nothing was changed.\n";
  const std::string trimming = "pakstat: interrupted while trimming; the next run finishes it.\n";
  // From a quarter of the reading to past the end, twice if need be.
  const int kPoints = 20;
  int said_unchanged = 0, said_trimming = 0;
  for (int k = 0; k < 2 * kPoints && (k < kPoints || !said_unchanged || !said_trimming); ++k) {
    fresh_board();
    const std::string where = "interrupted at " + std::to_string(k) + "/" + std::to_string(kPoints);
    pid_t pid = start("/dev/null", "errors.txt");
    std::this_thread::sleep_for(reading / 4 +
                                (whole * 6 / 5 - reading / 4) * (k % kPoints) / kPoints);
    kill(pid, k % 2 ? SIGTERM : SIGINT);
    const int status = wait_for(pid);
    const std::string said = get("errors.txt");
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), k % 2 ? SIGTERM : SIGINT) << where;
      EXPECT_TRUE(said == unchanged || said == trimming || said.empty()) << where << ": " << said;
    } else {
      EXPECT_EQ(said, "") << where;
    }
    if (said == unchanged) {
      ++said_unchanged;
      EXPECT_TRUE(get("LOG.BB") == march_ + april_) << where;
      EXPECT_FALSE(has("LOG.BAK")) << where;
      EXPECT_FALSE(has("LOG.603")) << where;
    }
    if (said == trimming) {
      ++said_trimming;
      ASSERT_EQ(run(std::chrono::microseconds(-1)), 0) << where;
      EXPECT_TRUE(get("LOG.603") == march_crlf_) << where;
      EXPECT_TRUE(get("LOG.BB") == april_crlf_) << where;
    }
  }
  // Where the signals land depends on the machine's speed at the time.
  EXPECT_GT(said_unchanged, 0);
  EXPECT_GT(said_trimming, 0);
}

}  // namespace

namespace {

// A board that writes a line every 200 microseconds while it runs: under
// the log's name, or through a descriptor opened before the run.
class RunningBoard {
 public:
  RunningBoard(const std::string& log, bool by_name) : log_(log), by_name_(by_name) {
    if (!by_name_) held_fd_ = open(log_.c_str(), O_WRONLY | O_APPEND);
    thread_ = std::thread([this] { write_lines(); });
  }
  // Stops the board; what it wrote, in order.
  std::string stop() {
    stop_ = true;
    thread_.join();
    if (held_fd_ >= 0) close(held_fd_);
    return written_;
  }

 private:
  void write_lines() {
    for (int i = 0; !stop_; ++i) {
      std::string line = "260425 1200B  cmd:R board " + std::to_string(i) + "\r\n";
      int fd = by_name_ ? open(log_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666) : held_fd_;
      if (fd >= 0 && write(fd, line.data(), line.size()) == static_cast<long>(line.size()))
        written_ += line;
      if (by_name_ && fd >= 0) close(fd);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  std::string log_;
  bool by_name_;
  int held_fd_ = -1;
  std::atomic<bool> stop_{false};
  std::string written_;
  std::thread thread_;
};

}  // namespace

// The board writing all the while, the run killed at many moments, then the
// next run: every line of the log and every line the board wrote are once in
// the archives or the log, in the order written.
TEST_F(KillTest, EveryLineTheBoardWritesDuringAKilledTrimmingEndsUpOnce) {
  const auto whole = time_whole_run();
  const int kPoints = 12;
  long written_lines = 0, pending = 0;
  for (bool by_name : {true, false}) {
    for (int k = 0; k < kPoints; ++k) {
      fresh_board();
      RunningBoard board(file("LOG.BB"), by_name);
      run(whole * (k + 1) / kPoints);
      const std::string written = board.stop();
      written_lines += static_cast<long>(std::count(written.begin(), written.end(), '\n'));
      pending += trimming_pending();
      std::string where = std::string(by_name ? "by name" : "held descriptor") + ", killed at " +
                          std::to_string(k) + "/" + std::to_string(kPoints);
      ASSERT_EQ(run(std::chrono::microseconds(-1)), 0) << where;
      EXPECT_FALSE(trimming_pending()) << where;
      EXPECT_TRUE(pakstat::board_lines(get("LOG.603") + get("LOG.604") + get("LOG.BB")) ==
                  pakstat::board_lines(march_ + april_ + written))
          << where;
    }
  }
  std::printf("kills with the board writing: %d, board lines: %ld, trimmings cut short: %ld\n",
              2 * kPoints, written_lines, pending);
}

// A second run started at many moments of the first says so and changes
// nothing; the first trims as if alone.
TEST_F(KillTest, ASecondRunDuringTheFirstEndsAtOnceAndChangesNothing) {
  const auto whole = time_whole_run();
  const std::string screen = path() + ".second";
  const int kPoints = 15;
  int refused = 0;
  for (int k = 0; k < kPoints; ++k) {
    fresh_board();
    pid_t first = start();
    std::this_thread::sleep_for(whole * k / kPoints);
    int second = wait_for(start(screen.c_str()));
    const int first_status = wait_for(first);
    std::ifstream in(screen);
    std::stringstream said;
    said << in.rdbuf();
    // Started at once, the second can take the lock before the first does:
    // then the first is the one refused.
    if (WEXITSTATUS(second) == 1 || WEXITSTATUS(first_status) == 1) {
      ++refused;
      EXPECT_NE(WEXITSTATUS(second), WEXITSTATUS(first_status)) << k;
      if (WEXITSTATUS(second) == 1) {
        EXPECT_NE(said.str().find("ANOTHER PAKSTAT RUN IS USING THIS BOARD."), std::string::npos);
      }
      EXPECT_TRUE(get("LOG.603") == march_crlf_) << k;
      EXPECT_TRUE(get("LOG.BB") == april_crlf_) << k;
      EXPECT_FALSE(has("LOG.604")) << k;
    } else {
      EXPECT_EQ(WEXITSTATUS(first_status), 0) << k;
      // The first was over: the second took April, as a run after it does.
      EXPECT_EQ(WEXITSTATUS(second), 0) << k;
      EXPECT_TRUE(get("LOG.603") == march_crlf_) << k;
      EXPECT_TRUE(get("LOG.604") == april_crlf_) << k;
      EXPECT_TRUE(get("LOG.BAK") == april_crlf_) << k;
    }
  }
  std::remove(screen.c_str());
  // How many overlap depends on the machine's load; some always do.
  EXPECT_GT(refused, 0);
  std::printf("second runs: %d, refused while the first ran: %d\n", kPoints, refused);
}
