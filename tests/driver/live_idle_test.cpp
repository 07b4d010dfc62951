// The live view's follow loop on a real directory, with the real watch of
// the log: while the log is still, the view neither wakes nor reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "console/clock.h"
#include "console/file_system.h"
#include "console/live_console.h"
#include "console/screen.h"
#include "driver/file_system_over.h"
#include "driver/live_view.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

using namespace std::chrono_literals;

class CountingFiles : public FileSystemOver {
 public:
  using FileSystemOver::FileSystemOver;
  long read(int fd, char* b, std::size_t s) override {
    ++reads;
    return real_.read(fd, b, s);
  }
  std::atomic<int> reads{0};
};

class CountingConsole : public LiveConsole {
 public:
  explicit CountingConsole(LiveConsole& real) : real_(real) {}
  void watch(const std::string& name) override { real_.watch(name); }
  LiveWake wait(double seconds) override {
    LiveWake wake = real_.wait(seconds);
    ++wakes;
    return wake;
  }
  void present(bool whole) override { real_.present(whole); }
  std::atomic<int> wakes{0};

 private:
  LiveConsole& real_;
};

// Counts over one second of reading, a still log and one line added.
struct Counts {
  int reads_still = -1, wakes_still = -1;
  int reads_idle = -1, wakes_idle = -1;
  int reads_after = -1, wakes_after = -1;
  std::string top_row;
};

class LiveIdle : public ::testing::Test, protected ScratchDir {
 protected:
  Counts follow(bool notify, std::chrono::seconds still) {
    put("LOG.BB", "261126 09001  cmd:R 1\r\n261126 0905A A1CONNECTED to QX1AA\r\n");
    int keys[2];
    EXPECT_EQ(pipe(keys), 0);
    PosixFileSystem real(path());
    CountingFiles files(real);
    PosixLiveConsole watched(
        keys[0], [](bool) {}, notify);
    CountingConsole console(watched);
    SteadyClock clock;
    Screen screen;
    // The watch takes names as the process sees them.
    const LiveSetup setup{"QX0BBS", file("LOG.BB")};
    Counts c;
    std::thread board([&] {
      std::this_thread::sleep_for(1s);  // read to its end by now
      c.reads_still = files.reads;
      c.wakes_still = console.wakes;
      std::this_thread::sleep_for(still);
      c.reads_idle = files.reads;
      c.wakes_idle = console.wakes;
      std::ofstream(file("LOG.BB"), std::ios::app) << "261126 0906A  cmd:S 12\r\n";
      std::this_thread::sleep_for(1500ms);
      c.reads_after = files.reads;
      c.wakes_after = console.wakes;
      EXPECT_EQ(write(keys[1], "q", 1), 1);
    });
    run_live_view(screen, console, files, clock, setup);
    board.join();
    close(keys[0]);
    close(keys[1]);
    c.top_row = screen.row_text(1);
    return c;
  }
};

TEST_F(LiveIdle, AStillLogIsNeitherReadNorWokenForAndALineAddedIsBoth) {
  const Counts c = follow(true, 3s);
  EXPECT_GT(c.reads_still, 0);
  EXPECT_EQ(c.reads_idle, c.reads_still);
  EXPECT_EQ(c.wakes_idle, c.wakes_still);
  EXPECT_GT(c.reads_after, c.reads_idle);
  EXPECT_GT(c.wakes_after, c.wakes_idle);
  EXPECT_NE(c.top_row.find("3 lines read"), std::string::npos) << c.top_row;
}

TEST_F(LiveIdle, WithoutNotificationsTheLogIsLookedAtOnceASecondAndReadOnlyWhenItGrew) {
  const Counts c = follow(false, 3s);
  EXPECT_EQ(c.reads_idle, c.reads_still);
  // About three looks; never a busy loop.
  EXPECT_GE(c.wakes_idle - c.wakes_still, 2);
  EXPECT_LE(c.wakes_idle - c.wakes_still, 4);
  EXPECT_GT(c.reads_after, c.reads_idle);
  EXPECT_NE(c.top_row.find("3 lines read"), std::string::npos) << c.top_row;
}

}  // namespace
}  // namespace pakstat
