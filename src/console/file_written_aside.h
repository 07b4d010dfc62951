// A file that takes the place of another only when whole: written under a
// name of its own beside it, made durable, renamed over the old one, and the
// rename made durable. A reader, a crash or a full disk finds the old file or
// the new one, never a part of one.
#pragma once

#include <memory>
#include <string>

#include "console/file_system.h"
#include "console/text_file.h"

namespace pakstat {

class FileWrittenAside : public OutputFile {
 public:
  static std::unique_ptr<FileWrittenAside> create(FileSystem& fs, const std::string& name);
  // The name the file is written under until it is whole.
  static std::string temporary_name(const std::string& name) { return name + "$"; }

  FileWrittenAside(FileSystem& fs, int fd, std::string name);
  // Not closed: the file written aside goes, the old one stays.
  ~FileWrittenAside() override;
  // Puts the file in place; failures are thrown, and leave the old file.
  void close() override;

 private:
  FileSystem& files_;
  std::string name_;
  bool placed_ = false;
};

// Moves a file that must not be replaced to the first free name of
// `name`.1, `name`.2, ... and gives that name.
std::string keep_under_new_name(FileSystem& fs, const std::string& name);

}  // namespace pakstat
