#include "console/text_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "console/failure.h"
#include "scratch_dir.h"

namespace pakstat {
namespace {

class TextFileTest : public ::testing::Test, protected ScratchDir {
 protected:
  std::vector<std::string> lines_of(const std::string& bytes) {
    put("f", bytes);
    int err = 0;
    auto reader = LineReader::open(*fs_, "f", err);
    EXPECT_TRUE(reader);
    std::vector<std::string> lines;
    while (!reader->at_end())
      lines.emplace_back(reader->read_line());
    return lines;
  }

  // Every line, going on after each Ctrl-Z; asked the other way.
  std::vector<std::string> all_lines_of(const std::string& bytes) {
    put("f", bytes);
    int err = 0;
    auto reader = LineReader::open(*fs_, "f", err);
    std::vector<std::string> lines;
    std::string_view line;
    do {
      while (reader->next_line(line))
        lines.emplace_back(line);
    } while (reader->resume_after_ctrl_z());
    return lines;
  }

  std::unique_ptr<PosixFileSystem> fs_ = std::make_unique<PosixFileSystem>(path());
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, ReadsLinesEndedByCrLfOrLfAndStopsAtCtrlZ) {
  EXPECT_EQ(lines_of("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(lines_of("a\rb\r\n"), (Lines{"a\rb"}));  // a lone CR belongs to the line
  EXPECT_EQ(lines_of("a\n\nb\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(lines_of("a\nbc\x1a"
                     "d\ne\n"),
            (Lines{"a", "bc"}));
  EXPECT_EQ(lines_of("a\n\x1a\n"), (Lines{"a"}));
  EXPECT_EQ(lines_of(""), Lines{});
  EXPECT_EQ(lines_of(std::string("x\0y\n", 4)), (Lines{std::string("x\0y", 3)}));
}

TEST_F(TextFileTest, ReadsALineLongerThanTheBuffer) {
  std::string big(1 << 20, 'L');
  EXPECT_EQ(lines_of("s\n" + big + "\r\nt"), (Lines{"s", big, "t"}));
}

// The lines before the first Ctrl-Z, found byte by byte.
Lines lines_by_bytes(const std::string& bytes) {
  Lines lines;
  std::string line;
  std::size_t i = 0;
  for (; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] != '\n') {
      line += bytes[i];
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Lines of every length around the sizes the reader searches in (blocks,
// batches of line ends, the buffer), and runs of line ends close together.
TEST_F(TextFileTest, FindsTheLinesALineByLineSearchFinds) {
  std::mt19937 rng(3);
  const std::string alphabets[] = {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", "\n", "a\r\n",
                                   "aaaa\r\n\x1a"};
  for (const std::string& alphabet : alphabets) {
    for (std::size_t size : {std::size_t{63}, std::size_t{4097}, std::size_t{600000}}) {
      std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
      std::string bytes(size, 0);
      for (char& c : bytes)
        c = alphabet[pick(rng)];
      Lines all;  // the lines of each part between Ctrl-Zs
      for (std::size_t from = 0, z = 0; z != std::string::npos; from = z + 1) {
        z = bytes.find('\x1a', from);
        for (std::string& l : lines_by_bytes(bytes.substr(from, z - from)))
          all.push_back(l);
      }
      ASSERT_EQ(lines_of(bytes), lines_by_bytes(bytes)) << size << " " << alphabet.size();
      ASSERT_EQ(all_lines_of(bytes), all) << size << " " << alphabet.size();
    }
  }
  // A line end at each place of a block, one line at a time.
  for (std::size_t n = 0; n < 140; ++n) {
    std::string bytes = std::string(n, 'x') + "\n" + std::string(200 - n, 'y') + "\nz";
    ASSERT_EQ(lines_of(bytes), lines_by_bytes(bytes)) << n;
  }
}

// Lines taken in bulk, up to one that is left, then read one at a time: the
// same lines, each with the bytes of its own line end.
TEST_F(TextFileTest, TakesHeldLinesInBulkAsTheyAreRead) {
  std::mt19937 rng(5);
  const std::string alphabet = "aaaaaaaaaab\r\n\n\n";
  for (std::size_t size : {std::size_t{100}, std::size_t{5000}, std::size_t{700000}}) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string bytes(size, 0);
    for (char& c : bytes)
      c = alphabet[pick(rng)];
    put("f", bytes);
    int err = 0;
    auto reader = LineReader::open(*fs_, "f", err);
    Lines lines;
    std::string_view line;
    std::size_t taken = 0;
    for (;;) {
      // Up to the first line that begins with "b", which is read one at a time instead.
      std::string_view held = reader->held_whole_lines();
      std::size_t used = 0;
      while (used < held.size() && held[used] != 'b') {
        const std::size_t lf = held.find('\n', used);
        ASSERT_NE(lf, std::string_view::npos);
        std::string_view l = held.substr(used, lf - used);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.emplace_back(l);
        ++taken;
        used = lf + 1;
      }
      reader->skip_held(used);
      if (!reader->next_line(line)) break;
      lines.emplace_back(line);
    }
    EXPECT_EQ(lines, lines_by_bytes(bytes)) << size;
    EXPECT_GT(taken, lines.size() / 2) << size;
  }
}

TEST_F(TextFileTest, FollowingAFileALineIsTakenOnceItsEndIsWrittenAndTheEndIsLookedForAgain) {
  put("f", "a\r\nb");
  int err = 0;
  auto reader = LineReader::open(*fs_, "f", err);
  ASSERT_TRUE(reader);
  reader->follow();
  std::string_view line;
  ASSERT_TRUE(reader->next_line(line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(reader->next_line(line));  // "b" has no end yet
  EXPECT_FALSE(reader->next_line(line));
  std::ofstream(file("f"), std::ios::binary | std::ios::app) << "c\r";
  EXPECT_FALSE(reader->next_line(line));
  // The rest of a line longer than the buffer, in pieces.
  std::ofstream(file("f"), std::ios::binary | std::ios::app)
      << "\n"
      << std::string(kFileBufferBytes + 10, 'x');
  ASSERT_TRUE(reader->next_line(line));
  EXPECT_EQ(line, "bc");
  EXPECT_FALSE(reader->next_line(line));
  std::ofstream(file("f"), std::ios::binary | std::ios::app) << "y\nz\n";
  ASSERT_TRUE(reader->next_line(line));
  EXPECT_EQ(line, std::string(kFileBufferBytes + 10, 'x') + "y");
  ASSERT_TRUE(reader->next_line(line));
  EXPECT_EQ(line, "z");
  EXPECT_FALSE(reader->next_line(line));
  EXPECT_EQ(reader->bytes_read(), 3 + 3 + 1 + kFileBufferBytes + 10 + 4);
}

TEST_F(TextFileTest, ReadingPastTheEndFails) {
  put("empty", "");
  int err = 0;
  auto reader = LineReader::open(*fs_, "empty", err);
  ASSERT_TRUE(reader);
  EXPECT_THROW(
      {
        try {
          reader->read_line();
        } catch (const RunFailure& f) {
          EXPECT_STREQ(f.what(), "Input past end of file");
          throw;
        }
      },
      RunFailure);
  EXPECT_FALSE(LineReader::open(*fs_, "missing", err));
  EXPECT_EQ(errno_message(err), "File not found");
}

TEST_F(TextFileTest, WritesLinesWithCrLfAndReplacesAnOldFile) {
  put("out", "old contents that are longer\r\n");
  auto file = TextFile::create(*fs_, "out");
  put_text(*file, "one", Sep::newline);
  put_number(*file, -1, Sep::newline);
  file->close();
  EXPECT_EQ(get("out"), "one\r\n-1 \r\n");
}

}  // namespace
}  // namespace pakstat
