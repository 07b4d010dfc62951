/*
 * Writes a month's results as one indented JSON document. month_data_json first builds the arrays
 * of ports, users and line errors, then sets them into a single object whose keys keep the order
 * written here. Log text goes through text() to become UTF-8, and measured values go through
 * figure(), which drops the fraction from whole numbers.
 */
#include "web/month_data.h"

#include "console/cp437.h"
#include "web/json_value.h"

namespace pakstat {
namespace {

// The program's version, given by the build.
#ifndef PAKSTAT_VERSION
#define PAKSTAT_VERSION "unknown"
#endif

// dump throws on a string that isn't valid UTF-8, so bytes from the log must be converted before
// they enter the document.
DataJson text(std::string_view bytes) {
  return cp437_to_utf8(bytes);
}

template <typename Values>
DataJson figures(const Values& values, std::size_t from, std::size_t to) {
  // An explicit array, because a default DataJson is null and an empty range would then be written
  // as null.
  DataJson list = DataJson::array();
  // Both ends are included: 0 to 23 gives the 24 hours, while a range from 1 leaves out slot 0 of
  // a table counted from 1.
  for (std::size_t i = from; i <= to; ++i)
    list.push_back(figure(values[i]));
  return list;
}

DataJson all_figures(const std::vector<float>& values) {
  DataJson list = DataJson::array();
  for (float v : values)
    list.push_back(figure(v));
  return list;
}

DataJson day_hour_table(const DayHourFigures& table) {
  DataJson days = DataJson::array();
  for (const auto& row : table.cells)
    days.push_back(figures(row, 0, 23));
  // The library reads a braced list as an object only if each element is a pair that starts with a
  // string. An entry that broke this shape would turn the whole value into an array.
  return DataJson{{"days", days},
                  {"day_totals", all_figures(table.day_totals)},
                  {"hour_totals", figures(table.hour_totals, 0, 23)},
                  {"total", figure(table.total)}};
}

DataJson protocols(const ProtocolCounts& counts) {
  return DataJson{{"ascii", figure(counts.ascii)},
                  {"xmodem", figure(counts.xmodem)},
                  {"ymodem", figure(counts.ymodem)},
                  {"yapp", figure(counts.yapp)}};
}

// Four columns from `first` on: ASCII, XMODEM, YMODEM, YAPP.
DataJson protocols(const TransferColumns& columns, std::size_t first) {
  // Reads four neighbouring columns, so first + 3 must still lie inside the table. The caller
  // passes 0 for uploads, which takes columns 0 to 3, and 4 for downloads, which takes 4 to 7.
  return DataJson{{"ascii", figure(columns[first])},
                  {"xmodem", figure(columns[first + 1])},
                  {"ymodem", figure(columns[first + 2])},
                  {"yapp", figure(columns[first + 3])}};
}

DataJson user_row(const UserRow& row) {
  const User& u = row.user;
  const MessageCounts& m = u.messages;
  DataJson ports = DataJson::array();
  for (float connects : u.connects_by_port)
    ports.push_back(figure(connects));
  // Messages sent appear both as a sum, taken from the row, and as separate counts by kind, taken
  // from the user's record; nothing here checks that they agree.
  return DataJson{{"callsign", text(u.callsign())},
                  {"connects_by_port", ports},
                  {"connect_minutes", figure(u.connect_minutes)},
                  {"log_offs", figure(u.log_offs)},
                  {"link_failures", figure(u.link_failures)},
                  {"msgs_killed", figure(m.killed)},
                  {"msgs_read", figure(m.read)},
                  {"msgs_sent", figure(row.msgs_sent)},
                  {"msgs_sent_s", figure(m.sent_untagged)},
                  {"msgs_sent_sp", figure(m.sent_private)},
                  {"msgs_sent_st", figure(m.sent_nts)},
                  {"msgs_sent_sb", figure(m.sent_bulletin)},
                  {"msgs_forwarded", figure(m.forwarded)},
                  {"upload", protocols(u.uploads)},
                  {"download", protocols(u.downloads)}};
}

DataJson optional_number(const std::optional<int>& value) {
  // An unknown number is written as null, so a reader can tell it from a real 0. Both branches are
  // wrapped because the conditional needs one common type.
  return value ? DataJson(*value) : DataJson(nullptr);
}

}  // namespace

std::string month_data_json(const Month& f, const SettingsUsed& settings) {
  DataJson ports = DataJson::array();
  // Every port gets an entry, including one that isn't shown, with the flag beside its figures.
  // Ports count from 0 and channels from 1, so the first figure in each list belongs to channel 1.
  for (int p = 0; p < labels::kShownPorts; ++p)
    ports.push_back(DataJson{{"port", p},
                             {"shown", f.port_shown[p]},
                             {"connects", figures(f.port_connects[p], 1, labels::kShownChannels)},
                             {"minutes", figures(f.port_minutes[p], 1, labels::kShownChannels)}});
  DataJson users = DataJson::array();
  for (const UserRow& row : f.users_rows)
    users.push_back(user_row(row));
  DataJson errors = DataJson::array();
  // The line number lets a reader find the entry in the log; the text is converted like any other
  // log bytes.
  for (const CollectedLineError& e : f.line_errors)
    errors.push_back(DataJson{{"line", e.line}, {"text", text(e.text)}});

  const ConnectTime& t = f.sums.connect_time;
  const MessageSummary& m = f.sums.messages;
  // Month and year appear both as numbers, which may be null, and as the text they were given in.
  // schema_version tells a reader which layout to expect, so it belongs with any change to the
  // keys or their nesting.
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
       {{"total_minutes", figure(t.minutes)},
        {"whole_hours", figure(t.hours)},
        {"remaining_minutes", figure(t.rest_minutes)},
        {"average_per_connect", figure(t.per_connect)},
        {"average_per_user", figure(t.per_user)}}},
      {"user_count", figure(f.users)},
      {"off_line", {{"minutes", figure(f.off_line_minutes)}, {"times", figure(f.off_line_times)}}},
      {"messages",
       {{"handled", figure(m.handled)},
        {"untagged", figure(m.untagged)},
        {"private", figure(m.private_)},
        {"bulletin", figure(m.bulletin)},
        {"nts", figure(m.nts)},
        {"killed", figure(m.killed)},
        {"forwarded", figure(m.forwarded)}}},
      {"ports", ports},
      {"simultaneous",
       {{"connects", figures(f.level_connects, 1, labels::kLevels)},
        {"minutes", figures(f.level_minutes, 1, labels::kLevels)}}},
      {"file_transfers",
       {{"upload", protocols(f.transfer_totals, 0)},
        {"download", protocols(f.transfer_totals, 4)},
        {"total", figure(f.transfers_total)}}},
      {"users", users},
      {"line_errors", errors}};
  // Indents by two spaces; dump itself ends without a line break, so one is added.
  return data.dump(2) + "\n";
}

}  // namespace pakstat
