/*
 * Checks that a run started as root goes on as the owner of the board's directory, or ends when it
 * would stay root in a directory others can write. The decision is tested against a played system:
 * each case loads an owner, a mode and results into it, then compares the message and the ids the
 * run asked for. The real system calls are tested apart from that, the change of user in a forked
 * child because it cannot be undone.
 */
#include "driver/board_owner.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include "console/failure.h"

namespace pakstat {
namespace {

class PlayedPrivileges : public Privileges {
 public:
  bool is_root = true;
  Directory dir;
  int group_result = 0;
  unsigned primary = 0;
  int become_result = 0;
  // What become was asked: -1 when it was not.
  long became_user = -1;
  long became_group = -1;

  bool root() override { return is_root; }
  int directory(Directory& d) override {
    d = dir;
    return 0;
  }
  std::string directory_path() override { return "/srv/bbs"; }
  int primary_group(unsigned, unsigned& group) override {
    // Written only on success, so after -ENOENT the run has to fall back on the directory's own
    // group: 100 in that case, not 50.
    if (group_result == 0) group = primary;
    return group_result;
  }
  int become(unsigned user, unsigned group) override {
    // Noted before the result is given, so the -EPERM case still shows that 1000 and 50 were asked
    // for.
    became_user = user;
    became_group = group;
    return become_result;
  }
};

TEST(BoardOwner, RootBecomesTheOwnerOfTheDirectoryOrRefusesOneOthersCanWrite) {
  struct Case {
    bool root;
    Privileges::Directory dir;
    int group_result;
    int become_result;
    long user, group;     // what the run became, -1 for no change
    const char* failure;  // the message, if the run ends
  };
  const char* const refused =
      "Running in /srv/bbs:\nTHIS DIRECTORY IS WRITABLE BY OTHERS: PAKSTAT WILL NOT RUN THERE AS "
      "ROOT.";
  // Mode 0777 is no bar with owner 1000, since the run gives up root. With owner 0 it stays root,
  // so a write bit for the group (0775) or for others (0757) ends it, and the sticky bit in 01777
  // does not excuse it.
  const Case cases[] = {
      {false, {1000, 100, 0777}, 0, 0, -1, -1, nullptr},   // not root: as ever
      {true, {1000, 100, 0755}, 0, 0, 1000, 50, nullptr},  // the user's own group
      {true, {1000, 100, 0777}, 0, 0, 1000, 50, nullptr},
      {true, {1000, 100, 0755}, -ENOENT, 0, 1000, 100, nullptr},  // no such user
      {true,
       {1000, 100, 0755},
       0,
       -EPERM,
       1000,
       50,
       "Becoming user 1000, the owner of /srv/bbs:\nPermission denied"},
      {true, {0, 0, 0755}, 0, 0, -1, -1, nullptr},
      {true, {0, 0, 0700}, 0, 0, -1, -1, nullptr},
      {true, {0, 100, 0775}, 0, 0, -1, -1, refused},
      {true, {0, 0, 0757}, 0, 0, -1, -1, refused},
      {true, {0, 0, 01777}, 0, 0, -1, -1, refused},
  };
  for (const Case& c : cases) {
    PlayedPrivileges p;
    p.is_root = c.root;
    p.dir = c.dir;
    p.primary = 50;
    p.group_result = c.group_result;
    p.become_result = c.become_result;
    std::string failure;
    try {
      run_as_board_owner(p);
    } catch (const RunFailure& f) {
      failure = f.context().empty() ? f.what() : f.context() + "\n" + f.what();
    }
    const std::string where = std::to_string(c.dir.owner) + " " + std::to_string(c.dir.mode);
    EXPECT_EQ(failure, c.failure ? c.failure : "") << where;
    EXPECT_EQ(p.became_user, c.user) << where;
    EXPECT_EQ(p.became_group, c.group) << where;
  }
}

// In a child, as the real process: root no more, no group but the one given.
TEST(BoardOwner, TheProcessBecomesTheUserWithItsGroupAloneAndCannotGoBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can change its user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ProcessPrivileges p;
    unsigned group = 0;
    // One bit for each broken rule, since gtest failures in the child would not reach the parent:
    // status 6 is a wrong user (2) and a wrong group (4).
    int code = 0;
    if (p.primary_group(65534, group) != 0) group = 65534;
    if (p.become(65534, group) != 0) code |= 1;
    if (::getuid() != 65534 || ::geteuid() != 65534) code |= 2;
    if (::getgid() != group || ::getegid() != group) code |= 4;
    if (::getgroups(0, nullptr) != 0) code |= 8;
    // Success here would mean that the process still had a way back to root.
    if (::setuid(0) == 0 || ::setgid(0) == 0) code |= 16;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BoardOwner, ThePrimaryGroupIsTheOneThePasswordFileGives) {
  ProcessPrivileges p;
  unsigned group = 12345;
  ASSERT_EQ(p.primary_group(0, group), 0);
  EXPECT_EQ(group, 0u);
  EXPECT_EQ(p.primary_group(4000000000u, group), -ENOENT);
}

}  // namespace
}  // namespace pakstat
