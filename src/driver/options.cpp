/*
 * Turns the arguments of one run into options or an error text, then lays those options over a
 * copy of the settings. Parsing goes in two stages: a pass over the arguments that may return
 * early, and then checks of combinations, which need every option known. Failures come back as
 * values, not as exceptions.
 */
#include "driver/options.h"

namespace pakstat {
namespace {

CommandLine usage_error(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::usage_error;
  result.error = std::move(error);
  return result;
}

}  // namespace

// `args` begins with the first real argument: a program name in front would be refused as
// unexpected.
CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine result;
  RunOptions& o = result.options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // No plain argument is accepted, so whatever follows "--" is an error; a size below 2 covers
    // the empty string and a lone "-".
    if (options_end || arg.size() < 2 || arg[0] != '-')
      return usage_error("unexpected argument '" + arg + "'");
    if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      result.action = CommandLine::Action::help;
      return result;
    } else if (arg == "--version" || arg == "-V") {
      result.action = CommandLine::Action::version;
      return result;
    } else if (arg == "--html") {
      o.html = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--keep") {
      o.keep = true;
    } else if (arg == "--no-print") {
      o.no_print = true;
    } else if (arg == "--live") {
      o.live = true;
    } else if (arg == "--log") {
      if (i + 1 >= args.size()) return usage_error("option '--log' needs a file name");
      // The next argument is the value whatever it looks like: "--log --json" names a log "--json"
      // and leaves `json` off.
      o.log = args[++i];
    } else if (arg.compare(0, 6, "--log=") == 0) {
      o.log = arg.substr(6);
    } else if (arg == "--html-dir") {
      if (i + 1 >= args.size()) return usage_error("option '--html-dir' needs a directory");
      o.html_dir = args[++i];
    } else if (arg.compare(0, 11, "--html-dir=") == 0) {
      o.html_dir = arg.substr(11);
    } else {
      return usage_error("unrecognised option '" + arg + "'");
    }
    // Catches both "--log=" and "--log" followed by an empty argument.
    if (o.log && o.log->empty()) return usage_error("option '--log' needs a file name");
    if (o.html_dir && o.html_dir->empty())
      return usage_error("option '--html-dir' needs a directory");
  }
  // The live view writes no file.
  if (o.live && (o.html || o.json))
    return usage_error(std::string("option '--live' cannot go with '") +
                       (o.html ? "--html" : "--json") + "'");
  // Tested after the loop, so that "--html-dir" may come before "--html" or "--json".
  if (o.html_dir && !o.html && !o.json)
    return usage_error("option '--html-dir' needs '--html' or '--json'");
  return result;
}

Settings settings_for_run(Settings settings, const RunOptions& options) {
  if (options.log) {
    // Only the settings' log is trimmed: another file named here could be
    // anything, LOG.BAK or an archive among them.
    if (*options.log != settings.log_file_name) settings.remove_flag = 0;
    // Replaced only after the comparison, which needs the settings' own name and goes by exact
    // text: another spelling of the same path also turns trimming off.
    settings.log_file_name = *options.log;
  }
  if (options.keep) settings.remove_flag = 0;
  if (options.no_print) settings.printer_suppressed = 1;
  return settings;
}

}  // namespace pakstat
