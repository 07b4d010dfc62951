// The monthly report: its four sheets, on the printer and in the report file.
#pragma once

#include <memory>

#include "console/file_system.h"
#include "console/line_sink.h"
#include "console/screen.h"
#include "console/sink.h"
#include "console/text_file.h"
#include "month/month.h"

namespace pakstat {

// The printer copy adds up its first sheets in the table's order of the
// users, as it wrote them before sorting (month.h).
enum class Copy { printer, file };

// The sections before the users are listed, and those that list them.
void print_report_front(Sink& sink, Copy copy, const Month& month);
void print_report_users(Sink& sink, const Month& month);

// "SORTING USER DATA" on the screen, where the report sorts the users.
void show_sort_notice(Screen& screen);

// The screen messages, the printer copy (printer null when printing is
// suppressed; its job is finished after the copy) and the file copy. The
// report file is returned still open: trimming or the end of the run closes it.
// A print job that failed is thrown once the report file is whole and closed.
std::unique_ptr<TextFile> run_monthly_report(Screen& screen, Printer* printer, FileSystem& files,
                                             const Month& month);

}  // namespace pakstat
