// A draft: a file that takes the place of another only when whole, written under a
// name of its own beside it, made durable, renamed over the old one, and the
// rename made durable. A reader, a crash or a full disk finds the old file or
// the new one, never a part of one.
#pragma once

#include <memory>
#include <string>

#include "console/file_system.h"
#include "console/screen.h"
#include "console/text_file.h"

namespace pakstat {

class DraftFile : public OutputFile {
 public:
  // Created new under its draft name: one left there by an earlier run is
  // deleted first when it is a regular file, else a further name is taken.
  static std::unique_ptr<DraftFile> create(FileSystem& fs, const std::string& name);
  // The first name the file is written under until it is whole; further
  // ones add a number.
  static std::string temporary_name(const std::string& name) { return name + "$"; }

  DraftFile(FileSystem& fs, int fd, std::string name, std::string draft_name, const FileInfo& info);
  // Not closed: the draft goes, the old one stays.
  ~DraftFile() override;
  // Puts the file in place; failures are thrown, and leave the old file.
  void close() override;

 private:
  bool still_ours();
  void remove_if_ours();

  FileSystem& files_;
  std::string name_;
  std::string draft_name_;
  FileInfo info_;  // of the file created, to know it again under its draft name
  bool placed_ = false;
};

// A draft that another file took the place of before it was put in place.
inline const char* const kFileReplaced = "File replaced during the run";

// Moves aside a file that must not be replaced (a report or an archive of another
// month) under the first free name of `name`.1, `name`.2, ..., and says so
// on the screen, from `column` when one is given: "<name> <why>.  KEPT AS
// <new name>."
inline constexpr std::string_view kOfAnotherMonth = "IS OF ANOTHER MONTH";
void move_aside_under_new_name(Screen& screen, FileSystem& fs, const std::string& name,
                               const std::string& why, int column = 0);

}  // namespace pakstat
