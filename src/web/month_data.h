// The month's data file PAKSTAT.xyz.json: every figure of the report as a
// number, for scripts. The layout is schema/pakstat-month.schema.json.
#pragma once

#include <string>

#include "month/month.h"

namespace pakstat {

// Raised whenever a key is renamed, removed or changes its meaning.
constexpr int kDataSchemaVersion = 1;

// The settings this run used, options applied.
struct SettingsUsed {
  std::string log_file_name;
  float remove_flag = 0;
  float printer_suppressed = 0;
};

// The data file's text: UTF-8 JSON, the log's bytes as their code page 437
// characters.
std::string month_data_json(const Month& month, const SettingsUsed& settings);

}  // namespace pakstat
