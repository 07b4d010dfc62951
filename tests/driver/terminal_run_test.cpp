// The built program on an 80 x 25 pseudo-terminal, printing suppressed, with a
// log whose callsigns and command texts carry terminal control bytes. The
// line errors put those bytes on the screen: only the program's own control
// sequences may reach the terminal, and each log byte must show as its glyph.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "support/test_terminal.h"

namespace {

using pakstat::TestTerminal;

// Starts the built program in `dir` on a fresh 80 x 25 pseudo-terminal with
// TERM=term, its standard output that terminal or, with output_to_file, the
// file transcript.txt there. Gives its pid (-1 when it cannot be started)
// and, in `master`, the terminal's other side.
pid_t start_on_terminal(const std::string& dir, const char* term, bool output_to_file, int& master,
                        unsigned short rows = 25) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = rows;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(120);
  if (output_to_file) {
    FILE* f = std::fopen("transcript.txt", "w");
    if (!f || dup2(fileno(f), 1) < 0) _exit(122);
  }
  setenv("TERM", term, 1);
  unsetenv("NO_COLOR");
  execl(PAKSTAT_BINARY, "pakstat", static_cast<char*>(nullptr));
  _exit(121);
}

class TerminalRun : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  // Runs the program on a fresh 80 x 25 terminal, answering the settings
  // review with Enter (after `at_question`, given the terminal's side and
  // the output so far, if any); gives its wait status, or -1 when it did
  // not end.
  // A terminal of fewer rows grows to 25 when asked to.
  int run_on_terminal(std::function<void(int master)> at_question = {}, unsigned short rows = 25) {
    int master = -1;
    pid_t pid = start_on_terminal(path(), "xterm", false, master, rows);
    if (pid < 0) return -1;
    pid_ = pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool answered = false;
    int status = -1;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
        // EIO: every holder of the terminal's other side is gone.
        if (n < 0 && errno == EIO) break;
      }
      if (rows < 25 && output_.find(kAskedForRows) != std::string::npos) {
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = rows = 25;
        ioctl(master, TIOCSWINSZ, &ws);
      }
      // Typed only once the prompt is drawn: by then input is raw and
      // not echoed by the terminal.
      if (!answered && output_.find("CHANGE THE ABOVE") != std::string::npos) {
        if (at_question) at_question(master);
        answered = write(master, "\r", 1) == 1;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(master);
        return -1;
      }
    }
    waitpid(pid, &status, 0);
    close(master);
    return status;
  }

  // Reads the terminal until `needle` appears after byte `from`.
  bool read_until(int master, const std::string& needle, std::size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(needle, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  static constexpr const char* kAskedForRows = "\x1b[8;25;80t";
  std::string output_;
  pid_t pid_ = -1;
};

// A log line and what the screen must show of it: the same line with every
// byte as its code page 437 glyph.
struct HostileLine {
  std::string bytes;
  std::string glyphs;
};

TEST_F(TerminalRun, LogBytesShowAsGlyphsAndOnlyTheProgramsOwnSequencesReachTheTerminal) {
  using namespace std::string_literals;
  // Between them every C0 control byte (but 10, the line end, and 26, which
  // ends the log wherever it stands), DEL and every C1 byte.
  const std::vector<HostileLine> shown = {
      // No event and no colon: "DATA CORRUPTED IN LINE" with the whole line.
      {"261101 0100Z \x1b[2J\x1b[31mRED\x1b[0m\x07\x00\x7f"s, "261101 0100Z ←[2J←[31mRED←[0m• ⌂"},
      {"261101 0101Z \x1b]0;pwned\x07 bel-ended"s, "261101 0101Z ←]0;pwned• bel-ended"},
      {"261101 0102Z \x1b]0;owned\x1b\\ st-ended"s, "261101 0102Z ←]0;owned←\\ st-ended"},
      {"261101 0103Z \x9b"
       "2J\x9b"
       "31m\x9d"
       "0;t\x9c\x90q\x84"s,
       "261101 0103Z ¢2J¢31m¥0;t£Éqä"},
      // UTF-8 in the log is bytes too, never passed on as characters.
      {"261101 0104Z \xe2\x80\xae\xc2\x9b\x1b\\ utf8"s, "261101 0104Z ΓÇ«┬¢←\\ utf8"},
      // A callsign too long to be one: "CONN: INVALID CALLSIGN".
      {"261101 0105A A1CONNECTED to \x1b[2J\x1b]0;x\x07Q"s,
       "261101 0105A A1CONNECTED to ←[2J←]0;x•Q"},
      // A disconnect nobody connected: "DISC W/O CONN IN LINE".
      {"261101 0106C C1DISCONNECTED fm \x1b[6n\x05"s, "261101 0106C C1DISCONNECTED fm ←[6n♣"},
      // A command of a task nobody holds: "TASKID 35 NOT FOUND IN LINE".
      {"261101 0107Z  cmd:\x1b[H\x1b[K\x08\r\x0c\x09\x0b\x0e\x18"s,
       "261101 0107Z  cmd:←[H←[K◘♪♀○♂♫↑"},
      {"261101 0108Z \x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c\x0d\x0e\x0f"
       "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1b\x1c\x1d\x1e\x1f"s,
       "261101 0108Z ☺☻♥♦♣♠•◘○♂♀♪♫☼►◄↕‼¶§▬↨↑↓←∟↔▲▼"},
      {"261101 0109Z \x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
       "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f"s,
       "261101 0109Z ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"},
  };
  std::string log = "261101 00001  cmd:R 1\r\n";
  for (const HostileLine& line : shown)
    log += line.bytes + "\r\n";
  // A station whose callsign is itself a control sequence, short enough to
  // be valid; its unknown command shows only the byte after the colon.
  log += "261101 0200B B1CONNECTED to \x1b[5n\r\n";
  log += "261101 0201B  cmd:\x1b]2;t\x07\r\n";
  log += "261101 0202B B1DISCONNECTED fm \x1b[5n\r\n";
  // Out of order: "TIMING ERROR IN LINE", then decoded as a corrupted line.
  const HostileLine late{
      "261101 0001Z \x1b[?1049h\x1b"
      "c\x1bP\x7f"s,
      "261101 0001Z ←[?1049h←c←P⌂"};
  log += late.bytes + "\r\n";
  put("LOG.BB", log);
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");

  int status = run_on_terminal();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output_;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  TestTerminal terminal;
  terminal.feed(output_);
  EXPECT_TRUE(terminal.problems.empty()) << ::testing::PrintToString(terminal.problems);

  std::string screen = terminal.screen_text();
  for (const HostileLine& line : shown)
    EXPECT_NE(screen.find(line.glyphs), std::string::npos) << line.glyphs << "\n" << screen;
  EXPECT_NE(screen.find("TIMING ERROR IN LINE"), std::string::npos) << screen;
  EXPECT_NE(screen.find(late.glyphs), std::string::npos) << screen;
  // The one character after the colon of an unknown command, as its glyph.
  EXPECT_NE(screen.find("FUNCTION ERROR IN LINE 13 WAS UNABLE TO DECODE=←"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("DONE."), std::string::npos) << screen;
}

}  // namespace

TEST_F(TerminalRun, AfterAResizeToASmallWindowAndBackTheWholeScreenIsDrawnAgain) {
  put("LOG.BB", "261101 10001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  std::string before, small, after;
  bool resized = true;
  int status = run_on_terminal([&](int master) {
    // The review, drawn; then 70 x 20 and back while the question waits.
    if (!read_until(master, "THE ABOVE", 0)) resized = false;
    TestTerminal shown;
    shown.feed(output_);
    before = shown.screen_text();
    const std::size_t at_small = output_.size();
    winsize ws{};
    ws.ws_col = 70;
    ws.ws_row = 20;
    ioctl(master, TIOCSWINSZ, &ws);
    const std::string line = "Make the window at least 80 x 25: it is 70 x 20.";
    if (!read_until(master, line, at_small)) resized = false;
    small = output_.substr(at_small);
    const std::size_t at_fit = output_.size();
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(master, TIOCSWINSZ, &ws);
    if (!read_until(master, "THE ABOVE", at_fit)) resized = false;
    shown.feed(output_.substr(at_small));
    after = shown.screen_text();
    EXPECT_TRUE(shown.problems.empty()) << ::testing::PrintToString(shown.problems);
  });
  ASSERT_TRUE(resized) << output_;
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // While small: the one line, nothing of the screen.
  EXPECT_EQ(small, "\x1b[0m\x1b[H\x1b[2JMake the window at least 80 x 25: it is 70 x 20.");
  EXPECT_NE(before.find("DO YOU WISH TO CHANGE THE ABOVE?"), std::string::npos) << before;
  EXPECT_EQ(after, before);
}

TEST_F(TerminalRun, OnATerminalOfTwentyFiveRowsTheLastScreenDoesNotScrollAtTheEnd) {
  put("LOG.BB", "261101 10001  cmd:R 1\r\n261101 1002Z garbled\r\n");
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  int status = run_on_terminal();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TestTerminal terminal;
  terminal.feed(output_);  // a line feed would be a problem here
  EXPECT_TRUE(terminal.problems.empty()) << ::testing::PrintToString(terminal.problems);
  EXPECT_EQ(terminal.row_text(1).find("LOG FILE ERRORS"), 31u) << terminal.screen_text();
  int elapsed = 0;
  for (int r = 1; r <= 25; ++r)
    if (terminal.row_text(r).find("ELAPSED TIME") != std::string::npos) elapsed = r;
  ASSERT_GT(elapsed, 0) << terminal.screen_text();
  // The prompt comes on the row after the program's cursor's.
  EXPECT_TRUE(output_.ends_with("\x1b[0m\x1b[" + std::to_string(elapsed + 1) + ";1H"))
      << output_.substr(output_.size() - 20);
}

TEST_F(TerminalRun, AtEightyByTwentyFourTheTerminalIsAskedForTwentyFiveRowsAndTheRunGoesOn) {
  put("LOG.BB", "261101 10001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  int status = run_on_terminal({}, 24);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output_;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output_;
  EXPECT_EQ(output_.rfind(kAskedForRows, 0), 0u) << output_.substr(0, 40);
  TestTerminal terminal;
  terminal.feed(output_.substr(std::string(kAskedForRows).size()));
  EXPECT_TRUE(terminal.problems.empty()) << ::testing::PrintToString(terminal.problems);
  EXPECT_NE(terminal.screen_text().find("DONE."), std::string::npos) << terminal.screen_text();
}

TEST_F(TerminalRun, AWindowTooSmallAtTheEndGetsTheLastScreenAsTextRowsBelow) {
  put("LOG.BB", "261101 10001  cmd:R 1\r\n261101 1002Z garbled\r\n");
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  bool small = false;
  int status = run_on_terminal([&](int master) {
    winsize ws{};
    ws.ws_col = 70;
    ws.ws_row = 20;
    ioctl(master, TIOCSWINSZ, &ws);
    small = read_until(master, "it is 70 x 20.", 0);
  });
  ASSERT_TRUE(small) << output_;
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // After the terminal is handed back: the rows as a transcript has them,
  // each line end made CR LF by the terminal.
  const std::string handed_back = "it is 70 x 20.\x1b[0m\r\r\n";
  const std::size_t back = output_.rfind(handed_back);
  ASSERT_NE(back, std::string::npos) << output_;
  const std::string rows = output_.substr(back + handed_back.size());
  EXPECT_EQ(rows.find('\x1b'), std::string::npos) << rows;
  EXPECT_EQ(rows.rfind("                               LOG FILE ERRORS\r\n", 0), 0u) << rows;
  for (const char* row : {"DATA CORRUPTED IN LINE 2     261101 1002Z garbled\r\n",
                          "                                     DONE.\r\n",
                          "                        ELAPSED TIME 0 MINUTES\r\n"})
    EXPECT_NE(rows.find(row), std::string::npos) << row << "\n" << rows;
  EXPECT_TRUE(rows.ends_with("MINUTES\r\n")) << rows;
}

TEST_F(TerminalRun, ARunInterruptedAtTheQuestionSaysOnceTheTerminalIsBackThatNothingChanged) {
  put("LOG.BB", "261101 10001  cmd:R 1\r\n");
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
  int status = run_on_terminal([&](int) { kill(pid_, SIGTERM); });
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 143);
  // The line comes after the terminal is handed back; the Enter typed after
  // the signal may come back as an echo before or after it.
  const std::string handed_back = "\x1b[0m\x1b[25;1H";
  const std::size_t back = output_.rfind(handed_back);
  ASSERT_NE(back, std::string::npos) << output_;
  const std::size_t said = output_.find("pakstat: interrupted; nothing was changed.\r\n", back);
  ASSERT_NE(said, std::string::npos) << output_;
  EXPECT_GT(said, back + handed_back.size()) << output_;
  EXPECT_EQ(output_.find_first_not_of("\r\n", back + handed_back.size()), said) << output_;
  EXPECT_GT(said, output_.rfind("THE ABOVE"));
  EXPECT_EQ(output_.find("pakstat: interrupted"), output_.rfind("pakstat: interrupted"));
  EXPECT_EQ(get("LOG.BB"), "261101 10001  cmd:R 1\r\n");
}

namespace {

// A question the program asks and the answer typed once it is visible.
struct Exchange {
  std::string question;
  std::string answer;
};

const std::vector<Exchange> kFirstRun = {
    {"Callsign of BBS? ", "QX0BBS"},
    {"Name of BBS log file (default is LOG.BB)? ", ""},
    {"Remove beginning months data from LOG.BB file? ", "n"},
    {"Suppress Printer Output? ", "maybe"},  // WHAT?, and all four again
    {"Callsign of BBS? ", "QX0BBS"},
    {"Name of BBS log file (default is LOG.BB)? ", ""},
    {"Remove beginning months data from LOG.BB file? ", "n"},
    {"Suppress Printer Output? ", "y"},
    {"DO YOU WISH TO CHANGE THE ABOVE? ", "y"},
    {"Callsign of BBS? ", "QX1BBS"},
    {"Name of BBS log file (default is LOG.BB)? ", "LOG.BB"},
    {"Remove beginning months data from LOG.BB file? ", "n"},
    {"Suppress Printer Output? ", "y"},
    {"DO YOU WISH TO CHANGE THE ABOVE? ", ""},
};

// The program on a pseudo-terminal that is its keyboard but not drawn on:
// TERM=dumb, or standard output sent to a file. Each answer is typed only
// once its question has appeared on the terminal.
class PlainTerminalRun : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  void SetUp() override {
    put("LOG.BB", "261101 10001  cmd:R 1\r\n261101 1010A A1CONNECTED to QX1AA\r\n");
  }

  // Gives the wait status, or -1 (with `failure` set) when a question did
  // not appear or the run did not end.
  int converse(const char* term, bool output_to_file, const std::vector<Exchange>& talk) {
    int master = -1;
    pid_t pid = start_on_terminal(path(), term, output_to_file, master);
    if (pid < 0) return -1;
    std::size_t looked = 0;  // the terminal's output up to here is answered
    for (const Exchange& e : talk) {
      std::size_t at;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while ((at = output_.find(e.question, looked)) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !read_some(master)) {
          failure_ = "not visible: " + e.question;
          kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
          close(master);
          return -1;
        }
      }
      looked = at + e.question.size();
      std::string keys = e.answer + "\r";
      if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (read_some(master))
      if (std::chrono::steady_clock::now() > deadline) break;
    // The terminal closes as the program ends, a little before it is gone.
    int status = -1;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        failure_ = "did not end";
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(master);
    return status;
  }

  // False once the terminal's other side is gone.
  bool read_some(int master) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) return true;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
  }

  int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
      ++n;
    return n;
  }

  std::string output_;
  std::string failure_;
};

TEST_F(PlainTerminalRun, OnADumbTerminalEveryQuestionIsVisibleBeforeItIsAnswered) {
  int status = converse("dumb", false, kFirstRun);
  ASSERT_TRUE(WIFEXITED(status)) << failure_ << "\n" << output_;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output_;
  EXPECT_EQ(output_.find('\x1b'), std::string::npos);
  // Each question written once, as asked; each row once.
  EXPECT_EQ(count(output_, "Callsign of BBS?"), 3) << output_;
  EXPECT_EQ(count(output_, "DO YOU WISH TO CHANGE THE ABOVE?"), 2) << output_;
  EXPECT_EQ(count(output_, "WHAT?"), 1) << output_;
  EXPECT_EQ(count(output_, "LOG FILE ANALYZER"), 1) << output_;
  EXPECT_EQ(count(output_, "BBS Station call:  QX0BBS"), 1) << output_;
  EXPECT_EQ(count(output_, "BBS Station call:  QX1BBS"), 1) << output_;
  EXPECT_EQ(count(output_, "DONE."), 1) << output_;
  // The review stands before the question about it.
  EXPECT_LT(output_.find("PRINTER OUTPUT SUPPRESSED"),
            output_.find("DO YOU WISH TO CHANGE THE ABOVE?"));
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX1BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
}

TEST_F(PlainTerminalRun, WithOutputInAFileTheQuestionsAreOnTheTerminalAndTheFileIsAsPiped) {
  int status = converse("xterm", true, kFirstRun);
  ASSERT_TRUE(WIFEXITED(status)) << failure_ << "\n" << output_;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output_;
  const std::string typed = get("transcript.txt");
  // The terminal shows the questions and what leads up to them, nothing of
  // the rest of the run.
  EXPECT_EQ(output_.find('\x1b'), std::string::npos);
  EXPECT_EQ(count(output_, "Callsign of BBS?"), 3) << output_;
  EXPECT_EQ(output_.find("DONE."), std::string::npos) << output_;

  // The file holds what the same answers from a file give, byte for byte.
  std::remove(file("PAKSTAT.DAT").c_str());
  std::string answers;
  for (const Exchange& e : kFirstRun)
    answers += e.answer + "\n";
  put("answers.txt", answers);
  std::string cmd = "cd " + path() + " && " + PAKSTAT_BINARY + " < answers.txt > piped.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(typed, get("piped.txt"));
  EXPECT_NE(typed.find("DONE."), std::string::npos);
}

}  // namespace
