// `pakstat --live` built and run on an 80 x 25 pseudo-terminal while the test
// plays the board, appending to its log, renaming it, cutting it short, and
// the operator, who reads the screen and leaves with a key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "support/test_terminal.h"

namespace pakstat {
namespace {

using namespace std::chrono_literals;

// Four CR LF lines: the callsign the tests look for on row 1, the log to follow, and two numbers.
// Tests that go without this file pass --log instead or expect the run to end with 2.
const std::string kSettings = "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n";

// Splits at any run of white space, so rows can be compared by their figures without counting the
// padding between the columns.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;)
    out.push_back(w);
  return out;
}

// Holds one running program and its pseudo-terminal at a time. start() fills pid_, master_ and
// slave_; the other methods act on these. A test that starts the program again must first have
// waited for its end and closed both descriptors, as start() overwrites all three.
class LiveRun : public ::testing::Test, protected ScratchDir {
 protected:
  ~LiveRun() override {
    // A child is left here only when a test broke off early or the program would not end. The
    // check matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // `pakstat --live` and `args` in the scratch directory; standard output
  // goes to out_file there instead of the terminal when one is named.
  void start(std::vector<std::string> args = {}, const char* term = "xterm",
             const char* out_file = nullptr) {
    // The size is set as the terminal is opened, so the program finds 80 x 25 at its very first
    // look.
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Taken before the fork, while the program cannot have changed the modes yet; modes_restored()
    // compares with this.
    tcgetattr(slave_, &initial_);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      // Only a session leader without a controlling terminal can take one, so setsid comes before
      // TIOCSCTTY. With the terminal in control, a changed window size reaches the program as
      // SIGWINCH.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      // Each step that can fail here has its own exit status, 120 to 122, to tell them apart in a
      // failed test. _exit leaves out the exit handlers and the buffered output the child has
      // copied from the test process.
      if (chdir(path().c_str()) != 0) _exit(120);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (out_file) {
        // Opened after the chdir, so the name is taken in the scratch directory. Input and
        // standard error stay on the terminal, and messages still arrive in output_.
        int fd = open(out_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(122);
      }
      setenv("TERM", term, 1);
      unsetenv("NO_COLOR");
      std::vector<std::string> all = {"pakstat", "--live"};
      all.insert(all.end(), args.begin(), args.end());
      // The pointers lead into the strings of `all`, which must not change between here and execv.
      // The closing null ends the list.
      std::vector<char*> argv;
      for (std::string& a : all)
        argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(PAKSTAT_BINARY, argv.data());
      _exit(121);
    }
  }

  // Takes one read's worth of output, waiting no longer than the timeout, and gives the same bytes
  // to output_ and to terminal_. Nothing to read is no error: the callers loop. Their loops also
  // keep the program from blocking on a full terminal buffer.
  void drain(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[8192];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      output_.append(buf, static_cast<std::size_t>(n));
      terminal_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
  }

  // Reads the terminal until the screen shows `text` (10 s at most).
  bool shows(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The screen is looked at before anything is read, so text already standing there counts at
    // once. To see a change, a test must wait for text that the screen did not have before.
    while (terminal_.screen_text().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(20);
    }
    return true;
  }

  // Reads what the terminal is sent for a while.
  void settle(std::chrono::milliseconds time) {
    // Always runs for the whole time, unlike shows(); it suits checks that something has not
    // happened, or that nothing more was sent.
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until)
      drain(20);
  }

  std::string row(int r) const { return terminal_.row_text(r); }

  // The row of the figure with this label.
  std::string figure_row(const std::string& label) const {
    // The topmost row with the label wins; without one the result is empty, and today_and_month()
    // then yields no words.
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(label) != std::string::npos) return row(r);
    return {};
  }

  // The day's and the month's figure under a label: the last two words.
  std::vector<std::string> today_and_month(const std::string& label) const {
    const std::string r = figure_row(label);
    // The left part of the screen lists the connected users, so the first 42 positions are skipped
    // to keep their words out of the figures. A row with fewer than two words left gives a shorter
    // list, which equals no pair.
    std::vector<std::string> w = words(r.size() > 42 ? r.substr(42) : "");
    if (w.size() < 2) return w;
    return {w[w.size() - 2], w[w.size() - 1]};
  }

  // Waits for both figures together, since a frame can arrive in pieces and one of them may be new
  // while the other is still old.
  bool figures_are(const std::string& label, const std::string& today, const std::string& month) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (today_and_month(label) != std::vector<std::string>{today, month}) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(20);
    }
    return true;
  }

  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file on
  // return. Binary mode keeps CR LF as given, and a part of a line may be written too.
  void append(const std::string& name, const std::string& bytes) {
    std::ofstream(file(name), std::ios::binary | std::ios::app) << bytes;
  }

  // Types the keys and waits for the end; the wait status, -1 if it went on.
  int leave_with(const std::string& keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    return wait_end();
  }

  int wait_end() {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    // The terminal is read between the looks: a program stuck writing to a full terminal would
    // never come to its end. After a timeout pid_ is kept, and the destructor ends the child.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      drain(20);
    }
    // The child has been waited for, so its number may go to another process and must not be
    // signalled later. The drain after it fetches the last bytes sent.
    pid_ = -1;
    drain(50);
    return status;
  }

  // Asked through slave_, which the test keeps open, so the modes can still be read when the
  // program is gone.
  bool modes_restored() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_lflag == initial_.c_lflag && now.c_iflag == initial_.c_iflag &&
           now.c_cc[VMIN] == initial_.c_cc[VMIN];
  }

  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path()))
      out.insert(e.path().filename().string());
    return out;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_{};
  // The raw bytes, for checks of exact escape sequences and messages; terminal_ holds the screen
  // those bytes draw.
  std::string output_;
  TestTerminal terminal_;
};

TEST_F(LiveRun, AConnectACommandAndADisconnectShowAsTheyComeAndQHandsTheTerminalBack) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(shows("1 line read")) << terminal_.screen_text();
  EXPECT_NE(row(1).find("QX0BBS"), std::string::npos) << row(1);
  EXPECT_NE(row(1).find("November 2026"), std::string::npos) << row(1);
  EXPECT_NE(row(1).find("LIVE"), std::string::npos) << row(1);
  EXPECT_NE(row(1).find("last line 261126 0900"), std::string::npos) << row(1);
  EXPECT_TRUE(shows("nobody"));

  append("LOG.BB", "261126 0905A A1CONNECTED to QX1AA\r\n");
  ASSERT_TRUE(shows("QX1AA ")) << terminal_.screen_text();
  // Only the left 40 positions are compared, as figures of the other part share the row. 09:05
  // comes from the 0905 of the connect line.
  EXPECT_EQ(words(figure_row("QX1AA").substr(0, 40)),
            (std::vector<std::string>{"QX1AA", "0", "09:05", "0"}));
  EXPECT_TRUE(figures_are("Connects", "1", "1")) << terminal_.screen_text();
  EXPECT_TRUE(figures_are("Users", "1", "1"));
  EXPECT_NE(figure_row("CHANNELS").find("now  1"), std::string::npos) << figure_row("CHANNELS");

  append("LOG.BB", "261126 0906A  cmd:S 12\r\n");
  EXPECT_TRUE(figures_are("Messages handled", "1", "1")) << terminal_.screen_text();

  append("LOG.BB", "261126 0911A A1DISCONNECTED fm QX1AA\r\n");
  // Connected at 0905 and disconnected at 0911 makes 0:06; until the disconnect this time is not
  // in the figure.
  EXPECT_TRUE(figures_are("Connect time", "0:06", "0:06")) << terminal_.screen_text();
  EXPECT_TRUE(shows("nobody"));
  EXPECT_TRUE(shows("4 lines read"));
  EXPECT_NE(figure_row("MOST CONNECT TIME").size(), 0u);
  EXPECT_EQ(words(row(22)), (std::vector<std::string>{"QX1AA", "0:06"})) << row(22);

  // The next day's first line: the day's figures start again, the month's go on.
  append("LOG.BB", "261127 0800A A1CONNECTED to QX1AA\r\n");
  ASSERT_TRUE(shows("TODAY, 27")) << terminal_.screen_text();
  // One connect on the 27th and one on the 26th make 1 and 2. The users stay at 1 and 1, being the
  // same callsign, and the new connection is still open, so it adds no time to the month's 0:06.
  EXPECT_TRUE(figures_are("Connects", "1", "2"));
  EXPECT_TRUE(figures_are("Users", "1", "1"));
  EXPECT_TRUE(figures_are("Connect time", "0:00", "0:06"));
  EXPECT_TRUE(figures_are("Messages handled", "0", "1"));

  const int status = leave_with("q");
  // The exit status means something only after a normal exit, hence the ASSERT before it is looked
  // at.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(modes_restored());
  // The messages row blanked, and the prompt to come on it.
  EXPECT_TRUE(output_.ends_with("\x1b[0m\x1b[25;1H")) << output_.substr(output_.size() - 30);
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_TRUE(terminal_.problems.empty()) << ::testing::PrintToString(terminal_.problems);
  // Nothing written, nothing trimmed.
  EXPECT_EQ(names(), (std::set<std::string>{"LOG.BB", "PAKSTAT.DAT"}));
  EXPECT_EQ(get("LOG.BB"),
            "261126 09001  cmd:R 1\r\n261126 0905A A1CONNECTED to QX1AA\r\n"
            "261126 0906A  cmd:S 12\r\n261126 0911A A1DISCONNECTED fm QX1AA\r\n"
            "261127 0800A A1CONNECTED to QX1AA\r\n");
}

TEST_F(LiveRun, TheLastLineErrorStandsOnOneRowWithItsLogLine) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(shows("1 line read")) << terminal_.screen_text();
  // Too long for the error's column 30: the report breaks the row there.
  append("LOG.BB", "261126 0901Z  cmd:R 1\r\n");
  ASSERT_TRUE(shows("261126 0901Z  cmd:R 1")) << terminal_.screen_text();
  // Task Z is shown as 35, counting on from A as 10. The error takes 29 characters, two blanks
  // follow, and the log line's 21 make up the 52.
  EXPECT_EQ(row(24).substr(0, 52), "TASKID 35 NOT FOUND IN LINE 2  261126 0901Z  cmd:R 1")
      << row(24);
  EXPECT_EQ(leave_with("q"), 0);
}

TEST_F(LiveRun, ALogRenamedAwayOrCutShorterIsReadAgainUnderItsName) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n261126 0905A A1CONNECTED to QX1AA\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(shows("2 lines read")) << terminal_.screen_text();
  ASSERT_TRUE(shows("QX1AA "));

  // The board starts a new log; the old one is kept under another name.
  std::filesystem::rename(file("LOG.BB"), file("LOG.OLD"));
  // Between the rename and this line no file may have the log's name, and the view has to go on
  // through that.
  put("LOG.BB", "261127 0800B B2CONNECTED to QX2BB\r\n");
  ASSERT_TRUE(shows("LOG.BB was replaced: read again from its first line"))
      << terminal_.screen_text();
  // Waiting for 1 here also clears the way for the next "2 lines read", which the old log's count
  // could otherwise have satisfied.
  EXPECT_TRUE(shows("1 line read"));
  EXPECT_TRUE(shows("QX2BB "));
  EXPECT_EQ(terminal_.screen_text().find("QX1AA"), std::string::npos);
  EXPECT_TRUE(figures_are("Connects", "1", "1"));

  // Lines added to the old file are not the log's.
  append("LOG.OLD", "261127 0801C C3CONNECTED to QX3CC\r\n");
  // Written after the line in LOG.OLD: once this one is counted, the other has been there for
  // longer, so the missing QX3CC says that the old file is no longer followed.
  append("LOG.BB", "261127 0802B B2DISCONNECTED fm QX2BB\r\n");
  EXPECT_TRUE(shows("2 lines read"));
  EXPECT_TRUE(figures_are("Connect time", "0:02", "0:02"));
  EXPECT_EQ(terminal_.screen_text().find("QX3CC"), std::string::npos);

  // Cut shorter in place.
  std::filesystem::resize_file(file("LOG.BB"), 0);
  // The log had been read to 73 bytes and this line makes it 35, so it is still shorter even if
  // the view looks only after the append.
  append("LOG.BB", "261127 0900D D4CONNECTED to QX4DD\r\n");
  ASSERT_TRUE(shows("LOG.BB was cut shorter: read again from its first line"))
      << terminal_.screen_text();
  EXPECT_TRUE(shows("QX4DD "));
  EXPECT_TRUE(shows("1 line read"));
  EXPECT_TRUE(figures_are("Connect time", "0:00", "0:00"));

  EXPECT_EQ(WEXITSTATUS(leave_with("q")), 0);
  EXPECT_TRUE(terminal_.problems.empty()) << ::testing::PrintToString(terminal_.problems);
}

TEST_F(LiveRun, ALineOfTheNextMonthStartsItsFiguresAndSaysSo) {
  put("LOG.BB", "261130 2300A A1CONNECTED to QX1AA\r\n261130 2310A A1DISCONNECTED fm QX1AA\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(figures_are("Connect time", "0:10", "0:10")) << terminal_.screen_text();

  append("LOG.BB", "261201 0001B B2CONNECTED to QX2BB\r\n");
  ASSERT_TRUE(shows("December 2026 has begun: its figures start here")) << terminal_.screen_text();
  EXPECT_NE(row(1).find("December 2026"), std::string::npos) << row(1);
  // The count starts again with the month: this is December's one line, without the two of
  // November.
  EXPECT_TRUE(shows("1 line read"));
  EXPECT_TRUE(figures_are("Connects", "1", "1"));
  EXPECT_TRUE(figures_are("Connect time", "0:00", "0:00"));
  EXPECT_TRUE(shows("QX2BB "));
  EXPECT_EQ(WEXITSTATUS(leave_with("q")), 0);
}

TEST_F(LiveRun, ALineWrittenInTwoPartsIsTakenOnceItsEndIsThereAndACtrlZEndsNothing) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(shows("1 line read")) << terminal_.screen_text();

  append("LOG.BB", "261126 0905A A1CONNECTED to QX1");
  // Longer than the one second between looks when there are no notifications, so the half line has
  // had its chance to be taken wrongly.
  settle(1500ms);
  EXPECT_NE(terminal_.screen_text().find("1 line read"), std::string::npos);
  EXPECT_NE(terminal_.screen_text().find("nobody"), std::string::npos);
  append("LOG.BB", "AA\r\n");
  ASSERT_TRUE(shows("2 lines read")) << terminal_.screen_text();
  EXPECT_TRUE(shows("QX1AA "));
  // With the blank after it, this would be the callsign as cut off by the first write.
  EXPECT_EQ(terminal_.screen_text().find("QX1 "), std::string::npos);
  EXPECT_TRUE(figures_are("Line errors", "0", "0"));
  // A Ctrl-Z the board ends the file with, and lines after it.
  append("LOG.BB",
         "\x1a"
         "261126 0910A A1DISCONNECTED fm QX1AA\r\n");
  EXPECT_TRUE(shows("3 lines read")) << terminal_.screen_text();
  EXPECT_TRUE(figures_are("Connect time", "0:05", "0:05"));
  EXPECT_EQ(WEXITSTATUS(leave_with("q")), 0);
}

TEST_F(LiveRun, EscAndCtrlCEndItAndRRedrawsEverything) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", kSettings);
  struct Case {
    std::string keys;
    bool signalled;  // Ctrl-C ends it as a signal, the terminal handed back
  };
  for (const Case& c : {Case{"\x1b", false}, Case{"\x03", true}}) {
    SCOPED_TRACE(c.keys == "\x1b" ? "Esc" : "Ctrl-C");
    output_.clear();
    // A fresh screen and empty output for each case, or the text left by the first would satisfy
    // the waits of the second.
    terminal_ = TestTerminal();
    start();
    ASSERT_TRUE(shows("1 line read"));
    // A cursor key is no Esc; r draws every character again.
    const std::size_t before = output_.size();
    // The cursor key's three bytes begin with the Esc byte and go out in one write; taking the
    // first alone as Esc would end the program here.
    ASSERT_EQ(write(master_, "\x1b[A", 3), 3);
    ASSERT_EQ(write(master_, "r", 1), 1);
    settle(600ms);
    // Searched from `before`, so a clearing of the screen at the start does not count as the
    // redraw.
    EXPECT_NE(output_.find("\x1b[H\x1b[2J", before), std::string::npos);
    EXPECT_TRUE(shows("1 line read"));
    const int status = leave_with(c.keys);
    if (c.signalled) {
      // 130 is 128 plus 2, the number of SIGINT, given as an ordinary exit status.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(modes_restored());
    close(master_);
    close(slave_);
    // Forgotten once closed, or the destructor would close these numbers a second time.
    master_ = slave_ = -1;
  }
}

TEST_F(LiveRun, AWindowMadeTooSmallShowsTheNoticeAndTheScreenComesBackWhenItFits) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", kSettings);
  start();
  ASSERT_TRUE(shows("1 line read"));
  const std::string keys_row = row(25);
  winsize ws{};
  ws.ws_col = 70;
  ws.ws_row = 20;
  const std::size_t at_small = output_.size();
  // Setting the size on the master side makes the kernel send SIGWINCH to the terminal's
  // foreground processes.
  ioctl(master_, TIOCSWINSZ, &ws);
  settle(500ms);
  // The comparison is exact: the notice comes once and no part of the frame is drawn with it.
  EXPECT_EQ(output_.substr(at_small),
            "\x1b[0m\x1b[H\x1b[2JMake the window at least 80 x 25: it is 70 x 20.");
  // What the board writes meanwhile is read all the same.
  append("LOG.BB", "261126 0905A A1CONNECTED to QX1AA\r\n");
  settle(500ms);
  ws.ws_col = 80;
  ws.ws_row = 25;
  ioctl(master_, TIOCSWINSZ, &ws);
  ASSERT_TRUE(shows("2 lines read")) << terminal_.screen_text();
  EXPECT_TRUE(shows("QX1AA "));
  // The frame may come in pieces: the whole of it, to its last row.
  EXPECT_TRUE(shows("q leave  r redraw"));
  EXPECT_EQ(row(25), keys_row);
  EXPECT_EQ(WEXITSTATUS(leave_with("q")), 0);
  EXPECT_TRUE(terminal_.problems.empty()) << ::testing::PrintToString(terminal_.problems);
}

TEST_F(LiveRun, WithoutATerminalToDrawOnOrALogToFollowItSaysSoAndEndsWithTwo) {
  put("LOG.BB", "261126 09001  cmd:R 1\r\n");
  struct Case {
    const char* what;
    bool settings;
    std::vector<std::string> args;
    const char* term;
    const char* out_file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no settings, no --log",
       false,
       {},
       "xterm",
       nullptr,
       "pakstat: --live needs the settings file PAKSTAT.DAT or --log FILE\r\n"},
      {"TERM=dumb",
       true,
       {},
       "dumb",
       nullptr,
       "pakstat: --live draws on a terminal, and standard output is none (or TERM is dumb)\r\n"},
      {"output to a file",
       true,
       {},
       "xterm",
       "out.txt",
       "pakstat: --live draws on a terminal, and standard output is none (or TERM is dumb)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file("PAKSTAT.DAT"));
    std::filesystem::remove(file("out.txt"));
    if (c.settings) put("PAKSTAT.DAT", kSettings);
    output_.clear();
    start(c.args, c.term, c.out_file);
    // No key is sent: the program has to end by itself.
    const int status = wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // Standard error is still the terminal, so the message arrives here even when standard output
    // goes to a file, which then stays empty.
    EXPECT_EQ(output_, c.message);
    if (c.out_file) {
      EXPECT_EQ(get(c.out_file), "");
    }
    EXPECT_TRUE(modes_restored());
    close(master_);
    close(slave_);
    master_ = slave_ = -1;
  }
  // A log named on the command line needs no settings file.
  std::filesystem::remove(file("PAKSTAT.DAT"));
  output_.clear();
  start({"--log", "LOG.BB"});
  ASSERT_TRUE(shows("1 line read")) << output_;
  EXPECT_NE(row(1).find(" LOG.BB "), std::string::npos) << row(1);
  EXPECT_EQ(WEXITSTATUS(leave_with("q")), 0);
  // The run must not leave a settings file behind either.
  EXPECT_FALSE(has("PAKSTAT.DAT"));
}

}  // namespace
}  // namespace pakstat
