/*
 * Checks how a list of arguments becomes an action with options or an error text, and how those
 * options are then laid over the settings file's values. parse_command_line gets the arguments
 * without the program's name; its action tells whether the run goes on, and an error text comes
 * only with a usage error. settings_for_run joins the parsed options with the file's Settings into
 * those of the run. The tests share no state and touch no files.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace pakstat {
namespace {

using Action = CommandLine::Action;

TEST(Options, ArgumentsAreTakenInOrderAndTheFirstHelpVersionOrErrorDecides) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string error;
  };
  // Reading stops at the first deciding argument: --bogus after --help goes unnoticed, before it
  // it is the error. What --html-dir needs is settled over the whole line, so --json may follow
  // it.
  const Case cases[] = {
      {{}, Action::run, ""},
      {{"--help", "--version"}, Action::help, ""},
      {{"--version", "--help"}, Action::version, ""},
      {{"--html", "--help", "--bogus"}, Action::help, ""},
      {{"--bogus", "--help"}, Action::usage_error, "unrecognised option '--bogus'"},
      {{"-h"}, Action::help, ""},
      {{"--html", "-V", "-h"}, Action::version, ""},
      {{"-x"}, Action::usage_error, "unrecognised option '-x'"},
      {{"LOG.BB"}, Action::usage_error, "unexpected argument 'LOG.BB'"},
      {{"--log"}, Action::usage_error, "option '--log' needs a file name"},
      {{"--log="}, Action::usage_error, "option '--log' needs a file name"},
      {{"--", "--html"}, Action::usage_error, "unexpected argument '--html'"},
      {{"--html", "--json", "--keep", "--no-print", "--log", "LOG.603"}, Action::run, ""},
      {{"--html", "--html-dir"}, Action::usage_error, "option '--html-dir' needs a directory"},
      {{"--json", "--html-dir="}, Action::usage_error, "option '--html-dir' needs a directory"},
      {{"--html-dir", "www"},
       Action::usage_error,
       "option '--html-dir' needs '--html' or '--json'"},
      {{"--html-dir", "www", "--json"}, Action::run, ""},
      {{"--live", "--log", "LOG.603", "--keep", "--no-print"}, Action::run, ""},
      {{"--live", "--html"}, Action::usage_error, "option '--live' cannot go with '--html'"},
      {{"--json", "--live"}, Action::usage_error, "option '--live' cannot go with '--json'"},
      {{"--live", "--help"}, Action::help, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(line.error, c.error) << testing::PrintToString(c.args);
  }
}

TEST(Options, EveryOptionIsReadAndTheLogTakesEitherForm) {
  // The argument after --log is its value even when it begins with two dashes, so such a file name
  // can be given in either form.
  CommandLine line =
      parse_command_line({"--html", "--json", "--keep", "--no-print", "--log", "--odd name"});
  ASSERT_EQ(line.action, Action::run);
  EXPECT_TRUE(line.options.html && line.options.json && line.options.keep && line.options.no_print);
  EXPECT_EQ(line.options.log, "--odd name");
  EXPECT_EQ(parse_command_line({"--log=LOG.603"}).options.log, "LOG.603");
  EXPECT_EQ(parse_command_line({"--html", "--html-dir", "--odd"}).options.html_dir, "--odd");
  EXPECT_EQ(parse_command_line({"--html", "--html-dir=/srv/www"}).options.html_dir, "/srv/www");
  EXPECT_FALSE(parse_command_line({}).options.any());
  EXPECT_TRUE(parse_command_line({"--live"}).options.live);
}

TEST(Options, TheyOverrideOnlyWhatTheyName) {
  // Here -1 means that removing is on and 0 that printing is not suppressed, as the checks on the
  // unchanged copy show.
  Settings file{"QX0BBS", "LOG.BB", -1, 0};
  Settings same = settings_for_run(file, {});
  EXPECT_EQ(same.log_file_name, "LOG.BB");
  EXPECT_TRUE(same.removing());
  EXPECT_FALSE(same.printing_suppressed());

  RunOptions o;
  o.log = "LOG.603";
  o.keep = true;
  o.no_print = true;
  // The log, removing and printing now follow the options, while the callsign, which no option
  // names, comes from the file.
  Settings run = settings_for_run(file, o);
  EXPECT_EQ(run.callsign, "QX0BBS");
  EXPECT_EQ(run.log_file_name, "LOG.603");
  EXPECT_FALSE(run.removing());
  EXPECT_TRUE(run.printing_suppressed());
}

}  // namespace
}  // namespace pakstat
