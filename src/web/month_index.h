// The index PAKSTAT.html: one row per month from every PAKSTAT.*.json in the
// directory, newest first and grouped by year with the year's totals, and
// charts of the months with one series per year.
#pragma once

#include <string>
#include <vector>

#include "console/file_system.h"

namespace pakstat {

// One data file as the index found it.
struct IndexedMonth {
  std::string file;  // the data file's name
  std::string page;  // the month's page, empty when there is none
  bool usable = false;
  std::string problem;  // why it is not usable
  int year = 0;
  int month = 0;
  std::string month_name;
  std::string callsign;
  std::string last_timestamp;
  double lines_read = 0;
  double connects = 0;
  double users = 0;
  double connect_minutes = 0;
  double messages = 0;
  double off_line_minutes = 0;
  std::vector<std::string> replaced;  // other files of the same month, older
};

// What a data file holds, or why it cannot serve.
IndexedMonth read_month_entry(const std::string& file, const std::string& bytes);

// The usable months newest first (the newest file of a month wins, the
// others noted in it), then the unusable files by name.
std::vector<IndexedMonth> order_months(std::vector<IndexedMonth> entries);

// The usable months of one year, newest first, with the sums of their
// figures; users are not summed, as one user comes back month after month.
struct IndexedYear {
  int year = 0;
  std::vector<const IndexedMonth*> months;
  double connects = 0;
  double connect_minutes = 0;
  double messages = 0;
  double off_line_minutes = 0;
};

// The usable months of order_months' list, year by year, newest first.
std::vector<IndexedYear> months_by_year(const std::vector<IndexedMonth>& ordered);

// Reads every PAKSTAT.*.json of the directory and gives the index page of
// the board with this callsign (the log's bytes).
std::string month_index_html(FileSystem& files, const std::string& callsign);

}  // namespace pakstat
