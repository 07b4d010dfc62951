// A screen nobody watches as it changes (the plain transcript) is not sent
// every count of lines read, yet must go through the same states as one that
// is: the same rows leave it, the same screens are cleared, the same screen
// is left, colours and all.
#include <string>
#include <vector>

#include "board_fixture.h"

namespace pakstat {
namespace {

// Commands of pseudo-user task 1 with, among them, line errors of many
// lengths, lines out of time order, and transfers of kind 1 naming no
// protocol, which set a colour on the screen even when printing. The first
// error ends in column 80, so the cursor waits past it when line 10 is
// counted.
std::string busy_month() {
  const std::string clean = "1  cmd:R 1\n";
  std::string log;
  for (int i = 1; i <= 14; ++i)
    log += "260301 1000" + (i == 5 ? "1 garbled" + std::string(31, 'x') + "\n" : clean);
  for (int i = 15; i < 3000; ++i) {
    std::string stamp = "2603" + std::string(1, static_cast<char>('1' + i / 1000)) + "1 1000";
    if (i % 97 == 5) stamp = "260101 1000";
    if (i % 7 == 3)
      log += stamp + "1 garbled" + std::string(i % 60, 'x') + "\n";
    else if (i % 13 == 4)
      log += stamp + "1DB unknown FILE.ZIP\n";
    else
      log += stamp + clean;
  }
  return log + "260401 0000" + clean;
}

class UnwatchedCounter : public BoardFixture {
 protected:
  std::vector<ScreenRow> history(bool live, bool remove, bool print) {
    put("LOG.BB", busy_month());
    settings("LOG.BB", remove, print);
    ScreenHistory h(live);
    screen_ = Screen();
    screen_.set_listener(&h);
    EXPECT_EQ(run(), 0);
    h.clearing(screen_);
    screen_.set_listener(nullptr);
    unlink_all();
    return h.rows;
  }
  void unlink_all() {
    for (const char* f : {"LOG.BB", "LOG.BAK", "LOG.603", "PAKSTAT.603"})
      if (has(f)) files_->unlink(f);
  }
};

TEST_F(UnwatchedCounter, AnUnwatchedScreenGoesThroughTheStatesOfAWatchedOne) {
  for (bool remove : {false, true}) {
    for (bool print : {false, true}) {
      std::vector<ScreenRow> watched = history(true, remove, print);
      std::vector<ScreenRow> unwatched = history(false, remove, print);
      EXPECT_TRUE(watched == unwatched) << "remove " << remove << " print " << print;
      const std::string text = text_of(unwatched);
      if (!print) {
        EXPECT_NE(text.find("DATA CORRUPTED IN LINE"), std::string::npos);
        EXPECT_NE(text.find("TIMING ERROR IN LINE"), std::string::npos);
        EXPECT_NE(text.find("UNABLE TO DECODE (FILE XFER)"), std::string::npos);
      }
      if (remove) {
        EXPECT_NE(text.find("Reading line #  3000"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace pakstat
