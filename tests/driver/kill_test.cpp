// The program killed at many moments while it trims a large log: no line of
// the log is ever lost, and the next run leaves every line where it belongs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
  // Starts the program in the board; kills it after `delay` unless negative.
  int run(std::chrono::microseconds delay) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(path().c_str()) != 0) _exit(127);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(PAKSTAT_BINARY, PAKSTAT_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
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

}  // namespace
