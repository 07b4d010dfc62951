// Start-up of the program: arguments, the console, the board's directory,
// the printer and the clock; then the run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console_session.h"
#include "console/failure.h"
#include "console/file_system.h"
#include "console/printer_spooler.h"
#include "driver/board_owner.h"
#include "driver/live_program.h"
#include "driver/options.h"
#include "driver/platform.h"
#include "driver/run.h"

namespace {

// Also the status when the console cannot be opened.
constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage: pakstat [OPTION]...\n"
    "Analyses the month of the first line of the board's log, in the current\n"
    "directory: writes the report PAKSTAT.<year digit><month> and, if the\n"
    "settings say so, moves that month out of the log. The settings are kept in\n"
    "PAKSTAT.DAT; when it is missing, pakstat asks for them. See pakstat(1).\n"
    "\n"
    "  --html         also write the month's page PAKSTAT.xyz.html, its data\n"
    "                 PAKSTAT.xyz.json and the index of the months PAKSTAT.html\n"
    "  --json         also write the month's data PAKSTAT.xyz.json\n"
    "  --html-dir DIR with --html or --json: write those files to DIR (made\n"
    "                 if missing) instead of the board's directory\n"
    "  --log FILE     analyse FILE instead of the settings' log, this run only\n"
    "  --keep         do not move the month out of the log, this run only\n"
    "  --no-print     do not print, this run only\n"
    "  --live         follow the log as the board writes it and show the month\n"
    "                 so far; writes and changes nothing (q leaves)\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "\n"
    "Options never change the settings file.\n";

// A write error is an error: a full disk must not pass as success.
int finish_output() {
  // Standard output is buffered, so a full disk may show only at the flush; ferror also catches a
  // write that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "pakstat: write error: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

// Help, version and a usage error end without opening a console or looking at the directory. A run
// opens the console first, so that a failure of the directory can be shown on it, then takes the
// owner's identity, opens the directory and hands everything to run_program as one platform. The
// console is finished after success and failure alike, and the last status set is the exit status.
int main(int argc, char** argv) {
  // argv[0] is left out, so the parser gets the arguments without the program's name.
  const pakstat::CommandLine command =
      pakstat::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case pakstat::CommandLine::Action::help:
      std::fputs(kUsage, stdout);
      return finish_output();
    case pakstat::CommandLine::Action::version:
      std::printf("pakstat %s\n", PAKSTAT_VERSION);
      return finish_output();
    case pakstat::CommandLine::Action::usage_error:
      std::fprintf(stderr, "pakstat: %s\nTry 'pakstat --help' for more information.\n",
                   command.error.c_str());
      return kUsageError;
    case pakstat::CommandLine::Action::run:
      break;
  }
  // Branches off before the console is opened, because the live program opens one on the same
  // descriptors and takes the owner's identity itself.
  if (command.options.live) return pakstat::run_live_program(command.options);

  std::string error;
  // Descriptors 0 and 1 are standard input and output. A null result leaves no screen to show a
  // failure on, so the text goes to standard error.
  std::unique_ptr<pakstat::ConsoleSession> console = pakstat::ConsoleSession::open(0, 1, error);
  if (!console) {
    std::fputs(error.c_str(), stderr);
    return kUsageError;
  }
  int status;
  {
    // The clock and the spooler end with this block, while the console is still open.
    pakstat::SteadyClock clock;
    pakstat::LpSpooler spooler;
    try {
      pakstat::ProcessPrivileges privileges;
      // Must stay ahead of files: in another user's directory, root's rights are given up before
      // the directory or a file in it is opened for the run.
      pakstat::run_as_board_owner(privileges);
      pakstat::PosixFileSystem files(".");
      pakstat::Platform platform{console->screen(), console->keyboard(), files, clock, spooler};
      status = pakstat::run_program(platform, command.options);
    } catch (const pakstat::RunFailure& failure) {
      // The board's directory itself cannot be opened, or is not one to run in.
      status = pakstat::show_failure(console->screen(), console->keyboard(), failure);
    }
  }
  try {
    // Reached after a failed run as well, since the catch above does not return; an exception here
    // turns even a status of 0 into 1.
    console->finish();
  } catch (const pakstat::RunFailure&) {
    // The transcript's reader has gone (a pipe closed early): nothing left to tell.
    status = 1;
  }
  return status;
}
