#include "console/printer_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/failure.h"

namespace pakstat {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scratch directory holding fake spooler commands, first on PATH while the
// test runs.
struct SpoolerFixture : ::testing::Test {
  fs::path dir;
  std::string old_path;

  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // as the program does
    std::string templ = (fs::temp_directory_path() / "pakstat-spool-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir = templ;
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(dir);
  }
  std::string script(const std::string& name, const std::string& body) {
    fs::path p = dir / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  // The fake lp records its arguments and input, and says what lp says.
  void fake_lp() {
    script("lp", "printf '%s\\n' \"$@\" > '" + (dir / "args").string() + "'\ncat > '" +
                     (dir / "input").string() + "'\necho 'request id is Printer-17 (1 file(s))'\n");
  }
};

// Runs `f` with standard output and error going to a file; returns that.
template <typename F>
std::string with_captured_stdio(F f) {
  char name[] = "/tmp/pakstat-stdio-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  int saved_out = dup(1), saved_err = dup(2);
  dup2(fd, 1);
  dup2(fd, 2);
  f();
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  std::string s;
  char buf[512];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n)
    s.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return s;
}

TEST_F(SpoolerFixture, OneJobThroughLpWithSeventeenCpiAndItsWordsKeptOffTheScreen) {
  fake_lp();
  std::string report = "Log File Analysis for QX0QX\r\n\f\r\n";
  report += std::string(100000, 'x') + "\r\n";  // more than a pipe holds
  std::string shown = with_captured_stdio([&] {
    LpSpooler lp;
    lp.write(report.substr(0, 10));
    lp.write(report.substr(10));
    lp.close();
    lp.close();  // a second close does nothing
  });
  EXPECT_EQ(slurp(dir / "args"), "-o\ncpi=17\n");
  EXPECT_EQ(slurp(dir / "input"), report);
  EXPECT_EQ(shown, "");
}

TEST_F(SpoolerFixture, NothingWrittenStartsNoJob) {
  fake_lp();
  {
    LpSpooler lp;
    lp.write("");
    lp.close();
  }
  EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(SpoolerFixture, AFailingSpoolerGivesDeviceFaultWithItsFirstErrorLine) {
  std::string cmd = script("lp-failing",
                           "cat > /dev/null\necho 'lp: Error - No default destination.' >&2\n"
                           "echo 'second line' >&2\nexit 1\n");
  LpSpooler lp({cmd, "-o", "cpi=17"});
  lp.write("page\r\n");
  try {
    lp.close();
    FAIL() << "no failure";
  } catch (const RunFailure& f) {
    EXPECT_STREQ(f.what(), "Device fault");
    EXPECT_EQ(f.detail(), "lp: Error - No default destination.");
  }
}

// The failure is told when the job ends: the run can still write its
// report file first.
TEST_F(SpoolerFixture, ASpoolerThatStopsReadingFailsTheJobAtItsEnd) {
  struct Case {
    const char* body;
    const char* detail;
  };
  const Case cases[] = {
      {"echo 'lp: Error - scheduler not responding' >&2\nexit 1\n",
       "lp: Error - scheduler not responding"},
      {"exec 0<&-\nexit 0\n", "stopped reading the print job"},
      {"kill -9 $$\n", "ended by signal 9"},
  };
  for (const Case& c : cases) {
    LpSpooler lp({script("lp-early", c.body)});
    for (int i = 0; i < 100; ++i)
      EXPECT_NO_THROW(lp.write(std::string(64 * 1024, 'x'))) << c.body;
    try {
      lp.close();
      ADD_FAILURE() << "no failure for " << c.body;
    } catch (const RunFailure& f) {
      EXPECT_STREQ(f.what(), "Device fault");
      EXPECT_NE(f.detail().find(c.detail), std::string::npos) << f.detail();
    }
    EXPECT_NO_THROW(lp.close());  // told once
  }
}

// qemu-user runs a spawn as a fork, so a program that cannot be started is
// only seen by its exit status (127), not by posix_spawn itself.
bool spawn_reports_a_missing_program(const fs::path& program) {
  std::string name = program.string();
  char* argv[] = {name.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, nullptr) != 0) return true;
  waitpid(pid, nullptr, 0);
  return false;
}

TEST_F(SpoolerFixture, ASpoolerThatIsMissingFailsTheCheckAndTheJob) {
  if (!spawn_reports_a_missing_program(dir / "no-such-lp"))
    GTEST_SKIP() << "posix_spawn here does not report a missing program (an emulator)";
  LpSpooler lp({(dir / "no-such-lp").string()});
  for (int round = 0; round < 2; ++round) {
    try {
      if (round == 0) {
        lp.check_ready();
      } else {
        lp.write("x");
        lp.close();
      }
      ADD_FAILURE() << "no failure in round " << round;
    } catch (const RunFailure& f) {
      EXPECT_STREQ(f.what(), "Device fault");
      EXPECT_NE(f.detail().find("No such file or directory"), std::string::npos) << f.detail();
    }
  }
}

TEST_F(SpoolerFixture, TheJobCarriesItsTitle) {
  fake_lp();
  {
    LpSpooler lp;
    lp.set_title("PAKSTAT.611");
    lp.write("page\r\n");
    lp.close();
  }
  EXPECT_EQ(slurp(dir / "args"), "-t\nPAKSTAT.611\n-o\ncpi=17\n");
}

// lpstat -d before any work: only a named default destination lets the run
// go on; otherwise its own words come with "Device fault".
TEST_F(SpoolerFixture, TheCheckAsksForTheDefaultDestination) {
  struct Case {
    const char* lpstat;  // the fake's body; null: none to ask
    const char* detail;  // null: ready
  };
  const Case cases[] = {
      {"echo 'system default destination: Office'\n", nullptr},
      {"echo 'no system default destination'\n", "no system default destination"},
      {"echo 'lpstat: error - LPDEST environment variable names nonexistent destination \"X\".' "
       ">&2\nexit 1\n",
       "lpstat: error - LPDEST environment variable names nonexistent destination \"X\"."},
      {"exit 3\n", "lpstat ended with status 3"},
      // Its answer is read in the C locale.
      {"if [ \"$LC_ALL\" = C ]; then echo 'system default destination: x'; else echo 'keine'; fi\n",
       nullptr},
      {nullptr, nullptr},
  };
  fake_lp();
  for (const Case& c : cases) {
    fs::remove(dir / "lpstat");
    if (c.lpstat) script("lpstat", c.lpstat);
    LpSpooler lp({"lp", "-o", "cpi=17"}, {(dir / "lpstat").string(), "-d"});
    try {
      lp.check_ready();
      EXPECT_EQ(c.detail, nullptr) << "no failure for " << c.lpstat;
    } catch (const RunFailure& f) {
      EXPECT_STREQ(f.what(), "Device fault");
      ASSERT_NE(c.detail, nullptr) << f.detail();
      EXPECT_TRUE(f.detail().ends_with(c.detail)) << f.detail();
    }
  }
}

TEST_F(SpoolerFixture, TheDefaultCheckIsLpstatOnThePath) {
  fake_lp();
  script("lpstat", "echo \"$@\" > '" + (dir / "query").string() +
                       "'\necho 'no system default destination'\n");
  LpSpooler lp;
  EXPECT_THROW(lp.check_ready(), RunFailure);
  EXPECT_EQ(slurp(dir / "query"), "-d\n");
}

}  // namespace
}  // namespace pakstat
