#include "driver/trimming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "board_fixture.h"
#include "board_lines.h"
#include "console/failure.h"
#include "driver/board_lock.h"
#include "faulty_file_system.h"
#include "file_system_over.h"
#include "support/scripted_keyboard.h"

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

  // The marker's phase: "" when there is none.
  std::string phase() {
    if (!has(kTrimmingMarker)) return "";
    std::string m = get(kTrimmingMarker);
    std::size_t from = m.find("\r\n") + 2;
    return m.substr(from, m.find("\r\n", from) - from);
  }
  static std::string lf(const std::string& s) { return board_lines(s); }
  // Where the lines must be, each once: the archives, then the log.
  std::string kept_lines() { return lf(get("LOG.603") + get("LOG.604") + get("LOG.BB")); }
  // The rows of the screen without their trailing blanks, one a line.
  std::string shown(const Screen& screen) {
    std::string s;
    for (int r = 1; r <= Screen::kRows; ++r) {
      std::string row = screen.row_text(r);
      s += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    return s;
  }
  std::string debug_state(const Screen& a, const Screen& b) {
    std::string d = shown(a) + shown(b);
    for (const auto& e : std::filesystem::directory_iterator(path()))
      d += e.path().filename().string() + " " +
           std::to_string(std::filesystem::file_size(e.path())) + "\n";
    return d + get(kTrimmingMarker);
  }
  int run_on(FileSystem& fs, Screen& screen) {
    ScriptedKeyboard keys;
    Platform p{screen, keys, fs, clock_, printer_};
    return run_program(p);
  }
  // Every line of the log before trimming is still in LOG.BAK or the log, and
  // LOG.BAK, where there is one, is the whole old log.
  void expect_nothing_lost(const std::string& original, const std::string& where) {
    if (has("LOG.BAK")) {
      EXPECT_EQ(get("LOG.BAK").substr(0, original.size()), original) << where;
    } else {
      EXPECT_EQ(get("LOG.BB").substr(0, original.size()), original) << where;
    }
  }
  // The state a whole trimming leaves.
  void expect_trimmed(const std::string& original, const std::string& where) {
    EXPECT_EQ(get("LOG.BAK"), original) << where;
    EXPECT_EQ(get("LOG.603"), march_crlf()) << where;
    EXPECT_EQ(get("LOG.BB"), april_crlf()) << where;
    EXPECT_EQ(phase(), "DONE") << where;
    EXPECT_FALSE(has(kNewLogTemp)) << where;
  }
};

// The board writes a line at every seventh operation of the run, up to 60
// lines (a board that never stops would keep beginning a log faster than
// trimming can put its own in place): under the log's name, or through a
// descriptor it opened before the run, as boards do.
class WritingBoard : public FileSystemOver {
 public:
  enum Way { by_name, held_descriptor };
  WritingBoard(FileSystem& real, Way way) : FileSystemOver(real), way_(way) {
    if (way_ == held_descriptor) held_fd_ = real_.open("LOG.BB", O_WRONLY | O_APPEND, 0);
  }
  ~WritingBoard() override {
    if (held_fd_ >= 0) real_.close(held_fd_);
  }
  int open(const std::string& n, int f, int m) override { return tick(real_.open(n, f, m)); }
  long write(int fd, const char* b, std::size_t s) override { return tick(real_.write(fd, b, s)); }
  int close(int fd) override { return tick(real_.close(fd)); }
  int rename(const std::string& a, const std::string& b) override {
    return tick(real_.rename(a, b));
  }
  int rename_no_replace(const std::string& a, const std::string& b) override {
    return tick(real_.rename_no_replace(a, b));
  }
  int unlink(const std::string& n) override { return tick(real_.unlink(n)); }
  int fsync(int fd) override { return tick(real_.fsync(fd)); }
  // What the board wrote, in order.
  std::string written;

 private:
  template <typename T>
  T tick(T result) {
    if (++operations_ % 7 == 0 && operations_ <= 7 * 60) write_line();
    return result;
  }
  void write_line() {
    // A Ctrl-Z now and then: what follows it is the board's too.
    std::string line = "260420 1200B  cmd:R board " + std::to_string(written.size()) +
                       (written.size() % 3 == 0 ? "\x1a" : "") + "\r\n";
    int fd = way_ == by_name ? real_.open("LOG.BB", O_WRONLY | O_CREAT | O_APPEND, 0666) : held_fd_;
    if (fd < 0) return;
    if (real_.write(fd, line.data(), line.size()) == static_cast<long>(line.size()))
      written += line;
    if (way_ == by_name) real_.close(fd);
  }
  Way way_;
  int held_fd_ = -1;
  long operations_ = 0;
};

// Syncs nothing: a power cut is not what these tests make, and a sync per
// step of every run would make them slow.
class UnsyncedFileSystem : public FileSystemOver {
 public:
  using FileSystemOver::FileSystemOver;
  int fsync(int) override { return 0; }
  int sync_directory() override { return 0; }
};

// A failure at any operation, with or without a board writing meanwhile,
// then the next run: every line of the log and every line the board wrote
// are once in the archive or the log, in order.
TEST_F(TrimmingTest, AFailureAtAnyOperationLosesNoLineAndTheNextRunFinishesTheJob) {
  // late: the board wrote into LOG.BAK after the last trimming, through the
  // descriptor it holds; the run takes those lines over first.
  enum Board { quiet, by_name, held_descriptor, late };
  struct Case {
    Board board;
    const char* end;
    std::vector<int> errors;
  };
  const Case cases[] = {{quiet, "\r\n", {ENOSPC, EACCES, EIO}},
                        {quiet, "\n", {ENOSPC, EACCES, EIO}},
                        {by_name, "\r\n", {EIO}},
                        {held_descriptor, "\n", {ENOSPC}},
                        {late, "\r\n", {ENOSPC}}};
  const unsigned kinds[] = {FaultyFileSystem::kOpen, FaultyFileSystem::kWrite,
                            FaultyFileSystem::kClose, FaultyFileSystem::kRename,
                            FaultyFileSystem::kOther};
  long points = 0, board_lines = 0;
  for (const Case& c : cases) {
    const std::string original = log_lines(c.end);
    for (unsigned kind : kinds) {
      for (int err : c.errors) {
        for (long n = 1;; ++n) {
          clear();
          settings("LOG.BB", true);
          put("LOG.BB", original);
          std::string written;
          if (c.board == late) {
            Screen before;
            UnsyncedFileSystem unsynced(*files_);
            ASSERT_EQ(run_on(unsynced, before), 0);
            for (int i = 0; i < 5; ++i)
              written += "260420 1200B  cmd:R late " + std::to_string(i) + "\r\n";
            std::ofstream(file("LOG.BAK"), std::ios::binary | std::ios::app) << written;
            settings("LOG.BB", false);  // the take-over alone
          }
          bool failed;
          int status;
          Screen screen;
          {
            UnsyncedFileSystem unsynced(*files_);
            std::unique_ptr<WritingBoard> board;
            if (c.board == by_name || c.board == held_descriptor)
              board = std::make_unique<WritingBoard>(unsynced, c.board == by_name
                                                                   ? WritingBoard::by_name
                                                                   : WritingBoard::held_descriptor);
            FileSystem& under = board ? static_cast<FileSystem&>(*board) : unsynced;
            FaultyFileSystem faulty(under, kind, n, err);
            status = run_on(faulty, screen);
            failed = faulty.failed();
            if (board) written += board->written;
          }
          ++points;
          board_lines += static_cast<long>(std::count(written.begin(), written.end(), '\n'));
          std::string where = "board " + std::to_string(c.board) + " kind " + std::to_string(kind) +
                              " error " + std::to_string(err) + " at operation " +
                              std::to_string(n) + " line end " +
                              std::to_string(std::string(c.end).size());
          if (c.board != late) expect_nothing_lost(original, where);
          if (!failed || status == 0) {
            // A failure may not matter (closing a file only read): then the
            // run is whole.
            EXPECT_EQ(status, 0) << where << shown(screen);
            if (c.board == quiet) {
              expect_trimmed(original, where);
            }
          } else {
            // The failure's own message, or the dialog that a settings file or
            // a log that cannot be opened leads to, which ends at the end of input.
            bool own = shown(screen).find(errno_message(err)) != std::string::npos;
            bool dialog = shown(screen).find("Input past end of file") != std::string::npos;
            EXPECT_TRUE(own || dialog) << where;
          }
          // The next run, keeping the log, finishes what was cut short.
          settings("LOG.BB", false);
          Screen next;
          UnsyncedFileSystem unsynced(*files_);
          EXPECT_EQ(run_on(unsynced, next), 0) << where << shown(next);
          EXPECT_NE(phase(), "SPLIT") << where;
          EXPECT_NE(phase(), "PLACE") << where;
          EXPECT_EQ(kept_lines(), lf(original + written)) << where << debug_state(screen, next);
          if (!failed) break;
        }
      }
    }
  }
  std::printf("fault points tried: %ld, board lines written: %ld\n", points, board_lines);
}

TEST_F(TrimmingTest, ALogTheBoardBeganMeanwhileIsKeptAfterTheCopiedLines) {
  put("LOG.BAK", log_lines("\n"));
  put(kTrimmingMarker, "LOG.BB\r\nSPLIT\r\n");
  put("LOG.BB", "260501 0000A  cmd:R 1\n");  // written by the board after the rename
  Screen screen;
  EXPECT_TRUE(finish_interrupted_trimming(screen, *files_));
  // The board's bytes as it wrote them.
  EXPECT_EQ(get("LOG.BB"), april_crlf() + "260501 0000A  cmd:R 1\n");
  EXPECT_EQ(get("LOG.603"), march_crlf());
  EXPECT_EQ(phase(), "DONE");
  EXPECT_NE(screen.row_text(1).find("THE LAST TRIMMING OF LOG.BB WAS CUT SHORT."),
            std::string::npos);
  EXPECT_NE(screen.row_text(2).find("LOG.BAK HOLDS THE WHOLE OLD LOG, LOG.603 ITS FIRST MONTH."),
            std::string::npos);
}

// The board writes a line under the log's name right after the log has been
// renamed, as a running board would.
// With `holding`, it keeps that log open until it is gone itself.
class BoardStillRunning : public FileSystemOver {
 public:
  BoardStillRunning(FileSystem& real, bool holding) : FileSystemOver(real), holding_(holding) {}
  ~BoardStillRunning() override {
    if (fd_ >= 0) real_.close(fd_);
  }
  int rename_no_replace(const std::string& a, const std::string& b) override {
    int r = real_.rename_no_replace(a, b);
    if (r == 0 && b == kBackupName) {
      fd_ = real_.open("LOG.BB", O_WRONLY | O_CREAT | O_APPEND, 0666);
      std::string line = "260501 0000A  cmd:R 1\n";
      real_.write(fd_, line.data(), line.size());
      if (!holding_) real_.close(fd_);
      if (!holding_) fd_ = -1;
    }
    return r;
  }

 private:
  bool holding_;
  int fd_ = -1;
};

TEST_F(TrimmingTest, LinesTheBoardWritesWhileTheLogIsTrimmedAreKept) {
  // With CR LF the analysed month is copied as its bytes, with LF line by line.
  for (const char* end : {"\r\n", "\n"}) {
    for (bool holding : {false, true}) {
      clear();
      settings("LOG.BB", true);
      put("LOG.BB", log_lines(end));
      {
        BoardStillRunning board(*files_, holding);
        Platform p{screen_, keys_, board, clock_, printer_};
        EXPECT_EQ(run_program(p), 0);
        EXPECT_EQ(get("LOG.BB"), april_crlf() + "260501 0000A  cmd:R 1\n");
        EXPECT_EQ(get("LOG.BAK"), log_lines(end));
        EXPECT_EQ(get("LOG.603"), march_crlf());
        // The log the board began, moved aside, goes once no one holds it.
        EXPECT_EQ(has(kBoardLogAside), holding);
        settings("LOG.BB", false);
        Screen later;
        EXPECT_EQ(run_on(*files_, later), 0);
        EXPECT_EQ(has(kBoardLogAside), holding);
      }
      Screen last;
      EXPECT_EQ(run_on(*files_, last), 0);
      EXPECT_FALSE(has(kBoardLogAside));
      EXPECT_EQ(get("LOG.BB"), april_crlf() + "260501 0000A  cmd:R 1\n");
    }
  }
}

// A board that begins a new log, a line in it, whenever the new log is
// about to be put in place.
class BoardBeginningLogs : public FileSystemOver {
 public:
  using FileSystemOver::FileSystemOver;
  int rename_no_replace(const std::string& a, const std::string& b) override {
    if (a == kNewLogTemp) {
      const int fd = real_.open("LOG.BB", O_WRONLY | O_CREAT | O_APPEND, 0666);
      const std::string line = "2605" + std::to_string(10 + lines_) + " 0000A  cmd:R new log\r\n";
      real_.write(fd, line.data(), line.size());
      real_.close(fd);
      written += line;
      ++lines_;
    }
    return real_.rename_no_replace(a, b);
  }
  std::string written;

 private:
  int lines_ = 0;
};

TEST_F(TrimmingTest, ABoardBeginningLogAfterLogStopsTheRoundsAndTheNextRunFinishes) {
  settings("LOG.BB", true);
  put("LOG.BB", log_lines("\r\n"));
  BoardBeginningLogs board(*files_);
  Screen screen;
  ScreenHistory history(false);
  screen.set_listener(&history);
  EXPECT_EQ(run_on(board, screen), 0);
  const std::string rows = text_of(history.rows) + shown(screen);
  EXPECT_NE(rows.find("THE BOARD KEEPS STARTING LOG.BB ANEW: THE NEXT RUN FINISHES THE TRIMMING."),
            std::string::npos);
  EXPECT_EQ(phase(), "PLACE");
  EXPECT_GT(std::count(board.written.begin(), board.written.end(), '\n'), 2);  // a few rounds
  // At most one log moved aside: those carried and let go are deleted.
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(path()))
    aside += e.path().filename().string().starts_with(kBoardLogAside);
  EXPECT_LE(aside, 1);
  // Every line somewhere, once: the new log holds what was carried.
  EXPECT_EQ(lf(get("LOG.603") + get(kNewLogTemp) + get("LOG.BB")),
            lf(log_lines("\r\n") + board.written));

  Screen next;
  EXPECT_EQ(run_on(*files_, next), 0);
  EXPECT_NE(shown(next).find("THE LAST TRIMMING OF LOG.BB WAS CUT SHORT.  FINISHING IT."),
            std::string::npos);
  EXPECT_EQ(phase(), "DONE");
  EXPECT_EQ(get("LOG.603"), march_crlf());
  EXPECT_EQ(get("LOG.BB"), april_crlf() + board.written);
  EXPECT_FALSE(has(kNewLogTemp));
  EXPECT_FALSE(has(kBoardLogAside));
}

// Puts another file under the log's name as the first record is written,
// after the log was checked and before it is renamed.
class LogReplacedAfterTheCheck : public FileSystemOver {
 public:
  LogReplacedAfterTheCheck(FileSystem& real, const ScratchDir& dir)
      : FileSystemOver(real), dir_(dir) {}
  int rename(const std::string& a, const std::string& b) override {
    int r = real_.rename(a, b);
    if (b == kTrimmingMarker && !done_) {
      done_ = true;
      dir_.put("LOG.new", "260501 0000A  cmd:R another file\r\n");
      std::filesystem::rename(dir_.file("LOG.new"), dir_.file("LOG.BB"));
    }
    return r;
  }

 private:
  const ScratchDir& dir_;
  bool done_ = false;
};

TEST_F(TrimmingTest, ALogReplacedAfterItWasCheckedIsNotRenamed) {
  settings("LOG.BB", true);
  put("LOG.BB", log_lines("\r\n"));
  LogReplacedAfterTheCheck replacing(*files_, *this);
  Screen screen;
  EXPECT_EQ(run_on(replacing, screen), 1);
  EXPECT_NE(shown(screen).find("Renaming LOG.BB to LOG.BAK:\nFile replaced during the run"),
            std::string::npos)
      << shown(screen);
  EXPECT_EQ(get("LOG.BB"), "260501 0000A  cmd:R another file\r\n");
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_FALSE(has("LOG.603"));
  EXPECT_EQ(phase(), "DONE");
}

// Plants a link at the new log's name once LOG.BB has become LOG.BAK, as an
// attacker with the board's account could.
class NewLogLinkPlanted : public FileSystemOver {
 public:
  NewLogLinkPlanted(FileSystem& real, const ScratchDir& dir, std::string target)
      : FileSystemOver(real), dir_(dir), target_(std::move(target)) {}
  int rename_no_replace(const std::string& a, const std::string& b) override {
    int r = real_.rename_no_replace(a, b);
    if (r == 0 && b == kBackupName)
      std::filesystem::create_symlink(target_, dir_.file(kNewLogTemp));
    return r;
  }

 private:
  const ScratchDir& dir_;
  std::string target_;
};

TEST_F(TrimmingTest, ALinkPlantedAtTheNewLogDuringTrimmingGetsNoLine) {
  ScratchDir elsewhere;
  elsewhere.put("crontab", "0 3 * * * root true\n");
  const std::string original = log_lines("\r\n");
  for (const std::string& target : {elsewhere.file("crontab"), elsewhere.file("new")}) {
    clear();
    settings("LOG.BB", true);
    put("LOG.BB", original);
    NewLogLinkPlanted planting(*files_, *this, target);
    Screen screen;
    EXPECT_EQ(run_on(planting, screen), 1) << target;
    EXPECT_NE(shown(screen).find("Writing PAKSTAT.NEWLOG:\nNot a regular file"), std::string::npos)
        << shown(screen);
    EXPECT_EQ(elsewhere.get("crontab"), "0 3 * * * root true\n");
    EXPECT_FALSE(elsewhere.has("new"));
    EXPECT_EQ(get("LOG.BAK"), original);  // nothing lost
    // The link gone, the next run finishes the trimming.
    std::filesystem::remove(file(kNewLogTemp));
    Screen next;
    EXPECT_EQ(run_on(*files_, next), 0);
    expect_trimmed(original, target);
  }
}

TEST_F(TrimmingTest, AMarkerWithoutBackupMeansTheLogWasNeverTouched) {
  put(kTrimmingMarker, "LOG.BB\r\nSPLIT\r\n");
  put("LOG.BB", log_lines("\n"));
  Screen screen;
  EXPECT_FALSE(finish_interrupted_trimming(screen, *files_));
  EXPECT_EQ(phase(), "DONE");
  EXPECT_EQ(get("LOG.BB"), log_lines("\n"));
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));
}

TEST(ArchiveName, TakesCharactersTwoToFourAndNamesNoFileTheBoardNeeds) {
  EXPECT_EQ(archive_name("920315 1000A", "LOG.BB"), "LOG.203");
  EXPECT_EQ(archive_name("9", "LOG.BB"), "LOG.");
  // Only letters and digits from the line: no path, glob, blank or control byte.
  EXPECT_EQ(archive_name("9../x", "LOG.BB"), "LOG.___");
  EXPECT_EQ(archive_name("\r\r\r\r", "LOG.BB"), "LOG.___");
  EXPECT_EQ(archive_name(" ** 01 1000", "LOG.BB"), "LOG.___");
  EXPECT_EQ(archive_name("9\xe9\t1", "LOG.BB"), "LOG.__1");
  EXPECT_EQ(archive_name("9aZ0", "LOG.BB"), "LOG.aZ0");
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

namespace pakstat {
namespace {

// The board's directory as it stands: every file and its bytes.
std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files[entry.path().filename().string()] = dir.get(entry.path().filename().string());
  return files;
}

// Starts a second run after the n-th operation of the first, once the first
// holds the board; with `deleting_lock`, the lock file is deleted first.
class SecondRunAt : public FileSystemOver {
 public:
  SecondRunAt(FileSystem& real, const ScratchDir& dir, long n, bool deleting_lock)
      : FileSystemOver(real), dir_(dir), n_(n), deleting_lock_(deleting_lock) {}
  int open(const std::string& a, int f, int m) override { return after(real_.open(a, f, m)); }
  long read(int fd, char* b, std::size_t s) override { return after(real_.read(fd, b, s)); }
  long write(int fd, const char* b, std::size_t s) override { return after(real_.write(fd, b, s)); }
  int close(int fd) override {
    if (fd == lock_fd_) holding_ = false;  // the first run is over
    return after(real_.close(fd));
  }
  int rename(const std::string& a, const std::string& b) override {
    return after(real_.rename(a, b));
  }
  int rename_no_replace(const std::string& a, const std::string& b) override {
    return after(real_.rename_no_replace(a, b));
  }
  int unlink(const std::string& a) override { return after(real_.unlink(a)); }
  int lock(int fd) override {
    int r = real_.lock(fd);
    holding_ = r == 0;
    lock_fd_ = fd;
    return r;
  }
  bool ran() const { return ran_; }
  int status = -1;
  bool said_so = false;
  bool changed_nothing = false;

 private:
  template <typename T>
  T after(T result) {
    if (holding_ && ++count_ == n_) second_run();
    return result;
  }
  void second_run() {
    ran_ = true;
    if (deleting_lock_) std::filesystem::remove(dir_.file(kLockName));
    const auto before = snapshot(dir_);
    PosixFileSystem files(dir_.path());
    Screen screen;
    ScriptedKeyboard keys;
    StepClock clock;
    StringOutput printer;
    Platform p{screen, keys, files, clock, printer};
    status = run_program(p);
    for (int r = 1; r <= Screen::kRows; ++r)
      said_so = said_so || screen.row_text(r).starts_with(kAnotherRun);
    changed_nothing = snapshot(dir_) == before;
  }
  const ScratchDir& dir_;
  long n_;
  bool deleting_lock_;
  long count_ = 0;
  bool holding_ = false;
  int lock_fd_ = -1;
  bool ran_ = false;
};

TEST_F(TrimmingTest, ASecondRunAtAnyPointOfTheFirstSaysSoAndChangesNothing) {
  const std::string original = log_lines("\n");
  // Deleting the lock file lets no second run in either.
  for (bool deleting_lock : {false, true}) {
    long points = 0;
    for (long n = 1;; ++n) {
      clear();
      settings("LOG.BB", true);
      put("LOG.BB", original);
      UnsyncedFileSystem unsynced(*files_);
      SecondRunAt second(unsynced, *this, n, deleting_lock);
      Screen screen;
      EXPECT_EQ(run_on(second, screen), 0) << n;
      if (!second.ran()) break;
      ++points;
      EXPECT_EQ(second.status, 1) << n;
      EXPECT_TRUE(second.said_so) << n;
      EXPECT_TRUE(second.changed_nothing) << n;
      expect_trimmed(original, "second run at " + std::to_string(n));
    }
    EXPECT_GT(points, 50);
    std::printf("second runs tried%s: %ld\n", deleting_lock ? " with the lock file deleted" : "",
                points);
  }
}

TEST_F(TrimmingTest, AnArchiveOfTheSameMonthIsAddedToAndOneOfAnotherYearKept) {
  const std::string earlier = "260301 0900A  cmd:R earlier\r\n";
  const std::string decade_ago = "160301 0900A  cmd:R ten years ago\r\n";
  struct Case {
    std::string there;    // LOG.603 before the run
    std::string archive;  // LOG.603 after it
    std::string moved;    // LOG.603.1 after it
    const char* message;  // a row the screen shows, if any
  };
  const Case cases[] = {
      {earlier, earlier + march_crlf(), "", nullptr},
      {decade_ago, march_crlf(), decade_ago, "LOG.603 IS OF ANOTHER MONTH.  KEPT AS LOG.603.1."},
  };
  for (const Case& c : cases) {
    clear();
    settings("LOG.BB", true);
    put("LOG.BB", log_lines("\r\n"));
    put("LOG.603", c.there);
    if (!c.moved.empty()) put("LOG.603.1", "already kept\r\n");  // the next number is taken
    Screen screen;
    EXPECT_EQ(run_on(*files_, screen), 0);
    EXPECT_EQ(get("LOG.603"), c.archive);
    EXPECT_EQ(get("LOG.BB"), april_crlf());
    if (c.moved.empty()) {
      EXPECT_FALSE(has("LOG.603.1"));
    } else {
      EXPECT_EQ(get("LOG.603.1"), "already kept\r\n");
      EXPECT_EQ(get("LOG.603.2"), c.moved);
      EXPECT_NE(shown(screen).find("LOG.603 IS OF ANOTHER MONTH.  KEPT AS LOG.603.2."),
                std::string::npos);
    }
  }
}

// A report file is replaced only by the same month from the same first line.
TEST_F(TrimmingTest, AReportOfAnotherMonthOrAnotherPartOfItIsKeptTheSameOneReplacedWhole) {
  struct Case {
    std::string from;  // the heading of the report there
    std::string said;  // on the screen when it is moved aside
  };
  const std::vector<Case> cases = {
      {"From 160301 0900 to 160331 2359",
       "PAKSTAT.603 IS OF ANOTHER MONTH.  KEPT AS PAKSTAT.603.1."},
      {"From 260301 0900 to 260309 2359",
       "PAKSTAT.603 BEGINS AT 260301 0900.  KEPT AS PAKSTAT.603.1."},
      {"From 260310 1000 to 260310 1030", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    clear();
    settings("LOG.BB", false);
    put("LOG.BB", log_lines("\r\n"));
    const std::string there =
        "\r\n    Log File Analysis for QX0BBS\r\n\r\n"
        "    For the Month of March 2026\r\n\r\n    " +
        c.from + "\r\n";
    put("PAKSTAT.603", there);
    Screen screen;
    EXPECT_EQ(run_on(*files_, screen), 0);
    EXPECT_NE(get("PAKSTAT.603").find("From 260310 1000"), std::string::npos);
    if (c.said.empty()) {
      EXPECT_FALSE(has("PAKSTAT.603.1"));
      EXPECT_EQ(shown(screen).find("KEPT AS"), std::string::npos) << shown(screen);
    } else {
      EXPECT_EQ(get("PAKSTAT.603.1"), there);
      EXPECT_NE(shown(screen).find(c.said), std::string::npos) << shown(screen);
    }
    EXPECT_FALSE(has("PAKSTAT.603$"));
  }
}

TEST_F(TrimmingTest, ARunThatFinishesACutShortTrimmingSaysSoAndEnds) {
  // Cut short after the rename, the remove flag still on.
  settings("LOG.BB", true);
  put("LOG.BAK", log_lines("\n"));
  put(kTrimmingMarker, "LOG.BB\r\nSPLIT\r\nNEWLOG 0\r\n");
  Screen screen;
  EXPECT_EQ(run_on(*files_, screen), 0);
  EXPECT_EQ(get("LOG.603"), march_crlf());
  EXPECT_EQ(get("LOG.BB"), april_crlf());
  EXPECT_EQ(get("LOG.BAK"), log_lines("\n"));  // what the screen says it holds
  EXPECT_FALSE(has("LOG.604"));
  EXPECT_FALSE(has("PAKSTAT.604"));
  const std::string rows = shown(screen);
  EXPECT_NE(rows.find("THE LAST TRIMMING OF LOG.BB WAS CUT SHORT.  FINISHING IT."),
            std::string::npos);
  EXPECT_NE(rows.find("LOG.BAK HOLDS THE WHOLE OLD LOG, LOG.603 ITS FIRST MONTH."),
            std::string::npos);
  EXPECT_EQ(rows.find("DONE."), std::string::npos);

  // The next run takes April.
  Screen next;
  EXPECT_EQ(run_on(*files_, next), 0);
  EXPECT_EQ(get("LOG.604"), april_crlf());
  EXPECT_EQ(get("LOG.BAK"), april_crlf());
  EXPECT_FALSE(has("LOG.BB"));
}

TEST_F(TrimmingTest, WhatTheBoardAddsToLogBakLaterIsCarriedIntoTheLogByTheNextRun) {
  settings("LOG.BB", true);
  put("LOG.BB", log_lines("\r\n"));
  Screen first;
  ASSERT_EQ(run_on(*files_, first), 0);
  // The board writes on through the descriptor it opened before the rename,
  // and holds it open.
  const std::string late = "260421 1200B  cmd:R late\x1a more\r\n";
  const int board_fd = ::open(file("LOG.BAK").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(board_fd, 0);
  ASSERT_EQ(::write(board_fd, late.data(), late.size()), static_cast<long>(late.size()));

  settings("LOG.BB", false);
  auto rows_of_run = [&] {
    Screen screen;
    ScreenHistory history(false);
    screen.set_listener(&history);
    EXPECT_EQ(run_on(*files_, screen), 0);
    return text_of(history.rows) + shown(screen);
  };
  const std::string carried = "LINES THE BOARD ADDED TO LOG.BAK SINCE ARE NOW IN LOG.BB.";
  EXPECT_NE(rows_of_run().find(carried), std::string::npos);
  EXPECT_EQ(get("LOG.BB"), april_crlf() + late);  // its bytes as written
  EXPECT_EQ(rows_of_run().find(carried), std::string::npos);
  EXPECT_EQ(get("LOG.BB"), april_crlf() + late);

  // A LOG.BAK the board holds open is moved aside, not deleted, by the next
  // trimming, and by any number of quiet runs after, until the board lets
  // it go; what the board writes into it meanwhile reaches the log.
  settings("LOG.BB", true);
  rows_of_run();
  EXPECT_EQ(get(kBoardLogAside), log_lines("\r\n") + late);
  EXPECT_EQ(get("LOG.604"), april_crlf() + "260421 1200B  cmd:R late\r\n");
  settings("LOG.BB", false);
  put("LOG.BB", "260501 0000A  cmd:R May\r\n");
  rows_of_run();
  rows_of_run();
  EXPECT_TRUE(has(kBoardLogAside));
  const std::string later = "260502 0000A  cmd:R still the old descriptor\r\n";
  ASSERT_EQ(::write(board_fd, later.data(), later.size()), static_cast<long>(later.size()));
  rows_of_run();
  EXPECT_EQ(get("LOG.BB"), "260501 0000A  cmd:R May\r\n" + later);
  EXPECT_TRUE(has(kBoardLogAside));
  ::close(board_fd);
  rows_of_run();
  EXPECT_FALSE(has(kBoardLogAside));
  EXPECT_EQ(get("LOG.BB"), "260501 0000A  cmd:R May\r\n" + later);
}

// Writes to files of chosen names fail with a full disk.
class FullDiskFor : public FileSystemOver {
 public:
  FullDiskFor(FileSystem& real, std::string name) : FileSystemOver(real), name_(std::move(name)) {}
  int open(const std::string& n, int f, int m) override {
    int fd = real_.open(n, f, m);
    if (n == name_) full_ = fd;
    return fd;
  }
  long write(int fd, const char* b, std::size_t s) override {
    return fd == full_ ? -ENOSPC : real_.write(fd, b, s);
  }

 private:
  std::string name_;
  int full_ = -1;
};

TEST_F(TrimmingTest, AFullDiskWhileTheSettingsOrTheReportAreWrittenLeavesTheOldFiles) {
  settings("LOG.BB", false);
  const std::string old_settings = get("PAKSTAT.DAT");
  put("LOG.BB", log_lines("\r\n"));
  {
    // The operator asks for a change; the new settings cannot be written.
    FullDiskFor full(*files_, "PAKSTAT.DAT$");
    Screen screen;
    ScriptedKeyboard keys({"Y", "QX1BBS", "LOG.BB", "N", "Y"});
    Platform p{screen, keys, full, clock_, printer_};
    EXPECT_EQ(run_program(p), 1);
    const std::string rows = shown(screen);
    EXPECT_NE(rows.find("Writing PAKSTAT.DAT:\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Disk full"), std::string::npos);
    EXPECT_EQ(get("PAKSTAT.DAT"), old_settings);
    EXPECT_FALSE(has("PAKSTAT.DAT$"));
  }
  ASSERT_EQ(run(), 0);
  const std::string report = get("PAKSTAT.603");
  {
    FullDiskFor full(*files_, "PAKSTAT.603$");
    Screen screen;
    EXPECT_EQ(run_on(full, screen), 1);
    EXPECT_NE(shown(screen).find("Writing PAKSTAT.603:\nDisk full"), std::string::npos);
    EXPECT_EQ(get("PAKSTAT.603"), report);
    EXPECT_FALSE(has("PAKSTAT.603$"));
  }
}

TEST_F(TrimmingTest, AnEmptySettingsFileNamesItselfAndSaysHowToAskAgain) {
  put("PAKSTAT.DAT", "");
  put("LOG.BB", log_lines("\r\n"));
  Screen screen;
  EXPECT_EQ(run_on(*files_, screen), 1);
  const std::string rows = shown(screen);
  EXPECT_NE(rows.find("Reading PAKSTAT.DAT:\nInput past end of file"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Delete PAKSTAT.DAT"), std::string::npos);
}

TEST_F(TrimmingTest, AFifoAsTheLogOrAsAFileTrimmingTouchesEndsTheRunAtOnce) {
  for (const char* fifo : {"LOG.BB", "LOG.BAK", "LOG.603"}) {
    clear();
    settings("LOG.BB", true);
    if (std::string(fifo) != "LOG.BB") put("LOG.BB", log_lines("\r\n"));
    ASSERT_EQ(mkfifo(file(fifo).c_str(), 0666), 0);
    Screen screen;
    EXPECT_EQ(run_on(*files_, screen), 1) << fifo;
    const std::string rows = shown(screen);
    EXPECT_NE(rows.find(std::string(fifo) + ":\nNot a regular file"), std::string::npos) << rows;
    // Nothing was renamed.
    if (std::string(fifo) != "LOG.BB") {
      EXPECT_EQ(get("LOG.BB"), log_lines("\r\n")) << fifo;
    }
    EXPECT_NE(phase(), "SPLIT") << fifo;
  }
}

TEST_F(TrimmingTest, ARenameByLinkCutShortIsFinishedByTheNextTry) {
  put("a", "bytes");
  ASSERT_EQ(link(file("a").c_str(), file("b").c_str()), 0);
  EXPECT_EQ(files_->rename_no_replace("a", "b"), 0);
  EXPECT_FALSE(has("a"));
  EXPECT_EQ(get("b"), "bytes");
  put("c", "other");
  EXPECT_EQ(files_->rename_no_replace("b", "c"), -EEXIST);
}

}  // namespace
}  // namespace pakstat
