// The console on a real (pseudo-)terminal and on pipes: typing, editing,
// Ctrl-C and SIGTERM, the size check, resizes, and the piped keyboard.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "console/console_session.h"
#include "console/piped_keyboard.h"
#include "console/sink.h"

namespace pakstat {
namespace {

using namespace std::chrono_literals;

// A child process whose standard input and output are the slave side of a
// pseudo-terminal, with that terminal as its controlling terminal. The child
// tells through a pipe; the parent plays the operator on the master side.
struct PtyChild {
  int master = -1;
  int slave = -1;  // kept open to look at the terminal's modes afterwards
  int report = -1;
  pid_t pid = -1;
  std::string output;  // everything the child wrote on the terminal
  termios initial{};

  PtyChild(std::function<void(int report_fd)> body, unsigned short cols = 80,
           unsigned short rows = 25, std::vector<std::pair<const char*, const char*>> env = {}) {
    winsize ws{};
    ws.ws_col = cols;
    ws.ws_row = rows;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    tcgetattr(slave, &initial);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      ::close(master);
      ::close(fds[0]);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      if (slave > 1) ::close(slave);
      setenv("TERM", "xterm", 1);
      unsetenv("NO_COLOR");
      for (auto& [name, value] : env)
        setenv(name, value, 1);
      body(fds[1]);
      _exit(0);
    }
    ::close(fds[1]);
    report = fds[0];
  }

  ~PtyChild() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ::close(master);
    ::close(slave);
    ::close(report);
  }

  // Reads the terminal until `needle` has appeared `times` times.
  bool wait_for(const std::string& needle, int times = 1) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (count(needle) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(50);
    }
    return true;
  }
  int count(const std::string& needle) const {
    int n = 0;
    for (std::size_t at = output.find(needle); at != std::string::npos;
         at = output.find(needle, at + 1))
      ++n;
    return n;
  }
  void drain(int timeout_ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) output.append(buf, static_cast<std::size_t>(n));
  }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
  }

  // Waits for the child to end, reading the terminal meanwhile; returns its
  // wait status.
  int wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      drain(20);
    }
    pid = -1;
    drain(0);
    return status;
  }
  std::string told() {
    std::string s;
    char buf[1024];
    ssize_t n;
    while ((n = read(report, buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  bool modes_restored() {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_lflag == initial.c_lflag && now.c_iflag == initial.c_iflag &&
           now.c_cc[VMIN] == initial.c_cc[VMIN];
  }
};

void say(int fd, const std::string& s) {
  ssize_t ignored = write(fd, s.data(), s.size());
  (void)ignored;
}

std::unique_ptr<ConsoleSession> open_or_die(int report) {
  std::string error;
  auto session = ConsoleSession::open(0, 1, error);
  if (!session) {
    say(report, "open failed: " + error);
    _exit(3);
  }
  return session;
}

const std::string kRestore = "\x1b[0m\x1b[25;1H";

TEST(TerminalKeyboard, TypingWithBackspaceEchoesIntoTheModelAndEnterEndsTheLine) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    Screen& screen = session->screen();
    screen.move_cursor(3, 1);
    screen.set_colour(13, 0);
    screen.write("Callsign of BBS? ");
    auto line = session->keyboard().read_line(screen);
    say(report, (line ? *line : "<end>") + "|" + screen.row_text(3) + "|" +
                    std::to_string(screen.row()) + "," + std::to_string(screen.column()) + "|" +
                    std::to_string(screen.char_at(3, 18).fg));
    session->finish();
  });
  ASSERT_TRUE(child.wait_for("Callsign of BBS? "));
  EXPECT_FALSE(child.modes_restored());  // raw input while the run lasts
  // An arrow key and a character outside the set type nothing; the answer
  // stops at Backspace on an empty line.
  child.type("\x7fQX0\x1b[DQXy\x7f\x7f\xE2\x82\xAC");
  ASSERT_TRUE(child.wait_for("QX0Q"));
  child.type("X\xC3\x87\r");  // a UTF-8 character of the set is its byte
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string expected_row = "Callsign of BBS? QX0QX\x80";
  expected_row.resize(80, ' ');
  EXPECT_EQ(child.told(), "QX0QX\x80|" + expected_row + "|4,1|13");
  EXPECT_NE(child.output.find("Ç"), std::string::npos);  // drawn as its glyph
  // Handed back on the row after the answer: on 25 rows nothing scrolls.
  EXPECT_TRUE(child.output.ends_with("\x1b[0m\x1b[4;1H")) << child.output;
  EXPECT_TRUE(child.modes_restored());
}

TEST(TerminalKeyboard, AnAnswerStopsAt255CharactersAndBackspaceCrossesAWrappedRow) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    Screen& screen = session->screen();
    auto line = session->keyboard().read_line(screen);
    say(report, std::to_string(line ? line->size() : 0) + "|" + screen.row_text(1).substr(78) +
                    "|" + screen.row_text(2).substr(0, 2));
    session->finish();
  });
  ASSERT_TRUE(child.wait_for("\x1b[2J"));
  // 81 characters wrap to row 2; two Backspaces leave 79, and row 2 empty.
  child.type(std::string(81, 'a') + "\x7f\x7f");
  child.type(std::string(300, 'b') + "\r");
  ASSERT_EQ(child.wait_exit(), 0);
  // 79 "a" and 176 "b": row 1 ends "ab", the "b" continue on row 2.
  EXPECT_EQ(child.told(), "255|ab|bb");
}

TEST(TerminalKeyboard, CtrlCEndsTheRunWith130AndTheTerminalRestored) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    session->screen().write("Suppress Printer Output? ");
    session->keyboard().read_line(session->screen());
    say(report, "returned");
  });
  ASSERT_TRUE(child.wait_for("Output? "));
  child.type("ab");
  ASSERT_TRUE(child.wait_for("ab"));
  child.type("\x03");
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(child.told(), "");
  std::size_t restore = child.output.rfind(kRestore);
  ASSERT_NE(restore, std::string::npos);
  EXPECT_GT(restore, child.output.find("ab"));
  EXPECT_TRUE(child.modes_restored());
}

TEST(TerminalKeyboard, SigtermWhileWorkingEndsWith143AndTheTerminalRestored) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    put_text(session->screen(), "busy", Sep::newline);
    session->keyboard().wait_key();  // draws, then blocks
    say(report, "returned");
  });
  ASSERT_TRUE(child.wait_for("busy"));
  kill(child.pid, SIGTERM);
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_NE(child.output.find(kRestore), std::string::npos);
  EXPECT_TRUE(child.modes_restored());
}

TEST(TerminalKeyboard, WaitKeyReturnsOnOneKey) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    put_text(session->screen(), "Hit any key to return to system", Sep::newline);
    session->keyboard().wait_key();
    say(report, "key");
    session->finish();
  });
  ASSERT_TRUE(child.wait_for("return to system"));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0);  // still waiting
  child.type("x");
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(child.told(), "key");
  EXPECT_TRUE(child.modes_restored());
}

TEST(TerminalKeyboard, AResizeWhileWaitingRepaintsTheScreen) {
  PtyChild child([](int report) {
    auto session = open_or_die(report);
    put_text(session->screen(), "DO YOU WISH TO CHANGE THE ABOVE", Sep::stay);
    session->keyboard().read_line(session->screen());
    session->finish();
  });
  ASSERT_TRUE(child.wait_for("THE ABOVE"));
  EXPECT_EQ(child.count("\x1b[2J"), 1);
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 40;
  ioctl(child.master, TIOCSWINSZ, &ws);  // the child gets SIGWINCH
  ASSERT_TRUE(child.wait_for("THE ABOVE", 2));
  EXPECT_EQ(child.count("\x1b[2J"), 2);
  child.type("\r");
  EXPECT_EQ(child.wait_exit(), 0);
}

// Opens the session, or tells why it was refused and ends with status 2.
void open_or_refuse(int report) {
  std::string error;
  auto session = ConsoleSession::open(0, 1, error);
  say(report, session ? "opened" : error);
  _exit(session ? 0 : 2);
}

// Asked for 25 rows first, it does not grow: nothing but the request reached it.
TEST(ConsoleSession, ATerminalOneRowShortIsRefusedBeforeAnythingChanges) {
  PtyChild child(open_or_refuse, 80, 24);
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string error = child.told();
  EXPECT_NE(error.find("80 columns and 25 rows"), std::string::npos) << error;
  EXPECT_NE(error.find("this one has 80 columns and 24 rows"), std::string::npos) << error;
  EXPECT_NE(error.find("80 x 24,\none row short"), std::string::npos) << error;
  EXPECT_NE(error.find("pakstat < /dev/null > pakstat.txt"), std::string::npos) << error;
  // Read on the terminal it is about: no line wraps at 80 columns, even
  // with three-digit sizes.
  for (const std::string& message : {error, terminal_too_small_message(132, 100)}) {
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LT(end - start, 80u) << message.substr(start, end - start);
  }
  EXPECT_EQ(child.output, "\x1b[8;25;80t");
  EXPECT_TRUE(child.modes_restored());
}

TEST(ConsoleSession, ATerminalTooNarrowIsNotAskedToGrow) {
  PtyChild child(open_or_refuse, 79, 24);
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(child.told().find("this one has 79 columns and 24 rows"), std::string::npos);
  EXPECT_EQ(child.output, "");
}

TEST(ConsoleSession, NoColorDrawsWithoutColourSequences) {
  PtyChild child(
      [](int report) {
        auto session = open_or_die(report);
        set_colour(session->screen(), 14, 1);
        put_text(session->screen(), "ELAPSED TIME", Sep::newline);
        session->finish();
      },
      80, 25, {{"NO_COLOR", "1"}});
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_NE(child.output.find("ELAPSED TIME"), std::string::npos);
  EXPECT_EQ(child.output.find('m'), std::string::npos);
}

TEST(ConsoleSession, DumbTerminalGetsThePlainTranscriptAndLineInput) {
  PtyChild child(
      [](int report) {
        auto session = open_or_die(report);
        say(report, session->on_terminal() ? "terminal" : "plain");
        auto line = ask_line(session->screen(), session->keyboard(), "Callsign of BBS");
        say(report, std::string("|") + line.value_or("<end>"));
        session->finish();
      },
      80, 25, {{"TERM", "dumb"}});
  // The question is there before anything is typed.
  ASSERT_TRUE(child.wait_for("Callsign of BBS? ")) << child.output;
  child.type("QX0QX\n");
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(child.told(), "plain|QX0QX");
  // The question, then the terminal's own echo; the row is not written
  // again at the end, and no control sequence is.
  EXPECT_EQ(child.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(child.output, "Callsign of BBS? QX0QX\r\n");
}

TEST(ConsoleSession, PipesGetTheTranscriptAtTheEnd) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(write(in[1], "y\r\n", 3), 3);
  ::close(in[1]);
  std::string error;
  {
    auto session = ConsoleSession::open(in[0], out[1], error);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->on_terminal());
    auto answer = ask_line(session->screen(), session->keyboard(), "Suppress Printer Output");
    EXPECT_EQ(answer, "y");
    EXPECT_EQ(ask_line(session->screen(), session->keyboard(), "again"), std::nullopt);
    session->keyboard().wait_key();  // returns at once
    session->finish();
  }
  ::close(out[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(in[0]);
  ::close(out[0]);
  EXPECT_EQ(text, "Suppress Printer Output? y\nagain?\n");
}

TEST(PipedKeyboard, OneAnswerPerLineEchoedAsTyped) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string input = "LOG.BB\r\n\nY\r\r\n" + std::string(300, 'x') + "\nlast";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
  ::close(fds[1]);
  PipedKeyboard keyboard(fds[0]);
  Screen screen;
  EXPECT_EQ(keyboard.read_line(screen), "LOG.BB");
  EXPECT_EQ(keyboard.read_line(screen), "");
  EXPECT_EQ(keyboard.read_line(screen), "Y\r");  // only the CR before LF ends the line
  EXPECT_EQ(keyboard.read_line(screen), std::string(255, 'x'));
  EXPECT_EQ(keyboard.read_line(screen), "last");
  EXPECT_EQ(keyboard.read_line(screen), std::nullopt);
  EXPECT_EQ(keyboard.read_line(screen), std::nullopt);
  EXPECT_EQ(screen.row_text(1).substr(0, 7), "LOG.BB ");
  EXPECT_EQ(screen.row_text(3)[1], '\r');
  EXPECT_EQ(screen.row_text(7).substr(14, 2), "x ");  // 255 = 3 rows and 15
  EXPECT_EQ(screen.row_text(8).substr(0, 5), "last ");
  EXPECT_EQ(screen.row(), 9);
  ::close(fds[0]);
}

}  // namespace
}  // namespace pakstat
