// The month's page PAKSTAT.xyz.html: the month at a glance, then the
// report's sections as charts with a scale, heat maps and tables of the
// figures as the numbers they are, the top users, the line errors, and links
// to the index of the months.
#pragma once

#include <string>

#include "console/clock.h"
#include "month/month.h"

namespace pakstat {

inline const char* const kIndexPageName = "PAKSTAT.html";

// The errors listed one by one; the data file has them all.
constexpr std::size_t kListedLineErrors = 500;

// Where and when the page was made.
struct PageStamp {
  CalendarTime made;
  std::string log_name;       // the log's file name, as the settings have it
  std::string data_file;      // the data file beside the page
  bool report_beside = true;  // the report file is in the page's directory
};

std::string month_page_html(const Month& month, const PageStamp& stamp);

// "2026-12-01 09:30".
std::string calendar_text(const CalendarTime& time);

}  // namespace pakstat
