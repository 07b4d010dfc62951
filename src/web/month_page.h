// The month's page PAKSTAT.xyz.html: the report's sections as tables with
// the report's figures in the report's text forms, bar charts, the line
// errors of the run and a link to the index of the months.
#pragma once

#include <string>

#include "month/month.h"

namespace pakstat {

inline const char* const kIndexPageName = "PAKSTAT.html";

std::string month_page_html(const Month& month);

}  // namespace pakstat
