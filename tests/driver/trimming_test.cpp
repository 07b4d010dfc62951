#include "driver/trimming.h"

#include <fcntl.h>
#include <cerrno>

#include "board_fixture.h"
#include "console/failure.h"
#include "faulty_file_system.h"

namespace pakstat {
namespace {

class TrimmingTest : public BoardFixture {
 protected:
  // 25 lines of March, 25 of April, long enough that each file takes
  // several writes.
  std::string log_lines(const char* end) {
    const std::string pad(12000, 'x');
    std::string s;
    for (int i = 0; i < 25; ++i)
      s += "2603" + std::to_string(10 + i) + " 10001  cmd:R " + pad + end;
    for (int i = 0; i < 25; ++i)
      s += "2604" + std::to_string(10 + i) + " 10001  cmd:R " + pad + end;
    return s;
  }
  std::string march_crlf() { return log_lines("\r\n").substr(0, log_lines("\r\n").size() / 2); }
  std::string april_crlf() { return log_lines("\r\n").substr(log_lines("\r\n").size() / 2); }

  // Every line of the log before trimming is still in LOG.BAK or the log, and
  // LOG.BAK, where there is one, is the whole old log.
  void expect_nothing_lost(const std::string& original, const std::string& where) {
    if (has("LOG.BAK")) {
      EXPECT_EQ(get("LOG.BAK"), original) << where;
    } else {
      EXPECT_EQ(get("LOG.BB"), original) << where;
    }
  }
  // The state a whole trimming leaves.
  void expect_trimmed(const std::string& original, const std::string& where) {
    EXPECT_EQ(get("LOG.BAK"), original) << where;
    EXPECT_EQ(get("LOG.603"), march_crlf()) << where;
    EXPECT_EQ(get("LOG.BB"), april_crlf()) << where;
    EXPECT_FALSE(has(kTrimmingMarker)) << where;
    EXPECT_FALSE(has(kNewLogTemp)) << where;
  }
};

TEST_F(TrimmingTest, AFailureAtAnyOperationLosesNoLineAndTheNextRunFinishesTheJob) {
  // Lines ended as the board ends them, whose bytes are copied as they are,
  // and by LF alone, which are written anew.
  for (const char* end : {"\r\n", "\n"}) {
    const std::string original = log_lines(end);
    const unsigned kinds[] = {FaultyFileSystem::kOpen, FaultyFileSystem::kWrite,
                              FaultyFileSystem::kClose, FaultyFileSystem::kRename,
                              FaultyFileSystem::kOther};
    const int errors[] = {ENOSPC, EACCES, EIO};
    for (unsigned kind : kinds) {
      for (int err : errors) {
        for (long n = 1;; ++n) {
          clear();
          settings("LOG.BB", true);
          put("LOG.BB", original);
          FaultyFileSystem faulty(*files_, kind, n, err);
          Screen screen;
          ScriptedKeyboard keys;
          Platform p{screen, keys, faulty, clock_, printer_};
          int status = run_program(p);
          std::string where = "kind " + std::to_string(kind) + " error " + std::to_string(err) +
                              " at operation " + std::to_string(n) + " line end " +
                              std::to_string(std::string(end).size());
          expect_nothing_lost(original, where);
          if (!faulty.failed()) {
            EXPECT_EQ(status, 0) << where;
            expect_trimmed(original, where);
            break;
          }
          EXPECT_EQ(status, 1) << where;
          // The failure's own message, or the dialog that a settings file or a
          // log that cannot be opened leads to, which ends at the end of input.
          std::string shown;
          for (int r = 1; r <= Screen::kRows; ++r)
            shown += screen.row_text(r);
          bool own = shown.find(errno_message(err)) != std::string::npos;
          bool dialog = shown.find("Input past end of file") != std::string::npos;
          EXPECT_TRUE(own || dialog) << where;

          Screen next;
          finish_interrupted_trimming(next, *files_);
          expect_nothing_lost(original, where + ", after the next start");
          if (has("LOG.BAK")) expect_trimmed(original, where + ", after the next start");
        }
      }
    }
  }
}

TEST_F(TrimmingTest, ALogTheBoardBeganMeanwhileIsKeptAfterTheCopiedLines) {
  put("LOG.BAK", log_lines("\n"));
  put(kTrimmingMarker, "LOG.BB\r\nSPLIT\r\n");
  put("LOG.BB", "260501 0000A  cmd:R 1\n");  // written by the board after the rename
  Screen screen;
  finish_interrupted_trimming(screen, *files_);
  EXPECT_EQ(get("LOG.BB"), april_crlf() + "260501 0000A  cmd:R 1\r\n");
  EXPECT_EQ(get("LOG.603"), march_crlf());
  EXPECT_FALSE(has(kTrimmingMarker));
  EXPECT_NE(screen.row_text(1).find("THE LAST TRIMMING OF LOG.BB WAS CUT SHORT."),
            std::string::npos);
  EXPECT_NE(screen.row_text(2).find("LOG.BAK HOLDS THE WHOLE OLD LOG, LOG.603 ITS FIRST MONTH."),
            std::string::npos);
}

// The board writes a line under the log's name right after the log has been
// renamed, as a running board would.
class BoardStillRunning : public FileSystem {
 public:
  explicit BoardStillRunning(FileSystem& real) : real_(real) {}
  int open(const std::string& n, int f, int m) override { return real_.open(n, f, m); }
  long read(int fd, char* b, std::size_t s) override { return real_.read(fd, b, s); }
  long write(int fd, const char* b, std::size_t s) override { return real_.write(fd, b, s); }
  int close(int fd) override { return real_.close(fd); }
  int fsync(int fd) override { return real_.fsync(fd); }
  int rename(const std::string& a, const std::string& b) override { return real_.rename(a, b); }
  int rename_no_replace(const std::string& a, const std::string& b) override {
    int r = real_.rename_no_replace(a, b);
    if (r == 0 && b == kBackupName) {
      int fd = real_.open("LOG.BB", O_WRONLY | O_CREAT | O_APPEND, 0666);
      std::string line = "260501 0000A  cmd:R 1\n";
      real_.write(fd, line.data(), line.size());
      real_.close(fd);
    }
    return r;
  }
  int unlink(const std::string& n) override { return real_.unlink(n); }
  int exists(const std::string& n) override { return real_.exists(n); }
  int list(std::vector<std::string>& names) override { return real_.list(names); }

 private:
  FileSystem& real_;
};

TEST_F(TrimmingTest, LinesTheBoardWritesWhileTheLogIsTrimmedAreKept) {
  // With CR LF the analysed month is copied as its bytes, with LF line by line.
  for (const char* end : {"\r\n", "\n"}) {
    clear();
    settings("LOG.BB", true);
    put("LOG.BB", log_lines(end));
    BoardStillRunning board(*files_);
    Platform p{screen_, keys_, board, clock_, printer_};
    EXPECT_EQ(run_program(p), 0);
    EXPECT_EQ(get("LOG.BB"), april_crlf() + "260501 0000A  cmd:R 1\r\n");
    EXPECT_EQ(get("LOG.BAK"), log_lines(end));
    EXPECT_EQ(get("LOG.603"), march_crlf());
    EXPECT_FALSE(has(kBoardLogAside));
  }
}

TEST_F(TrimmingTest, AMarkerWithoutBackupMeansTheLogWasNeverTouched) {
  put(kTrimmingMarker, "LOG.BB\r\nSPLIT\r\n");
  put("LOG.BB", log_lines("\n"));
  Screen screen;
  finish_interrupted_trimming(screen, *files_);
  EXPECT_FALSE(has(kTrimmingMarker));
  EXPECT_EQ(get("LOG.BB"), log_lines("\n"));
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));
}

TEST(ArchiveName, TakesCharactersTwoToFourAndNamesNoFileTheBoardNeeds) {
  EXPECT_EQ(archive_name("920315 1000A", "LOG.BB"), "LOG.203");
  EXPECT_EQ(archive_name("9", "LOG.BB"), "LOG.");
  EXPECT_EQ(archive_name("9../x", "LOG.BB"), "LOG..._");
  EXPECT_EQ(archive_name("2BAK01 1000", "LOG.BB"), "LOG.BAK_");
  EXPECT_EQ(archive_name("9203", "LOG.203"), "LOG.203_");
  EXPECT_EQ(archive_name("9203", "LOG.203_"), "LOG.203");
}

TEST_F(TrimmingTest, LinesAfterACtrlZAreKeptInTheNewLog) {
  // The analysis ends at the Ctrl-Z; what follows was never analysed.
  const std::string log =
      "260301 10001  cmd:R 1\n260302 10\x1a"
      "01  cmd:R 2\r\n260303 1000X\n";
  settings("LOG.BB", true);
  put("LOG.BB", log);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("LOG.BAK"), log);
  EXPECT_EQ(get("LOG.603"), "260301 10001  cmd:R 1\r\n260302 10\r\n");
  EXPECT_EQ(get("LOG.BB"), "01  cmd:R 2\r\n260303 1000X\r\n");

  // A Ctrl-Z that only marks the end of the file leaves no log.
  clear();
  settings("LOG.BB", true);
  put("LOG.BB", "260301 10001  cmd:R 1\r\n\x1a\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("LOG.603"), "260301 10001  cmd:R 1\r\n");
  EXPECT_FALSE(has("LOG.BB"));
}

}  // namespace
}  // namespace pakstat
