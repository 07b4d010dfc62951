/*
 * Writes a file under a draft name and renames it over the real one at close. create opens the
 * draft exclusively and records its device and inode. close syncs the data, checks that the draft
 * name still gives that same file, renames it and syncs the directory; the destructor makes the
 * same check before it deletes a draft not put in place. move_aside_under_new_name stands apart
 * and renames an existing file to a numbered name.
 */
#include "console/draft_file.h"

#include <fcntl.h>
#include <cerrno>

#include "console/failure.h"

namespace pakstat {

std::unique_ptr<DraftFile> DraftFile::create(FileSystem& fs, const std::string& name) {
  const std::string context = step_on("Writing", name);
  std::string draft_name = temporary_name(name);
  for (int tries = 0, n = 1; tries < 100; ++tries) {
    FileInfo info;
    int fd = create_board_file(fs, draft_name, &info);
    if (fd >= 0) return std::make_unique<DraftFile>(fs, fd, name, draft_name, info);
    if (fd != -EEXIST) fail_to_open(-fd, context);
    // A link, a FIFO or a directory there is left alone.
    FileInfo there;
    int r = fs.name_info(draft_name, there);
    if (r == 0 && there.regular) r = fs.unlink(draft_name);
    if (r < 0 && r != -ENOENT) fail_with_errno(-r, context);
    // Only a name held by something other than a regular file is given up: for LOG the names run
    // LOG$, LOG$2, LOG$3. After a deletion, or when the name became free meanwhile, the same one
    // is tried again.
    if (r == 0 && !there.regular) draft_name = temporary_name(name) + std::to_string(++n);
  }
  fail_with_errno(EEXIST, context);
}

DraftFile::DraftFile(FileSystem& fs, int fd, std::string name, std::string draft_name,
                     const FileInfo& info)
    : OutputFile(fs, fd, name),
      files_(fs),
      name_(std::move(name)),
      draft_name_(std::move(draft_name)),
      info_(info) {}

DraftFile::~DraftFile() {
  if (!placed_) remove_if_ours();
}

// What is renamed into place is the file written: a file put under the
// draft name meanwhile is neither renamed nor deleted.
bool DraftFile::still_ours() {
  FileInfo there;
  return files_.name_info(draft_name_, there) == 0 && there.same_file(info_);
}

void DraftFile::remove_if_ours() {
  if (still_ours()) files_.unlink(draft_name_);
}

void DraftFile::close() {
  if (placed_) return;
  // The data must be durable before the rename, or a crash could leave the real name on an
  // incomplete file.
  sync();
  OutputFile::close();
  const std::string context = step_on("Writing", name_);
  if (!still_ours()) throw RunFailure(kFileReplaced, {}, step_on("Writing", draft_name_));
  int r = files_.rename(draft_name_, name_);
  if (r < 0) fail_with_errno(-r, context);
  // Set before the directory sync: the draft name is used up, so the destructor has nothing to
  // remove even if that sync fails.
  placed_ = true;
  r = files_.sync_directory();
  if (r < 0) fail_with_errno(-r, context);
}

void move_aside_under_new_name(Screen& screen, FileSystem& fs, const std::string& name,
                               const std::string& why, int column) {
  for (int n = 1;; ++n) {
    std::string new_name = name + "." + std::to_string(n);
    int r = fs.rename_no_replace(name, new_name);
    if (r == -EEXIST) continue;
    const std::string context = "Keeping " + name + " as " + new_name + ":";
    if (r < 0) fail_with_errno(-r, context);
    r = fs.sync_directory();
    if (r < 0) fail_with_errno(-r, context);
    if (column > 0) tab_to(screen, column);
    put_text(screen, name + " " + why + ".  KEPT AS " + new_name + ".", Sep::newline);
    return;
  }
}

}  // namespace pakstat
