#include "driver/read_ahead.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "console/failure.h"
#include "driver/faulty_file_system.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

// A line and its facts, as the analysis is handed them.
struct Seen {
  std::string line;
  Route route;
  int kind;
  int counter;
  bool out_of_order;
  bool next_month;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "[" << s.line << "] " << static_cast<int>(s.route) << "/" << s.kind << "/"
            << s.counter << (s.out_of_order ? " out" : "") << (s.next_month ? " next" : "");
}

Seen seen(std::string_view line, LineFacts f) {
  return {std::string(line), f.route.route,    f.route.kind,
          f.route.counter,   f.out_of_order(), f.next_month()};
}

constexpr float kMonth = 11;
// As many as read ahead on a machine with cores to spare, whatever this one has.
constexpr unsigned kThreads = 3;

// A month of November lines, mostly in order (or each before the one before
// when `backwards`), of every kind the analysis tells apart, with lines out
// of order, damaged and cut short, and some of December at the end when
// `december` is set.
std::string month(std::mt19937& rng, int lines, bool december, const char* line_end,
                  bool backwards = false) {
  const char* texts[] = {" D1CONNECTED to QX2LLL",
                         "  cmd:sp 160",
                         "  cmd:R 4",
                         " C2Retry count exceeded",
                         " A4LINK RESET",
                         "UB yapp FILE7.ZIP",
                         "  cmd:zz",
                         "  garbled",
                         "LL list",
                         " D1DISCONNECTED",
                         "  cmd:F 2"};
  std::uniform_int_distribution<int> pick(0, std::size(texts) - 1), odd(0, 40);
  std::string log;
  int minute = backwards ? 40000 : 0;
  for (int i = 0; i < lines; ++i) {
    const bool next = december && i > lines - 20;
    char stamp[16];
    minute += backwards ? -1 : odd(rng) == 0 ? -3 : (odd(rng) < 4);  // now and then out of order
    if (minute < 0) minute = 0;
    std::snprintf(stamp, sizeof stamp, "26%02d%02d %02d%02d", next ? 12 : 11,
                  1 + minute / 1440 % 28, minute / 60 % 24, minute % 60);
    std::string line =
        std::string(stamp) + static_cast<char>('0' + odd(rng) % 10) + texts[pick(rng)];
    if (odd(rng) == 1) line.resize(odd(rng) % 14);  // cut short
    log += line + line_end;
  }
  return log;
}

// The lines left in reader one by one, up to the first of the next month.
void read_one_by_one(LineReader& reader, std::string_view stamp_before, std::vector<Seen>& all) {
  Timestamp last(stamp_before);
  std::string_view line;
  while (reader.next_line(line)) {
    const LineFacts f = facts_of(line, last, kMonth);
    all.push_back(seen(line, f));
    if (f.next_month()) break;
    last.assign(line.substr(0, 11));
  }
}

class ReadAheadTest : public ::testing::Test, protected ScratchDir {
 protected:
  // The lines one by one, as the reading loop took them before it read ahead.
  std::vector<Seen> one_by_one(const std::string& first_stamp) {
    int err = 0;
    auto reader = LineReader::open(fs_, "LOG.BB", err);
    std::vector<Seen> all;
    read_one_by_one(*reader, first_stamp, all);
    return all;
  }

  // Read ahead, then one by one for what is left, as the reading loop does.
  std::vector<Seen> read_ahead(FileSystem& fs, const std::string& first_stamp) {
    int err = 0;
    auto reader = LineReader::open(fs, "LOG.BB", err);
    std::vector<Seen> all;
    std::string last_stamp = first_stamp;
    ReadAhead ahead(*reader, first_stamp, kMonth, kThreads);
    const bool month_over = ahead.analyse_blocks(
        [&](const LineBlock& block, HeldOutput*) {
          for (const BlockLine& l : block.lines()) {
            all.push_back(seen(block.line(l), l.facts));
            if (l.facts.next_month()) return false;
            last_stamp = block.line(l).substr(0, 11);
          }
          return true;
        },
        [](const LineBlock&, const HeldOutput&) {});
    if (!month_over) read_one_by_one(*reader, last_stamp, all);
    return all;
  }

  PosixFileSystem fs_{path()};
};

TEST_F(ReadAheadTest, HandsOnTheLinesAndFactsOfAReadingOneByOne) {
  std::mt19937 rng(19);
  const std::string first = "261101 0000";
  struct Case {
    int lines;
    bool december;
    const char* line_end;
    std::string tail;  // after the last line
    bool backwards = false;
  };
  const Case cases[] = {
      {30000, true, "\r\n", ""},
      {30000, false, "\r\n", "261130 2359 last"},
      {20000, false, "\n", "\x1a junk\r\n"},
      {3, false, "\r\n", ""},
      {0, false, "\r\n", "261101 0000 only, no line end"},
      {30000, false, "\r\n", "", true},  // every line out of order, across blocks too
  };
  for (const Case& c : cases) {
    std::string log = month(rng, c.lines, c.december, c.line_end, c.backwards) + c.tail;
    if (c.lines > 10000) log.insert(log.size() / 2, std::string(300000, 'L') + "\r\n");
    put("LOG.BB", log);
    const std::vector<Seen> want = one_by_one(first);
    ASSERT_FALSE(want.empty());
    for (int round = 0; round < 5; ++round)
      ASSERT_EQ(read_ahead(fs_, first), want) << c.lines << " " << round;
  }
}

// A read that fails ends the reading there: the lines before it are handed
// on, then the failure is thrown.
TEST_F(ReadAheadTest, AFailedReadIsThrownAfterTheLinesBeforeIt) {
  std::mt19937 rng(23);
  put("LOG.BB", month(rng, 40000, false, "\r\n"));
  const std::vector<Seen> want = one_by_one("261101 0000");
  for (long n = 1; n <= 8; ++n) {
    FaultyFileSystem faulty(fs_, FaultyFileSystem::kRead, n, EIO);
    std::vector<Seen> got;
    int err = 0;
    auto reader = LineReader::open(faulty, "LOG.BB", err);
    ReadAhead ahead(*reader, "261101 0000", kMonth, kThreads);
    EXPECT_THROW(ahead.analyse_blocks(
                     [&](const LineBlock& block, HeldOutput*) {
                       for (const BlockLine& l : block.lines())
                         got.push_back(seen(block.line(l), l.facts));
                       return true;
                     },
                     [](const LineBlock&, const HeldOutput&) {}),
                 RunFailure)
        << n;
    ASSERT_LE(got.size(), want.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << n;
    if (n > 1) {
      EXPECT_FALSE(got.empty()) << n;
    }
  }
}

// Each block's analysis holds the number of its first line as an error;
// what is written is those numbers.
struct HeldBlocks {
  std::vector<long> analysed, written;
  long lines = 0;

  ReadAhead::Analyse analyse(int fail_at = 0) {
    return [this, fail_at](const LineBlock& block, HeldOutput* held) {
      const long first = lines + 1;
      lines += static_cast<long>(block.lines().size());
      analysed.push_back(first);
      if (held) {
        held->errors.push_back(line_error(1, 0, first, {}));
        held->lines_read = lines;
      } else {
        written.push_back(first);  // as it goes
      }
      if (static_cast<int>(analysed.size()) == fail_at) throw RunFailure("TOO MANY USERS");
      return true;
    };
  }
  ReadAhead::Write write(int fail_at = 0) {
    return [this, fail_at](const LineBlock&, const HeldOutput& held) {
      ASSERT_EQ(held.errors.size(), 1u);
      written.push_back(held.errors[0].lines_read);
      if (static_cast<int>(written.size()) == fail_at) throw RunFailure("PRINTER ERROR");
    };
  }
};

// A reading of LOG.BB ahead with these: whether the month ended in it, or
// the text of the failure it threw.
std::string read_ahead_with(FileSystem& fs, const ReadAhead::Analyse& analyse,
                            const ReadAhead::Write& write) {
  int err = 0;
  auto reader = LineReader::open(fs, "LOG.BB", err);
  ReadAhead ahead(*reader, "261101 0000", kMonth, kThreads);
  try {
    return ahead.analyse_blocks(analyse, write) ? "month over" : "all read";
  } catch (const RunFailure& f) {
    return f.what();
  }
}

// What the analysis of each block held is written in the order of the
// blocks, and all of it before the reading ends.
TEST_F(ReadAheadTest, WritesWhatEachBlockHeldInTheOrderOfTheBlocks) {
  std::mt19937 rng(31);
  put("LOG.BB", month(rng, 60000, false, "\r\n"));
  for (int round = 0; round < 5; ++round) {
    HeldBlocks blocks;
    EXPECT_EQ(read_ahead_with(fs_, blocks.analyse(), blocks.write()), "all read");
    EXPECT_GT(blocks.analysed.size(), 4u);
    EXPECT_EQ(blocks.written, blocks.analysed) << round;
  }
}

// A failure of the analysis ends it: no block after is analysed, and what
// the blocks up to it held is written before it is thrown.
TEST_F(ReadAheadTest, AFailureOfTheAnalysisEndsItAndIsThrown) {
  std::mt19937 rng(29);
  put("LOG.BB", month(rng, 60000, false, "\r\n"));
  for (int fail_at = 1; fail_at <= 4; ++fail_at) {
    HeldBlocks blocks;
    EXPECT_EQ(read_ahead_with(fs_, blocks.analyse(fail_at), blocks.write()), "TOO MANY USERS");
    EXPECT_EQ(blocks.analysed.size(), static_cast<std::size_t>(fail_at));
    EXPECT_EQ(blocks.written, blocks.analysed) << fail_at;
  }
}

// A failure to write ends the reading; it is thrown after what the blocks
// before held is written, and nothing after it is written.
TEST_F(ReadAheadTest, AFailureToWriteEndsTheReadingAndIsThrown) {
  std::mt19937 rng(37);
  put("LOG.BB", month(rng, 60000, false, "\r\n"));
  // The first block is written as it is analysed; the writing thread takes
  // the second on.
  for (int fail_at = 2; fail_at <= 4; ++fail_at) {
    HeldBlocks blocks;
    EXPECT_EQ(read_ahead_with(fs_, blocks.analyse(), blocks.write(fail_at)), "PRINTER ERROR");
    ASSERT_EQ(blocks.written.size(), static_cast<std::size_t>(fail_at));
    EXPECT_TRUE(std::equal(blocks.written.begin(), blocks.written.end(), blocks.analysed.begin()));
  }
}

}  // namespace
}  // namespace pakstat
