/*
 * Writes a file under its temporary name and renames it over the real one at close, with a sync of
 * the data before and of the directory after. Destroyed before the rename, it deletes the
 * temporary file. keep_under_new_name instead saves an existing file under a numbered name.
 */
#include "console/file_written_aside.h"

#include <fcntl.h>
#include <cerrno>

#include "console/failure.h"

namespace pakstat {

std::unique_ptr<FileWrittenAside> FileWrittenAside::create(FileSystem& fs,
                                                           const std::string& name) {
  int fd = open_regular(fs, temporary_name(name), O_WRONLY | O_CREAT | O_TRUNC, name);
  return std::make_unique<FileWrittenAside>(fs, fd, name);
}

FileWrittenAside::FileWrittenAside(FileSystem& fs, int fd, std::string name)
    : OutputFile(fs, fd, name), files_(fs), name_(std::move(name)) {}

FileWrittenAside::~FileWrittenAside() {
  if (!placed_) files_.unlink(temporary_name(name_));
}

void FileWrittenAside::close() {
  if (placed_) return;
  sync();
  OutputFile::close();
  const std::string context = step_on("Writing", name_);
  int r = files_.rename(temporary_name(name_), name_);
  if (r < 0) fail_with_errno(-r, context);
  // From here the temporary name is used up: a second close does nothing and the destructor
  // deletes nothing.
  placed_ = true;
  r = files_.sync_directory();
  if (r < 0) fail_with_errno(-r, context);
}

std::string keep_under_new_name(FileSystem& fs, const std::string& name) {
  for (int n = 1;; ++n) {
    std::string kept = name + "." + std::to_string(n);
    int r = fs.rename_no_replace(name, kept);
    // Only a taken name leads to the next number: with LOG.1 and LOG.2 held by other files, LOG
    // becomes LOG.3.
    if (r == -EEXIST) continue;
    const std::string context = "Keeping " + name + " as " + kept + ":";
    if (r < 0) fail_with_errno(-r, context);
    r = fs.sync_directory();
    if (r < 0) fail_with_errno(-r, context);
    return kept;
  }
}

}  // namespace pakstat
