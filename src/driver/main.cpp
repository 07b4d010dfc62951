// Start-up of the program: arguments, the console, the board's directory,
// the printer and the clock; then the run.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/console_session.h"
#include "console/failure.h"
#include "console/file_system.h"
#include "console/printer_spooler.h"
#include "driver/platform.h"
#include "driver/run.h"

namespace {

constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage: pakstat\n"
    "Analyses the month of the first line of the board's log, in the current\n"
    "directory: writes the report PAKSTAT.<year digit><month> and, if the\n"
    "settings say so, moves that month out of the log. The settings are kept in\n"
    "PAKSTAT.DAT; when it is missing, pakstat asks for them. See pakstat(1).\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("pakstat %s\n", PAKSTAT_VERSION);
      return 0;
    }
    std::fprintf(stderr, "pakstat: takes no arguments (got '%s'); try 'pakstat --help'\n", argv[1]);
    return kUsageError;
  }

  std::string error;
  std::unique_ptr<pakstat::ConsoleSession> console = pakstat::ConsoleSession::open(0, 1, error);
  if (!console) {
    std::fputs(error.c_str(), stderr);
    return kUsageError;
  }
  int status;
  {
    pakstat::SteadyClock clock;
    pakstat::LpSpooler spooler;
    try {
      pakstat::PosixFileSystem files(".");
      pakstat::Platform platform{console->screen(), console->keyboard(), files, clock, spooler};
      status = pakstat::run_program(platform);
    } catch (const pakstat::RunFailure& failure) {
      // The board's directory itself cannot be opened.
      status = pakstat::show_failure(console->screen(), console->keyboard(), failure);
    }
  }
  try {
    console->finish();
  } catch (const pakstat::RunFailure&) {
    // The transcript's reader has gone (a pipe closed early): nothing left to tell.
    status = 1;
  }
  return status;
}
