// The command line: what this one run does beyond the settings file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/settings.h"

namespace pakstat {

// Options for this run only; they are never written to the settings file.
struct RunOptions {
  bool html = false;               // the month's page, its data and the index
  bool json = false;               // the month's data only
  std::optional<std::string> log;  // this log instead of the settings' one
  // Where the page, the data file and the index go instead of the board's
  // directory; nothing else is ever written there.
  std::optional<std::string> html_dir;
  bool keep = false;      // no trimming
  bool no_print = false;  // printing suppressed
  bool live = false;      // follow the log and show the month so far
  bool any() const { return html || json || log || html_dir || keep || no_print || live; }
};

struct CommandLine {
  enum class Action { run, help, version, usage_error };
  Action action = Action::run;
  RunOptions options;
  std::string error;  // for a usage error: what is wrong, with the argument
};

// GNU style: "--log FILE" or "--log=FILE"; "--" ends the options. Arguments
// are taken in order and the first of --help, --version or a wrong argument
// decides, as GNU tools do.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The settings as this run uses them.
Settings settings_for_run(Settings settings, const RunOptions& options);

}  // namespace pakstat
