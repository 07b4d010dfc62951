// Bytes to an open file descriptor: the terminal, or standard output when it
// is a pipe or a file.
#pragma once

#include <string>
#include <string_view>

#include "console/line_sink.h"

namespace pakstat {

class FdOutput : public ByteOutput {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  // Throws RunFailure on the first failure; after that the output is gone and
  // later bytes are dropped, so that the failure itself can still be shown.
  void write(std::string_view bytes) override;
  // The descriptor belongs to the caller; only what is held is written.
  void close() override { flush(); }
  // Held bytes (none unless buffered) go out.
  void flush();
  // Holds the bytes until flush or until a good many are held: for a
  // transcript, which nobody watches line by line.
  void set_buffered(bool buffered) { buffered_ = buffered; }

 private:
  static constexpr std::size_t kHeldBytes = 64 * 1024;

  int fd_;
  bool broken_ = false;
  bool buffered_ = false;
  std::string held_;
};

// Writes all of `bytes`, retrying after signals. Returns 0 or the errno.
int write_all(int fd, std::string_view bytes);

}  // namespace pakstat
