/*
 * Takes the live view from its checks to its exit status. The terminal, the directory and the
 * settings are checked first, and a refusal is one line on standard error. Only then is the
 * console opened, and a failure of the view is shown on its screen. The console outlives the view
 * and is finished last.
 */
#include "driver/live_program.h"

#include <cstdio>
#include <memory>
#include <string>

#include "console/console_session.h"
#include "console/failure.h"
#include "console/file_system.h"
#include "console/live_console.h"
#include "driver/board_owner.h"
#include "driver/live_view.h"
#include "driver/run.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

constexpr int kUsageError = 2;

int refuse(const std::string& message) {
  std::fprintf(stderr, "pakstat: %s\n", message.c_str());
  return kUsageError;
}

}  // namespace

int run_live_program(const RunOptions& options) {
  if (!drawable_terminal(1))
    return refuse("--live draws on a terminal, and standard output is none (or TERM is dumb)");
  std::unique_ptr<PosixFileSystem> files;
  Settings settings;
  bool have_settings = false;
  try {
    ProcessPrivileges privileges;
    // Comes before the directory is opened, so that a root run opens it, and the settings in it,
    // with the owner's rights.
    run_as_board_owner(privileges);
    files = std::make_unique<PosixFileSystem>(".");
    have_settings = read_settings_file(*files, settings);
  } catch (const RunFailure& failure) {
    return refuse(failure.what());
  }
  // The view never asks the settings questions.
  if (!have_settings && !options.log)
    return refuse(std::string("--live needs the settings file ") + kSettingsFileName +
                  " or --log FILE");
  // Without a settings file this starts from the defaults, and the log comes from the options.
  settings = settings_for_run(settings, options);
  LiveSetup setup{settings.callsign.empty() ? settings.log_file_name : settings.callsign,
                  settings.log_file_name};

  std::string error;
  std::unique_ptr<ConsoleSession> console = ConsoleSession::open(0, 1, error);
  if (!console) {
    std::fputs(error.c_str(), stderr);
    return kUsageError;
  }
  int status = 0;
  {
    SteadyClock clock;
    ConsoleSession* session = console.get();
    // The callback borrows the console through a plain pointer; live is destroyed at the end of
    // this block, before finish is called.
    PosixLiveConsole live(0, [session](bool whole) { session->present(whole); });
    try {
      run_live_view(console->screen(), live, *files, clock, setup);
    } catch (const RunFailure& failure) {
      status = show_failure(console->screen(), console->keyboard(), failure);
    }
  }
  try {
    console->finish();
  } catch (const RunFailure&) {
    // Replaces the view's own status, even a 0.
    status = 1;
  }
  return status;
}

}  // namespace pakstat
