// The printer's bytes go to the system print spooler: one `lp` job for the
// run, started by the first byte and fed through a pipe. The spooler's own
// words (its request id line, its errors) are captured, never shown on the
// screen; when it fails, its first error line comes with "Device fault".
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/line_sink.h"

namespace pakstat {

class LpSpooler : public ByteOutput {
 public:
  // lp -o cpi=17: 130 columns on an A4 or Letter page.
  LpSpooler();
  // Another spooler command and its arguments; the first is looked up on PATH.
  explicit LpSpooler(std::vector<std::string> command);
  // Ends a job still open, without reporting how it went.
  ~LpSpooler() override;
  LpSpooler(const LpSpooler&) = delete;
  LpSpooler& operator=(const LpSpooler&) = delete;

  // Starts the job on the first byte. Throws RunFailure("Device fault",
  // detail) when the spooler cannot be started or stops reading.
  void write(std::string_view bytes) override;
  // Ends the job and waits for the spooler; throws RunFailure("Device
  // fault", detail) when it exits non-zero. Nothing to do if nothing was
  // written.
  void close() override;

 private:
  void start();
  // Writes what is held to the spooler; fails like write.
  void send_held();
  // Waits for the spooler; empty when it exited with status 0, else what to
  // show under "Device fault".
  std::string wait_for_spooler();
  [[noreturn]] void fail(const std::string& detail);
  void release();

  std::vector<std::string> command_;
  pid_t pid_ = -1;
  int pipe_fd_ = -1;
  int out_fd_ = -1;  // the spooler's captured standard output
  int err_fd_ = -1;  // and its standard error
  static constexpr std::size_t kHeldBytes = 64 * 1024;
  std::string held_;
};

}  // namespace pakstat
