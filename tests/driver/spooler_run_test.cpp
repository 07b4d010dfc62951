// The built program printing through stand-in spooler commands first on
// PATH: a spooler with no destination ends the run before the log is read;
// one that fails at the end still leaves the whole report file, and the log
// is not trimmed after a failed print.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kLog =
    "261101 10001  cmd:R 1\r\n"
    "261101 1010A A1CONNECTED to QX1AA\r\n"
    "261101 1015A  cmd:X\r\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\r\n"
    "261201 0000A A1CONNECTED to QX2BB\r\n";

class SpoolerRun : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  void SetUp() override {
    fs::create_directory(file("bin"));
    // Printing on, and the month removed from the log after a whole run.
    put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n-1 \r\n 0 \r\n");
    put("LOG.BB", kLog);
  }
  void command(const std::string& name, const std::string& body) {
    put("bin/" + name, "#!/bin/sh\n" + body);
    fs::permissions(file("bin/" + name), fs::perms::owner_all);
  }
  // The stand-in lp keeps its arguments and the job, then does `then`.
  void lp(const std::string& then) {
    command("lp", "printf '%s\\n' \"$@\" > '" + file("lp.args") + "'\ncat > '" + file("lp.job") +
                      "'\n" + then);
  }
  // As cron runs it; gives the exit status.
  int run() {
    std::string cmd = "cd " + path() + " && PATH=" + file("bin") + ":\"$PATH\" " + PAKSTAT_BINARY +
                      " < /dev/null > transcript.txt 2> errors.txt";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Under the spooler's words: where printing was asked for, and how to go on.
const std::string kPrintingOn =
    "Printing is on in PAKSTAT.DAT: set a default printer, or run with --no-print.\n";

TEST_F(SpoolerRun, NoDestinationEndsTheRunBeforeTheLogIsRead) {
  command("lpstat", "echo 'no system default destination'\n");
  lp("echo 'request id is Office-1 (1 file(s))'\n");
  EXPECT_EQ(run(), 1);
  const std::string transcript = get("transcript.txt");
  EXPECT_NE(transcript.find("\nDevice fault\nno system default destination\n" + kPrintingOn +
                            "Hit any key to return to system\n"),
            std::string::npos)
      << transcript;
  // Nothing of the month was begun: no counter, no error list, no report.
  EXPECT_EQ(transcript.find("Reading line #"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("LOG FILE ERRORS"), std::string::npos) << transcript;
  EXPECT_FALSE(has("lp.job"));
  EXPECT_FALSE(has("PAKSTAT.611"));
  EXPECT_EQ(get("LOG.BB"), kLog);
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_EQ(get("errors.txt"), "");
}

TEST_F(SpoolerRun, ASpoolerFailingAtTheEndLeavesTheReportFileWholeAndTheLogUntrimmed) {
  command("lpstat", "echo 'system default destination: Office'\n");
  lp("echo 'lp: Error - Destination \"Office\" is not accepting jobs.' >&2\nexit 1\n");
  EXPECT_EQ(run(), 1);
  const std::string transcript = get("transcript.txt");
  const std::size_t written = transcript.find("RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.611'");
  const std::size_t fault = transcript.find(
      "\nDevice fault\nlp: Error - Destination \"Office\" is not accepting jobs.\n" + kPrintingOn +
      "Hit any key to return to system\n");
  ASSERT_NE(written, std::string::npos) << transcript;
  ASSERT_NE(fault, std::string::npos) << transcript;
  EXPECT_LT(written, fault);
  EXPECT_EQ(transcript.find("MODIFYING DATA FILES"), std::string::npos) << transcript;
  EXPECT_EQ(get("LOG.BB"), kLog);
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_FALSE(has("LOG.611"));
  const std::string failed_report = get("PAKSTAT.611");

  // The same month printed by a spooler that takes it: the same report
  // file, and the job named after it.
  lp("echo 'request id is Office-2 (1 file(s))'\n");
  EXPECT_EQ(run(), 0) << get("transcript.txt");
  EXPECT_EQ(get("PAKSTAT.611"), failed_report);
  EXPECT_NE(failed_report.find("Log File Analysis for QX0BBS"), std::string::npos);
  EXPECT_NE(get("lp.job").find("Log File Analysis for QX0BBS"), std::string::npos);
  EXPECT_EQ(get("lp.args"), "-t\nPAKSTAT.611\n-o\ncpi=17\n");
  EXPECT_EQ(get("LOG.BAK"), kLog);
}

}  // namespace
