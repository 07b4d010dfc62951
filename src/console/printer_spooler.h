// The printer's bytes go to the system print spooler: one `lp` job for the
// run, fed through a pipe. Before any work the spooler is asked whether it
// has a destination for the job. The spooler's own words (its request id
// line, its errors) are captured, never shown on the screen; when it fails,
// its first error line comes with "Device fault".
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/line_sink.h"

namespace pakstat {

class LpSpooler : public PrintQueue {
 public:
  // lp -o cpi=17 (130 columns on an A4 or Letter sheet), asked first with
  // lpstat -d.
  LpSpooler();
  // Another spooler command and its arguments, and the command that names
  // its default destination as lpstat -d does (none: only whether the
  // spooler command is there is checked). Both are looked up on PATH.
  explicit LpSpooler(std::vector<std::string> command, std::vector<std::string> query = {});
  // Ends a job still open, without saying how it went.
  ~LpSpooler() override;
  LpSpooler(const LpSpooler&) = delete;
  LpSpooler& operator=(const LpSpooler&) = delete;

  // Throws RunFailure("Device fault", detail) when the spooler command is
  // missing or the query names no destination.
  void check_ready() override;
  // Given to the spooler with -t, so the queue shows the report's name.
  void set_title(const std::string& title) override { title_ = title; }
  // Held, and sent in large writes; the job starts with the first of them.
  // A spooler that fails meanwhile is told at close: what comes after the
  // failure is dropped, so the run can still write its report file.
  void write(std::string_view bytes) override;
  // Ends the job and waits for the spooler; throws RunFailure("Device
  // fault", detail) when it failed at any point. Nothing to do if nothing
  // was written.
  void close() override;

 private:
  void start();
  // Writes what is held to the spooler.
  void send_held();
  // Waits for the spooler; empty when it exited with status 0, else what to
  // show under "Device fault".
  std::string wait_for_spooler();
  // Holds on to the first failure for close and ends the job.
  void fail(const std::string& detail);
  void release();

  std::vector<std::string> command_;
  std::vector<std::string> query_;
  std::string title_;
  pid_t pid_ = -1;
  int pipe_fd_ = -1;
  int out_fd_ = -1;  // the spooler's captured standard output
  int err_fd_ = -1;  // and its standard error
  static constexpr std::size_t kHeldBytes = 64 * 1024;
  std::string held_;
  bool failed_ = false;
  std::string failure_;  // what failed_ shows under "Device fault"
};

}  // namespace pakstat
