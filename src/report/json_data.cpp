/*
 * Turns the month's figures, line errors and settings into one JSON document, returned as text.
 * Small helpers make the parts: one converts strings, others make lists of numbers, groups of four
 * protocols or a whole user. month_data_json first builds the lists of ports, users and errors,
 * then sets them into the document beside the single figures. Keys are written even when a value
 * is missing or zero.
 */
#include "report/json_data.h"

#include "console/cp437.h"
#include "report/data_json.h"

namespace pakstat {
namespace {

// The program's version, given by the build.
#ifndef PAKSTAT_VERSION
#define PAKSTAT_VERSION "unknown"
#endif

// JSON text is Unicode while the log holds code page 437 bytes, so strings pass through here: byte
// 130, é, becomes two UTF-8 bytes.
DataJson text(std::string_view bytes) {
  return cp437_to_utf8(bytes);
}

// Both ends are included: 0 to 23 gives 24 values, and 1 to kReportChannels passes over index 0.
// The caller must keep `to` inside the container.
template <typename Values>
DataJson figures(const Values& values, std::size_t from, std::size_t to) {
  DataJson list = DataJson::array();
  for (std::size_t i = from; i <= to; ++i)
    list.push_back(figure(values[i]));
  return list;
}

// Takes the length from the vector, for lists that vary with the month: 30 day totals give 30
// entries.
DataJson all_figures(const std::vector<float>& values) {
  DataJson list = DataJson::array();
  for (float v : values)
    list.push_back(figure(v));
  return list;
}

// The position in `days` is the day less one, and the position within a row is the hour, so day 1
// at hour 0 is the first value of the first row.
DataJson day_hour_table(const DayHourFigures& table) {
  DataJson days = DataJson::array();
  for (const auto& row : table.cells)
    days.push_back(figures(row, 0, 23));
  return DataJson{{"days", days},
                  {"day_totals", all_figures(table.day_totals)},
                  {"hour_totals", figures(table.hour_totals, 0, 23)},
                  {"total", figure(table.total)}};
}

// Four figures from `first` on: ASCII, XMODEM, YMODEM, YAPP.
template <typename Values>
DataJson protocols(const Values& values, std::size_t first) {
  // Relies on four neighbouring places in this order, so `first` is up_ascii or down_ascii in a
  // user's record, and 0 or 4 in the month's totals.
  return DataJson{{"ascii", figure(values[first])},
                  {"xmodem", figure(values[first + 1])},
                  {"ymodem", figure(values[first + 2])},
                  {"yapp", figure(values[first + 3])}};
}

DataJson user_row(const UserFigures& user) {
  const UserRecord& r = user.fields;
  DataJson ports = DataJson::array();
  // port_field gives the record's place for a port, so the position in the list is the port
  // number.
  for (int p = 0; p < kReportPorts; ++p)
    ports.push_back(figure(r[port_field(p)]));
  // msgs_sent comes ready from the user's figures; it is not added up here from the four kinds
  // that follow it.
  return DataJson{{"callsign", text(user.callsign)},
                  {"connects_by_port", ports},
                  {"connect_minutes", figure(r[connect_minutes])},
                  {"log_offs", figure(r[log_offs])},
                  {"link_failures", figure(r[link_failures])},
                  {"msgs_killed", figure(r[msgs_killed])},
                  {"msgs_read", figure(r[msgs_read])},
                  {"msgs_sent", figure(user.msgs_sent)},
                  {"msgs_sent_s", figure(r[msgs_sent_s])},
                  {"msgs_sent_sp", figure(r[msgs_sent_sp])},
                  {"msgs_sent_st", figure(r[msgs_sent_st])},
                  {"msgs_sent_sb", figure(r[msgs_sent_sb])},
                  {"msgs_forwarded", figure(r[msgs_forwarded])},
                  {"upload", protocols(r, up_ascii)},
                  {"download", protocols(r, down_ascii)}};
}

// A missing number becomes null rather than 0, so a reader can tell it from a real figure and
// still finds the key.
DataJson optional_number(const std::optional<int>& value) {
  return value ? DataJson(*value) : DataJson(nullptr);
}

}  // namespace

std::string month_data_json(const MonthFigures& f,
                            const std::vector<RecordedLineError>& line_errors,
                            const SettingsUsed& settings) {
  DataJson ports = DataJson::array();
  // Ports that the HTML page leaves out are written too, with `shown` false, so the list has
  // kReportPorts entries whatever the month held.
  for (int p = 0; p < kReportPorts; ++p)
    ports.push_back(DataJson{{"port", p},
                             {"shown", port_shown(f, p)},
                             {"connects", figures(f.port_connects[p], 1, kReportChannels)},
                             {"minutes", figures(f.port_minutes[p], 1, kReportChannels)}});
  DataJson users = DataJson::array();
  for (const UserFigures& user : f.users_rows)
    users.push_back(user_row(user));
  DataJson errors = DataJson::array();
  for (const RecordedLineError& e : line_errors)
    errors.push_back(DataJson{{"line", e.line}, {"text", text(e.text)}});

  DataJson data{
      {"schema_version", kDataSchemaVersion},
      {"program", {{"name", "pakstat"}, {"version", PAKSTAT_VERSION}}},
      {"callsign", text(f.callsign)},
      {"month", optional_number(f.month)},
      {"month_name", text(f.month_name)},
      {"year", optional_number(f.year)},
      {"year_text", text(f.year_text)},
      {"first_timestamp", text(f.first_timestamp)},
      {"last_timestamp", text(f.last_timestamp)},
      {"report_file", text(f.report_name)},
      {"settings",
       {{"log_file", text(settings.log_file_name)},
        {"remove_flag", figure(settings.remove_flag)},
        {"printer_suppressed", figure(settings.printer_suppressed)}}},
      {"lines_read", f.lines_read},
      {"days_in_month", f.connects.days},
      {"connects", day_hour_table(f.connects)},
      {"forwards", day_hour_table(f.forwards)},
      {"connect_time",
       {{"total_minutes", figure(f.connect_minutes)},
        {"whole_hours", figure(f.connect_hours)},
        {"remaining_minutes", figure(f.connect_rest_minutes)},
        {"average_per_connect", figure(f.average_per_connect)},
        {"average_per_user", figure(f.average_per_user)}}},
      {"user_count", figure(f.users)},
      {"off_line", {{"minutes", figure(f.off_line_minutes)}, {"times", figure(f.off_line_times)}}},
      {"messages",
       {{"handled", figure(f.msgs_handled)},
        {"untagged", figure(f.msgs_untagged)},
        {"private", figure(f.msgs_private)},
        {"bulletin", figure(f.msgs_bulletin)},
        {"nts", figure(f.msgs_nts)},
        {"killed", figure(f.msgs_killed)},
        {"forwarded", figure(f.msgs_forwarded)}}},
      {"ports", ports},
      {"simultaneous",
       {{"connects", figures(f.simultaneous_connects, 1, kSimultaneousLevels)},
        {"minutes", figures(f.simultaneous_minutes, 1, kSimultaneousLevels)}}},
      {"file_transfers",
       {{"upload", protocols(f.transfer_totals, 0)},
        {"download", protocols(f.transfer_totals, 4)},
        {"total", figure(f.transfers_total)}}},
      {"users", users},
      {"line_errors", errors}};
  return data.dump(2) + "\n";
}

}  // namespace pakstat
