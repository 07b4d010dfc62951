// The built program, run as a scheduled job would run it: in a board's
// directory, answers from a file, the transcript on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

// The program finds its settings, log and answers in the scratch directory. Some tests run it
// several times there, so the files one run leaves are the input of the next.
class EndToEnd : public ::testing::Test, protected pakstat::ScratchDir {
 protected:
  // Runs the program with `input` as its standard input; gives its exit code.
  int run(const std::string& input) {
    put("input.txt", input);
    // The cd comes first, so the redirections and the program's own files land in the board's
    // directory.
    std::string cmd = "cd " + path() + " && TERM=dumb " + PAKSTAT_BINARY +
                      " < input.txt > transcript.txt 2> errors.txt";
    int status = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code; -1 stands for a command that did not exit
    // normally, and no test expects it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Three lines of November 2026 and one of December, so a trimming has something to move and
// something to leave. Reports and archives are named from characters two to four of the first
// line: 261101 gives 611. The lines end in a bare LF, while the program writes CR LF.
const char* const kLog =
    "261101 10001  cmd:R 1\n"
    "261101 1010A A1CONNECTED to QX1AA\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\n"
    "261201 0000A A1CONNECTED to QX2BB\n";

TEST_F(EndToEnd, AFirstRunAsksItsQuestionsThenAnalysesAndTrims) {
  put("LOG.BB", kLog);
  // The first round breaks off at "maybe", which is no answer to the printer question, so the
  // input gives callsign, log, removal and printer once more. An empty line for the log takes the
  // default, LOG.BB.
  EXPECT_EQ(run("QX0BBS\n\nyes\nmaybe\nQX0BBS\n\ny\ny\n\n"), 0);
  // The -1 stands for removing the month's lines, the 1 for no printer output.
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
  // The backup is the log byte for byte, with its LF ends; the archive and the remaining log are
  // written anew with CR LF.
  EXPECT_EQ(get("LOG.BAK"), kLog);
  EXPECT_EQ(get("LOG.611"),
            "261101 10001  cmd:R 1\r\n261101 1010A A1CONNECTED to QX1AA\r\n"
            "261101 1020A A1DISCONNECTED fm QX1AA\r\n");
  EXPECT_EQ(get("LOG.BB"), "261201 0000A A1CONNECTED to QX2BB\r\n");
}

TEST_F(EndToEnd, AScheduledRunNeedsNoAnswersAndAFailureEndsWithStatus1) {
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  put("LOG.BB", kLog);
  // Standard input is empty, so a question would meet its end and fail the run; status 0 shows
  // that none was asked.
  EXPECT_EQ(run(""), 0);
  EXPECT_NE(get("transcript.txt").find("DONE."), std::string::npos);

  put("LOG.BB", "");
  EXPECT_EQ(run(""), 1);
  std::string transcript = get("transcript.txt");
  EXPECT_NE(transcript.find("Reading LOG.BB:\nInput past end of file\n"
                            "LOG.BB is empty: there is nothing to analyse.\n"
                            "Hit any key to return to system\n"),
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
  // A dialog that breaks off leaves no settings behind, so the next run asks again instead of
  // reading half of the answers.
  EXPECT_FALSE(has("PAKSTAT.DAT"));
  EXPECT_EQ(get("LOG.BB"), kLog);
}

// Trimmed in the middle of the month, then at its end: both reports are
// there, each under its own name, and the archive holds the whole month.
TEST_F(EndToEnd, AMidMonthTrimmingSaysSoAndTheMonthEndRunKeepsBothPartsOfTheMonth) {
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
  const std::string first_part =
      "261201 10001  cmd:R 1\r\n261210 1010A A1CONNECTED to QX1AA\r\n"
      "261210 1020A A1DISCONNECTED fm QX1AA\r\n";
  put("LOG.BB", first_part);
  EXPECT_EQ(run(""), 0);
  std::string transcript = get("transcript.txt");
  const std::size_t said =
      transcript.find("\n\nNO LINE OF THE NEXT MONTH YET: ALL OF LOG.BB GOES TO LOG.612.\n\n");
  EXPECT_NE(said, std::string::npos) << transcript;
  // The notice has to come before the step that changes the files, not after the log is gone.
  EXPECT_LT(said, transcript.find("MODIFYING DATA FILES.  PLEASE WAIT.")) << transcript;
  // No line belongs to a later month, so nothing remains for the log, and the file is removed
  // rather than left empty.
  EXPECT_FALSE(has("LOG.BB"));
  EXPECT_EQ(get("LOG.612"), first_part);
  const std::string first_report = get("PAKSTAT.612");
  EXPECT_NE(first_report.find("From 261201 1000 to 261210 1020"), std::string::npos);

  // The board writes on into the next month; the month-end run.
  const std::string second_part =
      "261220 0900A A1CONNECTED to QX2BB\r\n261220 0930A A1DISCONNECTED fm QX2BB\r\n";
  const std::string january = "270101 0000A A1CONNECTED to QX3CC\r\n";
  put("LOG.BB", second_part + january);
  EXPECT_EQ(run(""), 0);
  transcript = get("transcript.txt");
  // The old report begins at 261201 1000 and the new one at 261220 0900, so they cover different
  // parts of the month: the old one gets the name PAKSTAT.612.1 and the new one takes its place.
  EXPECT_NE(transcript.find("\nPAKSTAT.612 BEGINS AT 261201 1000.  KEPT AS PAKSTAT.612.1.\n"),
            std::string::npos)
      << transcript;
  EXPECT_EQ(transcript.find("NO LINE OF THE NEXT MONTH"), std::string::npos) << transcript;
  EXPECT_EQ(get("PAKSTAT.612.1"), first_report);
  EXPECT_NE(get("PAKSTAT.612").find("From 261220 0900 to 261220 0930"), std::string::npos);
  // The archive grows by the second part; replacing it would lose the lines of 1 to 10 December,
  // which are no longer in the log.
  EXPECT_EQ(get("LOG.612"), first_part + second_part);
  EXPECT_EQ(get("LOG.BB"), january);

  // The same month from the same first line, run again, replaces its report.
  put("LOG.BB", second_part);
  // With 0 in the third line the log is not trimmed, and only the report is at stake. It begins at
  // 261220 0900 like the one already there, so it overwrites that one and no second copy is
  // numbered.
  put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(get("transcript.txt").find("KEPT AS"), std::string::npos) << get("transcript.txt");
  EXPECT_FALSE(has("PAKSTAT.612.2"));
}

// A first line that is a banner, a run of CRs or blanks and punctuation
// names no file with a byte a shell or a glob would trip over.
TEST_F(EndToEnd, NamesFromTheFirstLineTakeOnlyLettersAndDigits) {
  struct Case {
    std::string first_line;
    std::string suffix;
  };
  // Of characters two to four, each that is no letter or digit becomes an underscore: two
  // asterisks and a blank give three, and byte E9 before 11 gives _11. That literal is split in
  // two because the hex escape would otherwise take in the digits after it.
  const std::vector<Case> cases = {
      {"*** QX0BBS LOG ***", "___"},
      {"\r\r\r\r\r", "___"},
      {"2\t/ 01 1000", "___"},
      {"2\xe9" "1101 1000", "_11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    // Three cases share the suffix of three underscores, so files left by one could pass for the
    // results of the next.
    clear();
    put("PAKSTAT.DAT", "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
    const std::string log = c.first_line + "\r\n261101 1010A A1CONNECTED to QX1AA\r\n";
    put("LOG.BB", log);
    EXPECT_EQ(run(""), 0);
    const std::string transcript = get("transcript.txt");
    EXPECT_NE(transcript.find("RESULTS NOW BEING WRITTEN TO FILE 'PAKSTAT." + c.suffix + "'\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(get("PAKSTAT." + c.suffix).find("Log File Analysis for QX0BBS"), std::string::npos);
    // The whole log is archived, its odd first line included: a line without a date is not
    // dropped.
    EXPECT_EQ(get("LOG." + c.suffix), log);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path())) {
      const std::string name = entry.path().filename().string();
      ++files;
      EXPECT_EQ(name.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._"),
                std::string::npos)
          << name;
    }
    // The three files of the test's own redirections and the settings make four, so a higher count
    // shows that the loop also saw files beyond these.
    EXPECT_GT(files, 4);
  }
}

TEST_F(EndToEnd, AScheduledRunWithoutItsLogNamesTheLogAndATypedOneAsksAgain) {
  // These settings are complete but name a log that is not there, so the run turns to the dialog,
  // where the empty input ends it with status 1.
  put("PAKSTAT.DAT", "QX0BBS\r\nBOARD.LOG\r\n 0 \r\n 1 \r\n");
  EXPECT_EQ(run(""), 1);
  std::string transcript = get("transcript.txt");
  EXPECT_NE(transcript.find("LOG FILE NOT FOUND.  START AGAIN.\n"), std::string::npos)
      << transcript;
  EXPECT_TRUE(
      transcript.ends_with("Callsign of BBS?\n"
                           "Input past end of file\n"
                           "BOARD.LOG, named in PAKSTAT.DAT, is not in this directory.\n"
                           "Hit any key to return to system\n"))
      << transcript;

  // Answered, the dialog takes a log that is there.
  put("LOG.BB", kLog);
  // PAKSTAT.DAT still names BOARD.LOG, so the dialog opens again. It takes n for removal and y for
  // suppressing the printer, saved below as 0 and 1 with the new log name.
  EXPECT_EQ(run("QX0BBS\nLOG.BB\nn\ny\n\n"), 0);
  EXPECT_NE(get("transcript.txt").find("DONE."), std::string::npos) << get("transcript.txt");
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
}

TEST_F(EndToEnd, ArgumentsAreHelpVersionOrAUsageError) {
  EXPECT_EQ(std::system((std::string(PAKSTAT_BINARY) + " --help > /dev/null").c_str()), 0);
  EXPECT_EQ(std::system((std::string(PAKSTAT_BINARY) + " --version > /dev/null").c_str()), 0);
  int status = std::system((std::string(PAKSTAT_BINARY) + " LOG.BB 2> /dev/null").c_str());
  // Status 2 sets a wrong command line apart from a run that failed, which gives 1.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Runs a shell command; gives its exit code and what it wrote on standard error.
int shell(const std::string& cmd, std::string& errors) {
  // The process id keeps test programs that run side by side from sharing this file.
  std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                     "/pakstat-e2e-" + std::to_string(::getpid()) + ".err";
  // The redirection is appended last, so in a chain joined by && it catches only the errors of the
  // last command.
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
    // /dev/full can be opened like a file but fails each write with ENOSPC. Buffered output may
    // meet that only when it is flushed, so success can be reported only after the flush has been
    // checked.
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
  EXPECT_EQ(shell(bin + " -V > " + file("out.txt"), errors), 0);
  EXPECT_EQ(get("out.txt"), std::string("pakstat ") + PAKSTAT_VERSION_TEXT + "\n");
  EXPECT_EQ(shell(bin + " -h > " + file("out.txt"), errors), 0);
  EXPECT_EQ(get("out.txt").rfind("Usage: pakstat [OPTION]...\n", 0), 0u);
  EXPECT_NE(get("out.txt").find("  -h, --help     show this help\n"), std::string::npos);
  // --html does not end the reading of arguments, but the unknown option does: it comes before
  // --help and so decides, with status 2.
  EXPECT_EQ(shell(bin + " --html --frobnicate --help > /dev/null", errors), 2);
  EXPECT_EQ(errors,
            "pakstat: unrecognised option '--frobnicate'\n"
            "Try 'pakstat --help' for more information.\n");
  // --log is the last argument here, so no word is left to be its file name.
  EXPECT_EQ(shell(bin + " --log > /dev/null", errors), 2);
  EXPECT_EQ(errors,
            "pakstat: option '--log' needs a file name\n"
            "Try 'pakstat --help' for more information.\n");
}

TEST_F(EndToEnd, AnArchivedMonthIsAnalysedAgainWithoutTouchingSettingsOrLog) {
  // These settings ask for trimming and printing, the opposite of --keep and --no-print below, so
  // the options have to win for this run without being saved.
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
  // The names come from the archive's first line, 261001, and not from the log in the settings,
  // which would give 611.
  for (const char* name : {"PAKSTAT.610", "PAKSTAT.610.json", "PAKSTAT.610.html", "PAKSTAT.html"})
    EXPECT_TRUE(has(name)) << name;
  EXPECT_NE(get("transcript.txt").find("Log File Name:     LOG.610"), std::string::npos);
  // The macro has to be a string literal, since it is joined to the literals beside it.
  EXPECT_NE(get("PAKSTAT.610.json").find("\"version\": \"" PAKSTAT_VERSION_TEXT "\""),
            std::string::npos);
}

}  // namespace
