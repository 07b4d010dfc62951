// The four settings stored in "PAKSTAT.DAT", their dialog and review screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"

namespace pakstat {

struct RunOptions;

inline const char* const kSettingsFileName = "PAKSTAT.DAT";
inline const char* const kDefaultLogName = "LOG.BB";

struct Settings {
  std::string callsign;
  std::string log_file_name;
  float remove_flag = 0;         // -1 remove the analysed month, 0 keep it
  float printer_suppressed = 0;  // 1 no printer output, 0 printer used
  bool printing_suppressed() const { return printer_suppressed != 0; }
  bool removing() const { return remove_flag != 0; }
};

// A number item: blanks, a sign, digits, a point and digits; 0 without digits.
float parse_number(std::string_view text);

// False when the file cannot be opened; a file of fewer than four items ends
// the run.
bool read_settings_file(FileSystem& files, Settings& settings);
void write_settings_file(FileSystem& files, const Settings& settings);
// The settings' log; empty when the settings cannot be read (that is shown
// when the settings are taken for the run).
std::string settings_log(FileSystem& files);

// A text as a settings line: quoted only where the answer rules would not
// give it back unchanged.
std::string settings_text(const std::string& text);

struct AcceptedSettings {
  Settings settings;
  std::unique_ptr<LineReader> log;  // open for reading from its start
};

// Reads the file or holds the dialog, then the review, until the operator
// accepts settings whose log file opens. The command line's options stand
// over the settings: the review shows them, the file never holds them, and a
// log named on the command line that does not open ends the run (the dialog
// cannot change it).
AcceptedSettings obtain_settings(Screen& screen, Keyboard& keyboard, FileSystem& files,
                                 const RunOptions& options);

}  // namespace pakstat
