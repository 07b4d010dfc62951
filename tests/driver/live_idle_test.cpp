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

class LiveIdle : public ::testing::Test, protected ScratchDir {};

TEST_F(LiveIdle, AStillLogIsNeitherReadNorWokenForAndALineAddedIsBoth) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n261126 0905A A1CONNECTED to QX1AA\r\n");
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  PosixFileSystem real(path());
  CountingFiles files(real);
  PosixLiveConsole watched(keys[0], [](bool) {});
  CountingConsole console(watched);
  SteadyClock clock;
  Screen screen;
  // The watch takes names as the process sees them.
  const LiveSetup setup{"QX0BBS", file("LOG.BB")};

  int reads_still = -1, wakes_still = -1, reads_after = -1, wakes_after = -1;
  int reads_idle = -1, wakes_idle = -1;
  std::thread board([&] {
    std::this_thread::sleep_for(1s);  // read to its end by now
    reads_still = files.reads;
    wakes_still = console.wakes;
    std::this_thread::sleep_for(3s);
    reads_idle = files.reads;
    wakes_idle = console.wakes;
    std::ofstream(file("LOG.BB"), std::ios::app) << "261126 0906A  cmd:S 12\r\n";
    std::this_thread::sleep_for(1s);
    reads_after = files.reads;
    wakes_after = console.wakes;
    ASSERT_EQ(write(keys[1], "q", 1), 1);
  });
  run_live_view(screen, console, files, clock, setup);
  board.join();
  close(keys[0]);
  close(keys[1]);

  EXPECT_GT(reads_still, 0);
  EXPECT_EQ(reads_idle, reads_still);
  EXPECT_EQ(wakes_idle, wakes_still);
  EXPECT_GT(reads_after, reads_idle);
  EXPECT_GT(wakes_after, wakes_idle);
  EXPECT_NE(screen.row_text(1).find("3 lines read"), std::string::npos) << screen.row_text(1);
}

}  // namespace
}  // namespace pakstat
