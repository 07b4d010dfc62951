// A report file of the same name is replaced only by the report of the same
// month from the same first line; one of another month (ten years before,
// the name having one digit of the year) or of another part of the month (a
// trimming before the month's end) is moved aside under a new name.
#pragma once

#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/screen.h"

namespace pakstat {

// Moves the report `name` aside unless its heading begins at `first_timestamp`;
// says so on the screen when it does.
void move_aside_report_of_another_month(Screen& screen, FileSystem& files, const std::string& name,
                                        std::string_view first_timestamp);

}  // namespace pakstat
