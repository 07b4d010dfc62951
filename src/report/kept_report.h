// A report file of the same name from another month (ten years before, the
// name having one digit of the year) is kept under a new name rather than
// replaced.
#pragma once

#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/screen.h"

namespace pakstat {

// Keeps the report `name` unless its heading is of the month and year of
// `first_timestamp`; says so on the screen when it does.
void keep_report_of_another_month(Screen& screen, FileSystem& files, const std::string& name,
                                  std::string_view first_timestamp);

}  // namespace pakstat
