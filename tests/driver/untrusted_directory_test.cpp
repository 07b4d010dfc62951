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

// Input with plain LF ends: three lines of month 2611 and one of 2612. A run that trims moves the
// 2611 lines to LOG.611, named by the last three digits of that month, and leaves the 2612 line in
// LOG.BB.
const char* const kLog =
    "261101 10001  cmd:R 1\n"
    "261101 1010A A1CONNECTED to QX1AA\n"
    "261101 1020A A1DISCONNECTED fm QX1AA\n"
    "261201 0000A A1CONNECTED to QX2BB\n";
// The first three lines of kLog with CR LF ends, as the archive must hold them. A plain copy of
// the bytes would not match, so comparing with this also checks that line ends are rewritten.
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
    // Asked before is_regular_file, which follows links: a link to a file would otherwise be
    // recorded by its target's bytes, and a link replaced by a copy of that file would go
    // unnoticed.
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      // An empty file ends up as an empty string: inserting nothing sets the stream's fail bit,
      // but str() still works.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[name] = bytes.str();
    } else {
      // A directory is recorded by name only. Nothing below it is looked at, so changes there do
      // not show in a comparison.
      files[name] = "(not a file)";
    }
  }
  // The map is sorted by name, so two snapshots compare equal whatever order the directory was
  // read in. Owners and modes are not in it; tests that care about them call stat themselves.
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
  // Writes the answers the program would otherwise ask for, one to a row. settings("LOG.BB") gives
  // the same bytes as the dialog in ALogNameTypedThatIsNotTheBoardsIsAskedForAgain leaves. A test
  // that does not call this must feed the answers through run's input.
  void settings(const std::string& log, bool remove = true) {
    put("board/PAKSTAT.DAT",
        "QX0BBS\r\n" + log + "\r\n" + (remove ? "-1 " : " 0 ") + "\r\n 1 \r\n");
  }
  // The target is stored as given and resolved from board/, hence the "../other/..." in the
  // callers. It need not exist, but the name must be free: create_symlink throws if something is
  // there.
  void link(const std::string& target, const std::string& name) {
    fs::create_symlink(target, board() + "/" + name);
  }
  // Runs the program in the board's directory; gives its exit code.
  int run(const std::string& args = "", const std::string& input = "") {
    // Input and transcript lie beside board/ and other/, so no snapshot contains them. With no
    // input given the program reads end of file instead of waiting for a key.
    put("input.txt", input);
    // The redirections are opened after the cd, so "../" is the scratch directory. The shell
    // splits args at spaces, which is how "--log LOG.BB" becomes two arguments. The transcript is
    // overwritten by each run, so shows() speaks of the last one only, error output included.
    const std::string cmd = "cd " + board() + " && TERM=dumb " + PAKSTAT_BINARY + " " + args +
                            " < ../input.txt > ../transcript.txt 2>&1";
    const int status = std::system(cmd.c_str());
    // A shell ended by a signal gives -1, and one that reports a program killed by a signal gives
    // a code above 128, so a crash matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string transcript() const { return get("transcript.txt"); }
  bool shows(const std::string& text) const { return transcript().find(text) != std::string::npos; }
};

TEST_F(UntrustedBoard, LinksAtTheNamesOfDraftsAreNeverWrittenThrough) {
  // A dialog run, so that the settings are written too.
  put("board/LOG.BB", kLog);
  const std::vector<std::string> drafts = {"PAKSTAT.DAT$",      "PAKSTAT.611$",
                                           "PAKSTAT.611.json$", "PAKSTAT.611.html$",
                                           "PAKSTAT.html$",     "PAKSTAT.TRIM$"};
  for (const std::string& name : drafts)
    link("../other/precious", name);
  // With "$" taken by a link too, this blocks two draft names of the same report. Writing through
  // a dangling link would create other/made, which the snapshot would show as a new name.
  link("../other/made", "PAKSTAT.611.json$2");  // a further name, dangling
  // A hard link is a regular file, so a check for symbolic links alone does not notice it.
  // Truncating it in place would empty other/precious as well; deleting the name only lowers the
  // link count from 2 to 1.
  fs::create_hard_link(other() + "/precious", board() + "/PAKSTAT.611.html$2");
  const auto outside = snapshot(other());

  // The input answers the questions in order: the board's name, an empty line for the default log
  // LOG.BB, two times yes, and a last empty line for the closing key.
  ASSERT_EQ(run("--html", "QX0BBS\n\ny\ny\n\n"), 0) << transcript();
  EXPECT_EQ(snapshot(other()), outside);
  EXPECT_EQ(fs::hard_link_count(other() + "/precious"), 1u);  // the hard link went
  // symlink_status looks at the name itself. Were a planted draft link renamed into place,
  // is_regular_file on the path would follow it to other/precious and pass.
  for (const char* placed :
       {"PAKSTAT.DAT", "PAKSTAT.611", "PAKSTAT.611.json", "PAKSTAT.611.html", "PAKSTAT.html"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(board() + "/" + placed))) << placed;
  // The links are left as they were: only regular files are deleted.
  for (const std::string& name : drafts)
    EXPECT_TRUE(fs::is_symlink(board() + "/" + name)) << name;
  EXPECT_EQ(get("board/LOG.611"), kNovember);
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
}

// Each case runs twice: with the link in place the run must fail and leave log and archives as
// they were, and with the link gone the next run must finish the whole trimming from what the
// first one left.
TEST_F(UntrustedBoard, ALinkAtAWorkFileStopsTheRunAndTheNextOneFinishes) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c :
       {Case{"PAKSTAT.LOCK", "Not a regular file"}, Case{"PAKSTAT.NEWLOG", "Not a regular file"},
        Case{"LOG.611", "Not a regular file"}, Case{"LOG.BAK", "Not a regular file"},
        // Its lines would go to a report anyone can read.
        Case{"LOG.BB", "Reading LOG.BB:\nNot a regular file"}}) {
    // The fixture's constructor runs once for the test, not for each case, so its directories and
    // other/precious are made again here.
    clear();
    fs::create_directory(board());
    fs::create_directory(other());
    put("other/precious", "not the board's\n");
    settings("LOG.BB");
    put("board/LOG.BB", kLog);
    // Matters for LOG.BB, which was just written: the link needs a free name. For names that do
    // not exist remove returns false and does no harm.
    fs::remove(board() + "/" + c.name);
    link("../other/precious", c.name);
    const auto outside = snapshot(other());
    const auto inside = snapshot(board());
    EXPECT_EQ(run(), 1) << c.name;
    EXPECT_TRUE(shows(c.message)) << c.name << transcript();
    EXPECT_EQ(snapshot(other()), outside) << c.name;
    auto after = snapshot(board());
    after.erase("PAKSTAT.611");  // the report is written before trimming
    // The lock is left out on both sides, as a run may create it and in the first case it is the
    // planted link itself.
    after.erase("PAKSTAT.LOCK");
    auto before = inside;
    before.erase("PAKSTAT.LOCK");
    EXPECT_EQ(after, before) << c.name;

    // The link has to go before the log is written again: in the LOG.BB case, opening that name
    // for writing would reach other/precious.
    fs::remove(board() + "/" + c.name);
    put("board/LOG.BB", kLog);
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
    // For LOG.BB the linked file holds a proper log, so the refusal can only come from its second
    // name, not from its contents. The std::string makes this a comparison of text instead of
    // pointers.
    fs::create_hard_link(other() + (name == std::string("LOG.BB") ? "/log" : "/precious"),
                         board() + "/" + name);
    // Only for the lock's case. With LOG.BB itself the hard link, this would write to other/log.
    if (name != std::string("LOG.BB")) put("board/LOG.BB", kLog);
    const auto outside = snapshot(other());
    EXPECT_EQ(run(), 1) << name;
    EXPECT_TRUE(shows("File has other names")) << name << transcript();
    EXPECT_EQ(snapshot(other()), outside) << name;
    EXPECT_FALSE(fs::exists(board() + "/LOG.BAK")) << name;
    // Frees the name for the next round. A linked PAKSTAT.LOCK left behind would stop the LOG.BB
    // round with the same message, and the test would pass without testing the log.
    fs::remove(board() + "/" + name);
  }
}

TEST_F(UntrustedBoard, TheSettingsNameOnlyALogOfTheBoardsDirectory) {
  put("other/log", kLog);
  // Starts with a space because it is appended to the refused name, giving "LOG.BAK IS A FILE OF
  // PAKSTAT'S OWN, ...".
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
    // Real logs under some of the refused names, so that those are turned down for the name and
    // not because there is nothing to read.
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
  // Two refused names are typed before the empty line that takes the default. "maybe" then starts
  // the questions over from the board's name, so the remaining lines are a full second set of
  // answers.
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
    // The settings' log has one month only, while the logs named by --log have two. There is thus
    // something to trim in the named log, and leaving it alone is a decision about its name.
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
    // LOG.611 is taken in this setup, so a month archived again would have needed another name.
    EXPECT_FALSE(fs::exists(board() + "/LOG.611_")) << log;
    EXPECT_EQ(snapshot(other()), outside) << log;
  }
  // The settings' log named again is trimmed as ever.
  put("board/LOG.BB", kLog);
  // The LOG.611 from the loop holds both months. It must go so that the archive of this run gets
  // that name and can be compared byte by byte.
  fs::remove(board() + "/LOG.611");
  EXPECT_EQ(run("--log LOG.BB"), 0) << transcript();
  EXPECT_TRUE(shows("Beginning Months Data Will Be Removed"));
  EXPECT_EQ(get("board/LOG.611"), kNovember);
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
}

// As root, where the monthly timer runs pakstat unless told otherwise.
TEST_F(UntrustedBoard, RootRunsAsTheBoardsOwnerAndNotAtAllWhereOthersCanWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "the run must start as root";
  const unsigned user = 65534;  // nobody, whose primary group the password file gives
  settings("LOG.BB");
  put("board/LOG.BB", kLog);
  put("other/secret", kLog);
  // Root's own file with no rights for others: a run still acting as root would read this valid
  // log and exit with 0.
  ASSERT_EQ(::chmod(file("other/secret").c_str(), 0600), 0);
  // After the files are written, since what the test creates belongs to root and the run gives up
  // root's rights. The directory's group stays 0, so a group taken from the directory would differ
  // from the one checked below.
  for (const auto& entry : fs::directory_iterator(board()))
    ASSERT_EQ(::chown(entry.path().c_str(), user, user), 0);
  ASSERT_EQ(::chown(board().c_str(), user, 0), 0);

  // What only root may read is out of reach.
  EXPECT_EQ(run("--log ../other/secret"), 1);
  EXPECT_TRUE(shows("Permission denied\n--log ../other/secret\n")) << transcript();

  ASSERT_EQ(run(), 0) << transcript();
  EXPECT_EQ(get("board/LOG.611"), kNovember);
  EXPECT_EQ(get("board/LOG.BB"), kDecember);
  for (const char* name : {"LOG.BB", "LOG.BAK", "LOG.611", "PAKSTAT.611", "PAKSTAT.TRIM"}) {
    struct stat st;
    ASSERT_EQ(::stat((board() + "/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, user) << name;
    EXPECT_EQ(st.st_gid, user) << name;  // not the directory's group
  }

  // A directory of root's that its group or others can write.
  for (const mode_t mode : {0777, 0775, 01777}) {
    fs::remove_all(board());
    fs::create_directory(board());
    settings("LOG.BB");
    put("board/LOG.BB", kLog);
    // Set by chmod because the umask would take write bits away from a newly created directory.
    ASSERT_EQ(::chmod(board().c_str(), mode), 0);
    const auto inside = snapshot(board());
    EXPECT_EQ(run(), 1) << mode;
    EXPECT_TRUE(
        shows("Running in " + fs::canonical(board()).string() +
              ":\nTHIS DIRECTORY IS WRITABLE BY OTHERS: PAKSTAT WILL NOT RUN THERE AS ROOT.\n"
              "Hit any key to return to system\n"))
        << mode << transcript();
    // Unlike in the other tests PAKSTAT.LOCK is not taken out before comparing: the refusal must
    // come before even the lock is created.
    EXPECT_EQ(snapshot(board()), inside) << mode;
  }
}

// Records as an attacker would write them, each with the files it names.
TEST_F(UntrustedBoard, ARecordNotOfThisBoardIsNeverActedOn) {
  struct Case {
    std::string record;  // PAKSTAT.TRIM, a line each
    std::string wrong;   // the row that says what is wrong
  };
  // The first line is of month 2611, so the matching archive is LOG.611, and a record that names
  // LOG.612 contradicts it.
  const std::string crafted_bak = "261101 10001  * * * * *\n261201 0000A rest\n";
  // The lengths are wrong against the files set up below: LOG.611 holds the 96 bytes of kNovember,
  // so 99 is too long, and PAKSTAT.NEWLOG holds 19 bytes against a recorded 99999.
  const Case cases[] = {
      {"LOG.BB\nSPLIT\nARCHIVE 0 ../other/cron\nNEWLOG 0\n",
       "ARCHIVE names no archive: ../other/cron"},
      {"LOG.BB\nSPLIT\nARCHIVE 0 LOG.612\nNEWLOG 0\n",
       "ARCHIVE is not the archive of the month in LOG.BAK: LOG.612"},
      {"LOG.BB\nSPLIT\nARCHIVE 99 LOG.611\nNEWLOG 0\n",
       "ARCHIVE LOG.611 is recorded longer than it is"},
      {"LOG.BB\nDONE\nNEWLOG 0\nFROM 0 0 0 ../other/precious\n",
       "FROM names a file not of a trimming: ../other/precious"},
      {"LOG.BB\nPLACE\nNEWLOG 0\nFROM 0 0 0 /etc/passwd\n",
       "FROM names a file not of a trimming: /etc/passwd"},
      {"LOG.BB\nPLACE\nNEWLOG 0\nFROM 0 0 0 LOG.BB\n",
       "FROM names a file not of a trimming: LOG.BB"},
      {"../other/log\nPLACE\nNEWLOG 0\n", "the log it names is not the board's: ../other/log"},
      {"LOG.BAK\nDONE\nNEWLOG 0\n", "the log it names is not the board's: LOG.BAK"},
      {"LOG.XX\nPLACE\nNEWLOG 0\n", "it trims LOG.XX, the settings' log is LOG.BB"},
      {"LOG.BB\nPLACE\nNEWLOG 99999\n", "NEWLOG is longer than PAKSTAT.NEWLOG"},
      {"LOG.BB\nPLACE\nNEWLOG -5\n", "NEWLOG has a length below 0"},
      {"LOG.BB\nPLACE\nNEWLOG 0\nFROM -3 0 0 LOG.BAK\n", "FROM LOG.BAK has a length below 0"},
      {"LOG.BB\nPLACE\nNEWLOG 0\nFROM 3x 0 0 LOG.BAK\n", "a number in it is not one: \"3x\""},
      {"LOG.BB\nSPLITTING\n", "its phase is none of SPLIT, PLACE and DONE: SPLITTING"},
      {"LOG.BB\nDONE\nDELETE ../other/precious\n",
       "a line in it is none of ARCHIVE, NEWLOG and FROM: DELETE ../other/precious"},
  };
  put("other/log", kLog);
  put("other/cron", "0 3 * * * root true\n");
  for (const Case& c : cases) {
    // The record is checked and refused with --keep just as without it.
    for (const char* args : {"", "--keep"}) {
      fs::remove_all(board());
      fs::create_directory(board());
      settings("LOG.BB");
      put("board/LOG.BB", kDecember);
      put("board/LOG.BAK", crafted_bak);
      put("board/LOG.611", kNovember);
      put("board/PAKSTAT.NEWLOG", "261201 0000A rest\r\n");
      put("board/PAKSTAT.TRIM", c.record);
      const auto inside = snapshot(board());
      const auto outside = snapshot(other());
      EXPECT_EQ(run(args), 1) << c.record << args;
      EXPECT_TRUE(shows("Reading PAKSTAT.TRIM:\nNot a record of this board's trimming\n" + c.wrong +
                        "\nHit any key to return to system\n"))
          << c.record << transcript();
      auto after = snapshot(board());
      after.erase("PAKSTAT.LOCK");
      EXPECT_EQ(after, inside) << c.record << args;
      EXPECT_EQ(snapshot(other()), outside) << c.record << args;
    }
  }
}

// The new log and the archive are the board's as the old log was: a board
// running as its own user can append, and a private log's month stays private.
TEST_F(UntrustedBoard, TheNewLogAndTheArchiveTakeTheOldLogsOwnerGroupAndMode) {
  const bool root = ::geteuid() == 0;
  // Without root a file cannot be given to another user, so the test's own ids are expected. As
  // root the group differs from the user's primary group 65534, which tells a group copied from
  // the old log from one looked up for the user.
  const unsigned user = root ? 65534 : ::geteuid();
  const unsigned group = root ? 12345 : ::getegid();
  for (const mode_t mode : {0600, 0640, 0664}) {
    fs::remove_all(board());
    // As root this relies on a umask that takes write access from group and others; otherwise the
    // run refuses the directory.
    fs::create_directory(board());
    settings("LOG.BB");
    put("board/LOG.BB", kLog);
    // chmod sets the exact mode whatever the umask is. 0664 is the telling case: under a umask of
    // 022 a file simply created would end up as 0644.
    ASSERT_EQ(::chmod(file("board/LOG.BB").c_str(), mode), 0);
    // As root in a directory of root's: the log is the board user's.
    if (root) {
      ASSERT_EQ(::chown(file("board/LOG.BB").c_str(), user, group), 0);
    }
    ASSERT_EQ(run(), 0) << transcript();
    EXPECT_EQ(get("board/LOG.BB"), kDecember);
    for (const char* name : {"LOG.BB", "LOG.611"}) {
      struct stat st;
      ASSERT_EQ(::stat(file(std::string("board/") + name).c_str(), &st), 0);
      // The mask keeps the set-id and sticky bits too, so a file that gained one of them fails.
      EXPECT_EQ(st.st_mode & 07777, mode) << name << " " << mode;
      EXPECT_EQ(st.st_uid, user) << name;
      EXPECT_EQ(st.st_gid, group) << name;
    }
  }
}

}  // namespace
}  // namespace pakstat
