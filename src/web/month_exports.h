// The month's page, its data file and the index, written after the report
// file when the command line asks for them.
#pragma once

#include <string>

#include "console/clock.h"
#include "console/file_system.h"
#include "console/screen.h"
#include "month/month.h"
#include "web/month_data.h"

namespace pakstat {

struct ExportChoice {
  bool page = false;  // page, data file and index
  bool data = false;  // the data file
  // Where they go, as the command line named it; null for the board's
  // directory.
  FileSystem* directory = nullptr;
  std::string directory_name;
};

// Ends the run, naming the directory, when a file cannot be written there:
// before the log is read, rather than after the report.
void check_export_directory(FileSystem& directory, const std::string& directory_name);

// The names beside the report file: "PAKSTAT.903" gives "PAKSTAT.903.html"
// and "PAKSTAT.903.json".
std::string page_file_name(const std::string& report_name);
std::string data_file_name(const std::string& report_name);

// Writes what `choice` asks for, each file under a temporary name renamed
// into place, and names each on the screen.
void write_month_exports(Screen& screen, FileSystem& board, const ExportChoice& choice,
                         const Month& month, const SettingsUsed& settings,
                         const CalendarTime& made);

}  // namespace pakstat
