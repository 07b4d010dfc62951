#include "driver/month_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/harness.h"
#include "console/file_system.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

using testing::Harness;

// The reading counts a timestamp's forwards when it leaves the timestamp:
// the day x hour table must come out as counting each forward on its line.
TEST(MonthReading, ForwardsCountAtTheirDayAndHourAsLineByLine) {
  const std::vector<std::string> month = {
      "920301 1030"
      "2   QX1A:F",
      "920301 1030"
      "2   QX1A:f",
      "920301 1031"
      "2   QX1A:R",
      "920301 1031"
      "2   QX1A:F",
      "920301 1029"
      "2   QX1A:F",  // back in time: a timing error, counted all the same
      "920301 1030"
      "2   QX1A:F",  // a timestamp met before
      "92034A 1030"
      "2   QX1A:F",  // a day of a digit and a letter: day 4
      "920302 2330"
      "2   QX1A:K",
      "920303 0900"
      "2   QX1A:F",
      "920303 0900"
      "2   QX1A:F",
  };
  Harness line_by_line;
  std::string log;
  for (const std::string& line : month) {
    line_by_line.feed(line);
    log += line + "\r\n";
  }
  // The log ends after the month, or goes on into the next one, not read.
  for (const bool next_month : {false, true}) {
    ScratchDir dir;
    dir.put("LOG", next_month ? log +
                                    "920401 0000"
                                    "2   QX1A:F\r\n"
                              : log);
    PosixFileSystem fs(dir.path());
    int err = 0;
    auto reader = LineReader::open(fs, "LOG", err);
    ASSERT_TRUE(reader);
    Harness read;
    RunState run;
    start_month(run, month.front());
    MonthReading reading{read.state, run, read.errors};
    EXPECT_EQ(read_lines(reading, *reader).stop,
              next_month ? ReadingStop::following_month : ReadingStop::end_of_log);

    EXPECT_EQ(read.state.forwards, line_by_line.state.forwards) << next_month;
    EXPECT_EQ(testing::total(read.state.forwards), 8) << next_month;
    EXPECT_EQ(read.user(2).messages.forwarded, 8) << next_month;
  }
}

}  // namespace
}  // namespace pakstat
