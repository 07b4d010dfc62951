// A month read ahead on other threads, its commands counted as the errors
// are written, is the month read line by line: the same screens, the same
// printer bytes, the same files left in the board.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace pakstat {
namespace {

// Several blocks of lines of every kind the analysis takes in turn with the
// commands around them: users connecting and leaving (some tasks are never
// connected, so their commands have no user; some callsigns are too long),
// forwards, some with a day that is not a number, transfers (some naming no
// protocol), link failures, lines out of time order, commands nothing counts.
// The following month begins in the last block.
std::string mixed_month(int lines) {
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const std::string tasks = "23456789ABCDEFGH";
  const char* commands[] = {"R", "r", "K", ":", "S", "SP", "sb", "ST", "F", "f", "D", "u", "U"};
  std::string log;
  char stamp[32];
  for (int i = 0; i < lines; ++i) {
    const int minute = i / 4;
    const int month = i < lines * 9 / 10 ? 11 : 12;
    std::snprintf(stamp, sizeof stamp, "26%02d%02d %02d%02d", month, 1 + minute / 1440 % 28,
                  minute / 60 % 24, minute % 60);
    std::string line = next(211) == 0 ? std::string("261101 0000") : std::string(stamp);
    const char task = tasks[next(static_cast<unsigned>(tasks.size()))];
    std::string call = "QX" + std::to_string(next(10)) + std::string(3, 'A' + next(4));
    if (next(60) == 0) call += "-TOO-LONG";
    const unsigned kind = next(100);
    if (kind < 6) {
      line += std::string(1, task) + " A1CONNECTED to " + call;
    } else if (kind < 11) {
      line += std::string(1, task) + " A1DISCONNECTED fm " + call;
    } else if (kind < 13) {
      line += std::string(1, task) + " B2Retry count exceeded";
    } else if (kind < 15) {
      const char* transfers[] = {"UB yapp FILE", "db XMODEM FILE", "U  FILE", "D  FILE",
                                 "DB any FILE"};
      line += std::string(1, task) + transfers[next(5)] + std::to_string(i) + ".ZIP";
    } else if (kind < 20) {
      line += std::string(1, task) + "L link status";
    } else if (kind < 22) {
      line += std::string(1, task) + "  cmd:Z 1";
    } else if (kind < 24) {
      line = line.substr(0, 4) + "3x" + line.substr(6) + task + "  cmd:F 7";
    } else {
      line += std::string(1, task) + "  cmd:" + commands[next(13)] + " 42";
    }
    log += line + "\r\n";
  }
  return log;
}

struct Outcome {
  std::vector<ScreenRow> screen;
  std::string printer;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

class ReadAheadRun : public BoardFixture {
 protected:
  Outcome run_with(unsigned threads, const std::string& log, bool remove, bool print) {
    clear();
    put("LOG.BB", log);
    settings("LOG.BB", remove, print);
    reading_threads_ = threads;
    screen_ = Screen();
    printer_ = StringOutput();
    ScreenHistory history(false);
    screen_.set_listener(&history);
    EXPECT_EQ(run(), 0);
    history.clearing(screen_);
    screen_.set_listener(nullptr);
    Outcome o{history.rows, printer_.bytes(), {}};
    for (const auto& entry : std::filesystem::directory_iterator(path()))
      o.files[entry.path().filename().string()] = get(entry.path().filename().string());
    return o;
  }
};

TEST_F(ReadAheadRun, IsTheRunOfTheMonthReadLineByLine) {
  const std::string log = mixed_month(30000);
  ASSERT_GT(log.size(), 5u * 128 * 1024);  // several blocks read ahead
  for (bool remove : {false, true}) {
    for (bool print : {false, true}) {
      const Outcome one_by_one = run_with(0, log, remove, print);
      const Outcome ahead = run_with(3, log, remove, print);
      EXPECT_TRUE(ahead == one_by_one) << "remove " << remove << " print " << print;
      EXPECT_EQ(ahead.printer, one_by_one.printer);
      EXPECT_EQ(ahead.files, one_by_one.files);
      if (!print) {
        const std::string text = text_of(one_by_one.screen);
        for (const char* error : {"NOT FOUND IN LINE", "TIMING ERROR IN LINE",
                                  "DISC W/O CONN IN LINE", "UNABLE TO DECODE (FILE XFER)",
                                  "NOT FOUND (FILE TRANSFER)", "CONN: INVALID CALLSIGN"})
          EXPECT_NE(text.find(error), std::string::npos) << error;
      }
    }
  }
}

}  // namespace
}  // namespace pakstat
