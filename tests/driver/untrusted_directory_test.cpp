// The built program in a board's directory that the board's account, and so
// anyone who gets at it, can write: links, hard links and crafted files at
// the program's own names. Whatever is planted, nothing outside the
// directory changes and no line of the log is lost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace pakstat {
namespace {

namespace fs = std::filesystem;

const char* const kLog =
    "261101 10001  cmd:R 1\n"
    "261101 1010A A1CONNECTED to QX1AA\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\n"
    "261201 0000A A1CONNECTED to QX2BB\n";
const char* const kNovember =
    "261101 10001  cmd:R 1\r\n"
    "261101 1010A A1CONNECTED to QX1AA\r\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\r\n";
const char* const kDecember = "261201 0000A A1CONNECTED to QX2BB\r\n";

// What a directory holds: each name with its bytes, or where it links to.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[name] = bytes.str();
    } else {
      files[name] = "(not a file)";
    }
  }
  return files;
}

// The board in board/, a directory beside it with files the board's
// account must not reach through pakstat in other/.
class UntrustedBoard : public ::testing::Test, protected ScratchDir {
 protected:
  UntrustedBoard() {
    fs::create_directory(board());
    fs::create_directory(other());
    put("other/precious", "not the board's\n");
  }
  std::string board() const { return file("board"); }
  std::string other() const { return file("other"); }
  void settings(const std::string& log, bool remove = true) {
    put("board/PAKSTAT.DAT",
        "QX0BBS\r\n" + log + "\r\n" + (remove ? "-1 " : " 0 ") + "\r\n 1 \r\n");
  }
  void link(const std::string& target, const std::string& name) {
    fs::create_symlink(target, board() + "/" + name);
  }
  // Runs the program in the board's directory; gives its exit code.
  int run(const std::string& args = "", const std::string& input = "") {
    put("input.txt", input);
    const std::string cmd = "cd " + board() + " && TERM=dumb " + PAKSTAT_BINARY + " " + args +
                            " < ../input.txt > ../transcript.txt 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string transcript() const { return get("transcript.txt"); }
  bool shows(const std::string& text) const { return transcript().find(text) != std::string::npos; }
};

TEST_F(UntrustedBoard, LinksAtTheNamesWrittenAsideAreNeverWrittenThrough) {
  // A dialog run, so that the settings are written too.
  put("board/LOG.BB", kLog);
  const std::vector<std::string> aside = {"PAKSTAT.DAT$",      "PAKSTAT.611$",  "PAKSTAT.611.json$",
                                          "PAKSTAT.611.html$", "PAKSTAT.html$", "PAKSTAT.TRIM$"};
  for (const std::string& name : aside)
    link("../other/precious", name);
  link("../other/made", "PAKSTAT.611.json$2");  // a further name, dangling
  fs::create_hard_link(other() + "/precious", board() + "/PAKSTAT.611.html$2");
  const auto outside = snapshot(other());

  ASSERT_EQ(run("--html", "QX0BBS\n\ny\ny\n\n"), 0) << transcript();
  EXPECT_EQ(snapshot(other()), outside);
  EXPECT_EQ(fs::hard_link_count(other() + "/precious"), 1u);  // the hard link went
  for (const char* placed :
       {"PAKSTAT.DAT", "PAKSTAT.611", "PAKSTAT.611.json", "PAKSTAT.611.html", "PAKSTAT.html"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(board() + "/" + placed))) << placed;
  // The links are left as they were: only regular files are deleted.
  for (const std::string& name : aside)
    EXPECT_TRUE(fs::is_symlink(board() + "/" + name)) << name;
  EXPECT_EQ(get("board/LOG.611"), kNovember);
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
}

TEST_F(UntrustedBoard, ALinkAtAWorkFileStopsTheRunAndTheNextOneFinishes) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c :
       {Case{"PAKSTAT.LOCK", "Not a regular file"}, Case{"PAKSTAT.NEWLOG", "Not a regular file"},
        Case{"LOG.611", "Not a regular file"}, Case{"LOG.BAK", "Not a regular file"}}) {
    clear();
    fs::create_directory(board());
    fs::create_directory(other());
    put("other/precious", "not the board's\n");
    settings("LOG.BB");
    put("board/LOG.BB", kLog);
    link("../other/precious", c.name);
    const auto outside = snapshot(other());
    const auto inside = snapshot(board());
    EXPECT_EQ(run(), 1) << c.name;
    EXPECT_TRUE(shows(c.message)) << c.name << transcript();
    EXPECT_EQ(snapshot(other()), outside) << c.name;
    auto after = snapshot(board());
    after.erase("PAKSTAT.611");  // the report is written before trimming
    after.erase("PAKSTAT.LOCK");
    auto before = inside;
    before.erase("PAKSTAT.LOCK");
    EXPECT_EQ(after, before) << c.name;

    fs::remove(board() + "/" + c.name);
    EXPECT_EQ(run(), 0) << c.name << transcript();
    EXPECT_EQ(get("board/LOG.611"), kNovember) << c.name;
    EXPECT_EQ(get("board/LOG.BB"), kDecember) << c.name;
  }
}

TEST_F(UntrustedBoard, AHardLinkAtAFileToBeChangedIsRefused) {
  settings("LOG.BB");
  put("other/log", kLog);
  for (const char* name : {"PAKSTAT.LOCK", "LOG.BB"}) {
    put("board/LOG.BB", kLog);
    fs::remove(board() + "/LOG.BB");
    fs::create_hard_link(other() + (name == std::string("LOG.BB") ? "/log" : "/precious"),
                         board() + "/" + name);
    if (name != std::string("LOG.BB")) put("board/LOG.BB", kLog);
    const auto outside = snapshot(other());
    EXPECT_EQ(run(), 1) << name;
    EXPECT_TRUE(shows("File has other names")) << name << transcript();
    EXPECT_EQ(snapshot(other()), outside) << name;
    EXPECT_FALSE(fs::exists(board() + "/LOG.BAK")) << name;
    fs::remove(board() + "/" + name);
  }
}

TEST_F(UntrustedBoard, TheSettingsNameOnlyALogOfTheBoardsDirectory) {
  put("other/log", kLog);
  const char* const own = " IS A FILE OF PAKSTAT'S OWN, NOT THE BOARD'S LOG.";
  struct Case {
    std::string log;
    std::string message;
  };
  const Case cases[] = {
      {"/etc/passwd", "THE LOG IS IN THIS DIRECTORY: ITS NAME HOLDS NO '/'."},
      {"../other/log", "THE LOG IS IN THIS DIRECTORY: ITS NAME HOLDS NO '/'."},
      {"\"\"", "NO LOG FILE NAME IS GIVEN."},
      {"..", ".. IS A DIRECTORY, NOT A LOG FILE."},
      {"LOG.BAK", std::string("LOG.BAK") + own},
      {"PAKSTAT.DAT", std::string("PAKSTAT.DAT") + own},
      {"PAKSTAT.NEWLOG", std::string("PAKSTAT.NEWLOG") + own},
      {"PAKSTAT.TRIM", std::string("PAKSTAT.TRIM") + own},
      {"PAKSTAT.LOCK", std::string("PAKSTAT.LOCK") + own},
      {"PAKSTAT.BOARDLOG2", std::string("PAKSTAT.BOARDLOG2") + own},
      {"PAKSTAT.611", std::string("PAKSTAT.611") + own},
      {"LOG.609", std::string("LOG.609") + own},
      {"LOG.609_.1", std::string("LOG.609_.1") + own},
      {"LOG.BB$", std::string("LOG.BB$") + own},
  };
  for (const Case& c : cases) {
    fs::remove_all(board());
    fs::create_directory(board());
    settings(c.log);
    for (const char* name : {"LOG.BAK", "PAKSTAT.NEWLOG", "PAKSTAT.611", "LOG.609", "LOG.BB$"})
      put(std::string("board/") + name, kLog);
    const auto inside = snapshot(board());
    const auto outside = snapshot(other());
    EXPECT_EQ(run(), 1) << c.log;
    EXPECT_TRUE(shows("Reading PAKSTAT.DAT:\n" + c.message +
                      "\nDelete PAKSTAT.DAT and run pakstat again to answer its questions anew.\n"))
        << c.log << transcript();
    auto after = snapshot(board());
    after.erase("PAKSTAT.LOCK");
    EXPECT_EQ(after, inside) << c.log;
    EXPECT_EQ(snapshot(other()), outside) << c.log;
  }
}

TEST_F(UntrustedBoard, ALogNameTypedThatIsNotTheBoardsIsAskedForAgain) {
  put("board/LOG.BB", kLog);
  // The answer "maybe" clears the screen, which puts its rows in the transcript.
  ASSERT_EQ(run("", "QX0BBS\n../other/log\nLOG.BAK\n\ny\nmaybe\nQX0BBS\n\ny\ny\n\n"), 0)
      << transcript();
  EXPECT_TRUE(
      shows(" Name of BBS log file (default is LOG.BB)? ../other/log\n"
            " THE LOG IS IN THIS DIRECTORY: ITS NAME HOLDS NO '/'.\n"
            "\n"
            " Name of BBS log file (default is LOG.BB)? LOG.BAK\n"
            " LOG.BAK IS A FILE OF PAKSTAT'S OWN, NOT THE BOARD'S LOG.\n"
            "\n"
            " Name of BBS log file (default is LOG.BB)? LOG.BB\n"))
      << transcript();
  EXPECT_EQ(get("board/PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n-1 \r\n 1 \r\n");
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
}

TEST_F(UntrustedBoard, ALogNamedOnTheCommandLineIsTrimmedOnlyWhenItIsTheSettingsLog) {
  for (const char* log : {"LOG.611", "LOG.BAK", "../other/log"}) {
    fs::remove_all(board());
    fs::create_directory(board());
    settings("LOG.BB");
    put("board/LOG.BB", kDecember);
    put("board/LOG.611", kLog);
    put("board/LOG.BAK", kLog);
    put("other/log", kLog);
    const auto outside = snapshot(other());
    EXPECT_EQ(run(std::string("--log ") + log), 0) << log << transcript();
    EXPECT_TRUE(shows("Beginning Months Data Will Not Be Removed")) << log;
    EXPECT_FALSE(shows("MODIFYING DATA FILES")) << log;
    for (const char* name : {"LOG.611", "LOG.BAK"})
      EXPECT_EQ(get(std::string("board/") + name), kLog) << log;
    EXPECT_EQ(get("board/LOG.BB"), kDecember) << log;
    EXPECT_FALSE(fs::exists(board() + "/LOG.611_")) << log;
    EXPECT_EQ(snapshot(other()), outside) << log;
  }
  // The settings' log named again is trimmed as ever.
  put("board/LOG.BB", kLog);
  fs::remove(board() + "/LOG.611");
  EXPECT_EQ(run("--log LOG.BB"), 0) << transcript();
  EXPECT_TRUE(shows("Beginning Months Data Will Be Removed"));
  EXPECT_EQ(get("board/LOG.611"), kNovember);
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
}

}  // namespace
}  // namespace pakstat
