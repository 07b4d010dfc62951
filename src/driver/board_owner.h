// Who a run started as root runs as. The board's directory is written by the
// board's account, and so by what comes from the air: root must not act on
// files that account can put there. In a directory of another user the run
// becomes that user before it opens anything; in one of root that others
// can write, it does not run at all.
#pragma once

#include <string>

namespace pakstat {

// The process's identity and the directory it runs in, behind one seam so
// that a test can play root.
class Privileges {
 public:
  struct Directory {
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;  // the permission bits
  };
  virtual ~Privileges() = default;
  virtual bool root() = 0;
  // The board's directory: the current one. 0 or -errno.
  virtual int directory(Directory& directory) = 0;
  // Where it is, for a message.
  virtual std::string directory_path() = 0;
  // The user's primary group; -ENOENT for a user the system does not know.
  virtual int primary_group(unsigned user, unsigned& group) = 0;
  // Becomes the user with that group and no other. 0 or -errno.
  virtual int become(unsigned user, unsigned group) = 0;
};

// The real process.
class ProcessPrivileges : public Privileges {
 public:
  bool root() override;
  int directory(Directory& directory) override;
  std::string directory_path() override;
  int primary_group(unsigned user, unsigned& group) override;
  int become(unsigned user, unsigned group) override;
};

// On the row after the directory's path: a path of any length must leave
// the row whole.
inline const char* const kNotAsRoot =
    "THIS DIRECTORY IS WRITABLE BY OTHERS: PAKSTAT WILL NOT RUN THERE AS ROOT.";

// Nothing for a run that is not root's. Root in a directory of another user
// becomes that user (a user the system does not know: with the directory's
// group); root in its own directory that its group or others can write ends
// the run. Failures are thrown.
void run_as_board_owner(Privileges& privileges);

}  // namespace pakstat
