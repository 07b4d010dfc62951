// The built program, run as a scheduled job would run it: in a board's
// directory, answers from a file, the transcript on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_dir.h"

namespace {

class EndToEnd : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  // Runs the program with `input` as its standard input; gives its exit code.
  int run(const std::string& input) {
    put("input.txt", input);
    std::string cmd = "cd " + path() + " && TERM=dumb " + PAKSTAT_BINARY +
                      " < input.txt > transcript.txt 2> errors.txt";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

const char* const kLog =
    "261101 10001  cmd:R 1\n"
    "261101 1010A A1CONNECTED to QX1AA\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\n"
    "261201 0000A A1CONNECTED to QX2BB\n";

TEST_F(EndToEnd, AFirstRunAsksItsQuestionsThenAnalysesAndTrims) {
  put("LOG.BB", kLog);
  EXPECT_EQ(run("QX0BBS\n\nyes\nmaybe\nQX0BBS\n\ny\ny\n\n"), 0);
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
  std::string transcript = get("transcript.txt");
  for (const char* text : {"                               LOG FILE ANALYZER\n",
                           "                        Initialization file not found.\n",
                           "                          Callsign of BBS? QX0BBS\n",
                           " Name of BBS log file (default is LOG.BB)? LOG.BB\n",
                           "Suppress Printer Output? maybe\nWHAT?\n",
                           "                    Beginning Months Data Will Be Removed\n",
                           "                  RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT.611'\n",
                           "                      MODIFYING DATA FILES.  PLEASE WAIT.\n",
                           "                                     DONE.\n"})
    EXPECT_NE(transcript.find(text), std::string::npos) << text;
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
  EXPECT_EQ(transcript.find('\r'), std::string::npos);
  EXPECT_NE(get("PAKSTAT.611").find("For the Month of November 2026"), std::string::npos);
  EXPECT_EQ(get("LOG.BAK"), kLog);
  EXPECT_EQ(get("LOG.611"),
            "261101 10001  cmd:R 1\r\n261101 1010A A1CONNECTED to QX1AA\r\n"
            "261101 1020A A1DISCONNECTED fm QX1AA\r\n");
  EXPECT_EQ(get("LOG.BB"), "261201 0000A A1CONNECTED to QX2BB\r\n");
}

TEST_F(EndToEnd, AScheduledRunNeedsNoAnswersAndAFailureEndsWithStatus1) {
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  put("LOG.BB", kLog);
  EXPECT_EQ(run(""), 0);
  EXPECT_NE(get("transcript.txt").find("DONE."), std::string::npos);

  put("LOG.BB", "");
  EXPECT_EQ(run(""), 1);
  std::string transcript = get("transcript.txt");
  EXPECT_NE(transcript.find("Input past end of file\nHit any key to return to system\n"),
            std::string::npos)
      << transcript;
}

TEST_F(EndToEnd, AScheduledRunWithoutSettingsSaysWhereTheyAreGiven) {
  put("LOG.BB", kLog);
  EXPECT_EQ(run(""), 1);
  EXPECT_EQ(get("transcript.txt"),
            "                               LOG FILE ANALYZER\n"
            "\n"
            "                       VERSION 1.3 FOR QX0QX PBBS V2.8\n"
            "\n"
            "                        Initialization file not found.\n"
            "\n"
            "\n"
            "                          Callsign of BBS?\n"
            "Input past end of file\n"
            "Settings are asked for on a terminal: run pakstat by hand in this directory.\n"
            "Hit any key to return to system\n");
  EXPECT_FALSE(has("PAKSTAT.DAT"));
  EXPECT_EQ(get("LOG.BB"), kLog);
}

TEST_F(EndToEnd, ArgumentsAreHelpVersionOrAUsageError) {
  EXPECT_EQ(std::system((std::string(PAKSTAT_BINARY) + " --help > /dev/null").c_str()), 0);
  EXPECT_EQ(std::system((std::string(PAKSTAT_BINARY) + " --version > /dev/null").c_str()), 0);
  int status = std::system((std::string(PAKSTAT_BINARY) + " LOG.BB 2> /dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Runs a shell command; gives its exit code and what it wrote on standard error.
int shell(const std::string& cmd, std::string& errors) {
  std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                     "/pakstat-e2e-" + std::to_string(::getpid()) + ".err";
  int status = std::system((cmd + " 2> " + file).c_str());
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  errors = ss.str();
  std::remove(file.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EndToEnd, HelpAndVersionThatCannotBeWrittenFailWithAMessage) {
  const std::string bin = PAKSTAT_BINARY;
  for (const char* args : {" --help", " --version"}) {
    std::string errors;
    EXPECT_EQ(shell(bin + args + " > /dev/full", errors), 1) << args;
    EXPECT_EQ(errors, "pakstat: write error: No space left on device\n") << args;
  }
}

TEST_F(EndToEnd, TheFirstOfHelpVersionOrAWrongArgumentDecides) {
  const std::string bin = PAKSTAT_BINARY;
  std::string errors;
  EXPECT_EQ(shell(bin + " --help --version > " + file("out.txt"), errors), 0);
  EXPECT_EQ(get("out.txt").rfind("Usage: pakstat [OPTION]...\n", 0), 0u);
  EXPECT_EQ(shell(bin + " --version --help > " + file("out.txt"), errors), 0);
  EXPECT_EQ(get("out.txt"), std::string("pakstat ") + PAKSTAT_VERSION_TEXT + "\n");
  EXPECT_EQ(shell(bin + " --html --frobnicate --help > /dev/null", errors), 2);
  EXPECT_EQ(errors,
            "pakstat: unrecognised option '--frobnicate'\n"
            "Try 'pakstat --help' for more information.\n");
  EXPECT_EQ(shell(bin + " --log > /dev/null", errors), 2);
  EXPECT_EQ(errors,
            "pakstat: option '--log' needs a file name\n"
            "Try 'pakstat --help' for more information.\n");
}

TEST_F(EndToEnd, AnArchivedMonthIsAnalysedAgainWithoutTouchingSettingsOrLog) {
  const std::string dat = "QX0BBS\r\nLOG.BB\r\n-1 \r\n 0 \r\n";
  put("PAKSTAT.DAT", dat);
  put("LOG.BB", kLog);
  const std::string archive = "261001 1010A A1CONNECTED to QX1AA\r\n";
  put("LOG.610", archive);
  std::string errors;
  EXPECT_EQ(shell("cd " + path() + " && TERM=dumb " + PAKSTAT_BINARY +
                      " --log LOG.610 --keep --no-print --html < /dev/null > transcript.txt",
                  errors),
            0)
      << errors;
  EXPECT_EQ(get("PAKSTAT.DAT"), dat);
  EXPECT_EQ(get("LOG.BB"), kLog);
  EXPECT_EQ(get("LOG.610"), archive);
  EXPECT_FALSE(has("LOG.BAK"));
  for (const char* name : {"PAKSTAT.610", "PAKSTAT.610.json", "PAKSTAT.610.html", "PAKSTAT.html"})
    EXPECT_TRUE(has(name)) << name;
  EXPECT_NE(get("transcript.txt").find("Log File Name:     LOG.610"), std::string::npos);
  EXPECT_NE(get("PAKSTAT.610.json").find("\"version\": \"" PAKSTAT_VERSION_TEXT "\""),
            std::string::npos);
}

}  // namespace
