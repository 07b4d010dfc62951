/*
 * Builds the index page by reading back the data files in a directory, not from the month in
 * memory. Each matching name is read with a size limit, parsed with a filter and checked into an
 * entry that is either usable or carries the reason it is not. The entries are then ordered,
 * duplicates of a month folded into the newest, and the result feeds the charts, the yearly tables
 * and the list of unusable files. A bad data file therefore costs one line on the page, while a
 * failure to list the directory goes to fail_with_errno.
 */
#include "web/month_index.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "console/cp437.h"
#include "console/failure.h"
#include "web/bar_chart.h"
#include "web/html_document.h"
#include "web/html_text.h"
#include "web/month_data.h"

namespace pakstat {
namespace {

using nlohmann::json;

// The name must be longer than head and tail together, so at least one character stands between
// them. "PAKSTAT.json" has 12 characters against 8 + 5 = 13 and is refused, although its single
// dot would satisfy both comparisons.
bool is_data_file(const std::string& name) {
  const std::string head = "PAKSTAT.", tail = ".json";
  return name.size() > head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// A data file larger than any month's is not one.
constexpr long kLargestDataFile = 64L << 20;
// The longest text the index shows of a data file, in characters.
constexpr std::size_t kLongestText = 64;

// The whole file, or why it cannot be had.
std::string read_data_file(FileSystem& files, const std::string& name, std::string& bytes) {
  // A link is not followed, and a FIFO or a device can neither hold the run
  // nor feed it without end.
  int fd = open_board_file(files, name, O_RDONLY, FileUse::read);
  // A negative result is an error number with its sign turned. These two get the fixed wording for
  // something that is not a regular file instead of the system's message.
  if (fd == -EINVAL || fd == -ELOOP) return kNotARegularFile;
  if (fd < 0) return errno_message(-fd);
  char buffer[65536];
  long n;
  // The size is tested after each block, so no more than one buffer beyond the limit is ever held.
  // Leaving by the break keeps n positive, which is how the code below tells an oversized file
  // from a failed read.
  while ((n = files.read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long>(bytes.size()) > kLargestDataFile) break;
  }
  // Closed before the outcome is judged, so each of the returns below leaves no descriptor open.
  files.close(fd);
  if (n < 0) return errno_message(static_cast<int>(-n));
  if (static_cast<long>(bytes.size()) > kLargestDataFile) return "larger than 64 MB";
  return {};
}

// Only the values the index shows are taken while parsing: nothing of a list,
// nothing under another key, so a file of the largest size takes little
// memory whatever it holds.
bool taken_while_parsing(int depth, json::parse_event_t event, json& parsed) {
  // Refusing a list at its start drops it with all its contents. For a key, false drops the value
  // that follows it. Keys of the outermost object arrive at depth 1 and those one level down at
  // depth 2, so in "connects": {"total": 5} both names pass their own list. A new figure on the
  // index needs its key added here, or it will look missing to the reader.
  if (event == json::parse_event_t::array_start) return false;
  if (event != json::parse_event_t::key) return true;
  static constexpr std::string_view kTop[] = {
      "schema_version", "year",     "month",      "month_name",   "callsign", "last_timestamp",
      "lines_read",     "connects", "user_count", "connect_time", "messages", "off_line"};
  static constexpr std::string_view kInner[] = {"total", "total_minutes", "handled", "minutes"};
  const std::string& key = parsed.get_ref<const std::string&>();
  if (depth == 1) return std::find(std::begin(kTop), std::end(kTop), key) != std::end(kTop);
  if (depth == 2) return std::find(std::begin(kInner), std::end(kInner), key) != std::end(kInner);
  return false;
}

// The first `count` characters of UTF-8 text.
std::string first_characters(std::string_view utf8, std::size_t count) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never falls
  // inside one. With a count of 2 and "aéb", the loop passes "a" and both bytes of "é", then stops
  // at "b" and returns three bytes.
  std::size_t at = 0;
  for (std::size_t seen = 0; at < utf8.size(); ++at)
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && seen++ == count) break;
  return std::string(utf8.substr(0, at));
}

// The value at a path of keys, or null when any is missing.
const json* at(const json& data, std::initializer_list<const char*> path) {
  // The walk checks that each node is an object before looking up the next key, so a number or
  // text where an object was expected gives null like a missing key.
  const json* node = &data;
  for (const char* key : path) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

// Accepts whole and fractional numbers alike, and leaves `out` untouched when it returns false.
bool number_at(const json& data, std::initializer_list<const char*> path, double& out) {
  const json* v = at(data, path);
  if (v == nullptr || !v->is_number()) return false;
  out = v->get<double>();
  return true;
}

// A count: the program writes single-precision figures, never negative.
bool count_at(const json& data, std::initializer_list<const char*> path, double& out) {
  // `out` is already set when the range is tested, so after a false result it may hold the refused
  // value. The upper bound matters later: the chart narrows these figures to float, which must be
  // able to hold them.
  return number_at(data, path, out) && std::isfinite(out) && out >= 0 &&
         out <= std::numeric_limits<float>::max();
}

// A text as the program writes it, cut to what the index shows.
bool text_at(const json& data, const char* key, std::string& out) {
  const json* v = at(data, {key});
  if (v == nullptr || !v->is_string()) return false;
  out = first_characters(v->get_ref<const std::string&>(), kLongestText);
  return true;
}

// A figure as the data file writes it: its shortest form.
std::string figure_text(double value) {
  // Whole values are printed without a fraction, 1234.0 as "1234", and others as JSON writes them,
  // such as 12.5. The limit keeps the conversion to long long within range for any value that
  // reaches it.
  if (value == std::nearbyint(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  return json(value).dump();
}

std::string month_label(const IndexedMonth& m) {
  return html_escape(m.month_name) + " " + std::to_string(m.year);
}

// The label is already escaped by month_label and must not be escaped again. A month without a
// page on disk is shown as plain text, so the index has no dead link for it.
std::string month_cell(const IndexedMonth& m) {
  std::string label = month_label(m);
  if (m.page.empty()) return label;
  return "<a href=\"" + href_for_file(m.page) + "\">" + label + "</a>";
}

// Months across, one series a year, oldest year first.
std::string chart(const std::vector<IndexedMonth>& rows, const char* id, const char* caption,
                  const char* measure, double IndexedMonth::*figure) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Keyed by year, so the series come out oldest first although the rows arrive newest first.
  std::map<int, ChartSeries> years;
  for (const IndexedMonth& m : rows) {
    if (!m.usable) continue;
    ChartSeries& s = years[m.year];
    // The first month met in a year sets up all twelve places. Months without a data file keep the
    // value 0.
    if (s.values.empty()) {
      s.name_html = std::to_string(m.year);
      s.values.resize(12);
    }
    // Relies on read_month_entry having let only months 1 to 12 through as usable; December lands
    // in place 11.
    s.values[m.month - 1] = static_cast<float>(m.*figure);
  }
  std::vector<ChartSeries> series;
  for (auto& [year, s] : years)
    series.push_back(std::move(s));
  return grouped_chart(id, caption,
                       std::vector<std::string>(std::begin(kMonths), std::end(kMonths)), series,
                       {"Month", measure});
}

// File names are raw bytes and go through html_from_log, while the callsign and month name come
// from the JSON as UTF-8 and only need escaping.
std::string month_row(const IndexedMonth& m) {
  std::string file = "<code>" + html_from_log(m.file) + "</code>";
  for (const std::string& older : m.replaced)
    file += "<br><span class=\"note\">also <code>" + html_from_log(older) +
            "</code>, older, not shown</span>";
  return "<tr>" + th_row(month_cell(m)) + "<td class=\"text\">" + html_escape(m.callsign) +
         "</td>" + td(figure_text(m.connects)) + td(figure_text(m.users)) +
         td(figure_text(m.connect_minutes)) + td(figure_text(m.messages)) +
         td(figure_text(m.off_line_minutes)) + "<td class=\"text\">" + file + "</td></tr>\n";
}

std::string year_table(const IndexedYear& year) {
  const std::string y = std::to_string(year.year);
  std::string out = "<div class=\"scroll\"><table id=\"months-" + y + "\">\n<caption>" + y +
                    "</caption>\n<thead><tr>" + th_col("Month") + th_col("Board") +
                    th_col("Connects") + th_col("Users") + th_col("Connect minutes") +
                    th_col("Messages handled") + th_col("Off-line minutes") + th_col("Data file") +
                    "</tr></thead>\n<tbody>\n";
  for (const IndexedMonth* m : year.months)
    out += month_row(*m);
  const std::size_t count = year.months.size();
  // The two empty cells keep the totals under their columns: one is for the board, the other for
  // the users, which have no yearly sum.
  out += "</tbody>\n<tfoot><tr>" + th_row("Total " + y) + "<td></td>" +
         td(figure_text(year.connects)) + "<td></td>" + td(figure_text(year.connect_minutes)) +
         td(figure_text(year.messages)) + td(figure_text(year.off_line_minutes)) +
         "<td class=\"text\">" + std::to_string(count) + (count == 1 ? " month" : " months") +
         "</td></tr></tfoot>\n";
  return out + "</table></div>\n";
}

}  // namespace

// Each check returns early with `problem` filled and `usable` still false; only an entry that
// passes them all becomes usable. The year and month are also stored last, so a refused entry
// keeps them at 0.
IndexedMonth read_month_entry(const std::string& file, const std::string& bytes) {
  IndexedMonth m;
  m.file = file;
  json data = json::parse(bytes, taken_while_parsing, false);
  // The parser is told not to throw, so broken text, including an empty file, comes back as a
  // discarded value. Valid JSON that is a bare number or a list fails the object test.
  if (data.is_discarded() || !data.is_object()) {
    m.problem = "cannot be read: not a data file of this program";
    return m;
  }
  double version = 0;
  if (!number_at(data, {"schema_version"}, version)) {
    m.problem = "cannot be read: it has no schema version";
    return m;
  }
  // Tested before any other key is read, because the names and meanings of the rest hold only for
  // this version.
  if (version != kDataSchemaVersion) {
    m.problem = "has schema version " + figure_text(version) + "; this program reads version " +
                std::to_string(kDataSchemaVersion);
    return m;
  }
  const json* year = at(data, {"year"});
  const json* month = at(data, {"month"});
  if (year == nullptr || month == nullptr || !year->is_number_integer() ||
      !month->is_number_integer()) {
    m.problem = "names no month and year";
    return m;
  }
  // Compared while still JSON numbers, so a huge value is refused here and cannot be cut down to a
  // plausible int by the conversion below.
  if (*month < 1 || *month > 12 || *year < 1900 || *year > 2099) {
    m.problem = "cannot be read: its month or year is out of range";
    return m;
  }
  const json* lines_read = at(data, {"lines_read"});
  // The chain stops at the first value that is missing or out of range, leaving the later fields
  // at their defaults. Only lines_read must also be an integer; the other figures may have a
  // fraction.
  bool whole = text_at(data, "month_name", m.month_name) && text_at(data, "callsign", m.callsign) &&
               text_at(data, "last_timestamp", m.last_timestamp) && lines_read != nullptr &&
               lines_read->is_number_integer() && count_at(data, {"lines_read"}, m.lines_read) &&
               count_at(data, {"connects", "total"}, m.connects) &&
               count_at(data, {"user_count"}, m.users) &&
               count_at(data, {"connect_time", "total_minutes"}, m.connect_minutes) &&
               count_at(data, {"messages", "handled"}, m.messages) &&
               count_at(data, {"off_line", "minutes"}, m.off_line_minutes);
  if (!whole) {
    m.problem = "cannot be read: figures are missing, negative or too large";
    return m;
  }
  if (!is_cp437_text(m.month_name) || !is_cp437_text(m.callsign) ||
      !is_cp437_text(m.last_timestamp)) {
    m.problem = "cannot be read: a text is not as this program writes it";
    return m;
  }
  m.year = year->get<int>();
  m.month = month->get<int>();
  m.usable = true;
  return m;
}

// Usable entries are grouped by year and month, and each group gives one entry to the result.
// Unusable ones cannot be grouped, so they follow at the end, in name order so that the page does
// not depend on the order of the directory listing.
std::vector<IndexedMonth> order_months(std::vector<IndexedMonth> entries) {
  // Newer first: the later last line, then the more lines read, then the name.
  auto newer = [](const IndexedMonth& a, const IndexedMonth& b) {
    // The timestamps are compared as text. If two files end on the same one and hold 500 and 480
    // lines, the one with 500 wins; the file name settles what is still equal, so the choice is
    // the same on every run.
    return std::tie(a.last_timestamp, a.lines_read, a.file) >
           std::tie(b.last_timestamp, b.lines_read, b.file);
  };
  std::map<std::pair<int, int>, std::vector<IndexedMonth>> months;
  std::vector<IndexedMonth> unusable;
  for (IndexedMonth& e : entries) {
    if (e.usable) {
      months[{e.year, e.month}].push_back(std::move(e));
    } else {
      unusable.push_back(std::move(e));
    }
  }
  std::vector<IndexedMonth> out;
  // Walking the map backwards gives the latest year first and, within it, December before
  // November.
  for (auto it = months.rbegin(); it != months.rend(); ++it) {
    std::vector<IndexedMonth>& same = it->second;
    std::sort(same.begin(), same.end(), newer);
    // The names of the losing files must be copied into the winner before it is moved out of the
    // group.
    for (std::size_t i = 1; i < same.size(); ++i)
      same[0].replaced.push_back(same[i].file);
    out.push_back(std::move(same[0]));
  }
  std::sort(unusable.begin(), unusable.end(),
            [](const IndexedMonth& a, const IndexedMonth& b) { return a.file < b.file; });
  for (IndexedMonth& e : unusable)
    out.push_back(std::move(e));
  return out;
}

// The result points into `ordered` and copies no month, so that list must outlive it and stay
// unchanged.
std::vector<IndexedYear> months_by_year(const std::vector<IndexedMonth>& ordered) {
  std::vector<IndexedYear> years;
  for (const IndexedMonth& m : ordered) {
    if (!m.usable) continue;
    // Only the last year is looked at, which works because order_months keeps the months of a year
    // together. An unsorted list would give the same year several tables.
    if (years.empty() || years.back().year != m.year) years.push_back({m.year, {}, 0, 0, 0, 0});
    IndexedYear& y = years.back();
    y.months.push_back(&m);
    y.connects += m.connects;
    y.connect_minutes += m.connect_minutes;
    y.messages += m.messages;
    y.off_line_minutes += m.off_line_minutes;
  }
  return years;
}

std::string month_index_html(FileSystem& files, const std::string& callsign) {
  std::vector<std::string> names;
  int err = files.list(names);
  if (err < 0) fail_with_errno(-err);
  std::vector<IndexedMonth> entries;
  for (const std::string& name : names) {
    if (!is_data_file(name)) continue;
    std::string bytes;
    const std::string unreadable = read_data_file(files, name, bytes);
    IndexedMonth m;
    if (!unreadable.empty()) {
      m.file = name;
      m.problem = "cannot be read: " + unreadable;
    } else {
      m = read_month_entry(name, bytes);
    }
    if (m.usable) {
      // Cuts the five characters of ".json", so "PAKSTAT.903.json" leads to "PAKSTAT.903.html",
      // the same name page_file_name gives.
      std::string page = name.substr(0, name.size() - 5) + ".html";
      // Only a definite yes sets the link; any other answer leaves the month without one.
      if (files.exists(page) == 1) m.page = page;
    }
    entries.push_back(std::move(m));
  }
  // Kept in a named variable until the page is done, since the yearly tables hold pointers to its
  // elements.
  const std::vector<IndexedMonth> rows = order_months(std::move(entries));

  const std::string title = "The months of " + html_from_log(callsign);
  std::string out = document_start(title);
  out += "<header class=\"heading\">\n<h1>" + title +
         "</h1>\n"
         "<p>Every month whose data file is in this directory, newest first.</p>\n</header>\n"
         "<main>\n<div class=\"charts\">\n";
  out += chart(rows, "connects-by-month", "Connects by month, one series a year", "Connects",
               &IndexedMonth::connects);
  out += chart(rows, "minutes-by-month", "Connect minutes by month, one series a year",
               "Connect minutes", &IndexedMonth::connect_minutes);
  out += "</div>\n";
  for (const IndexedYear& year : months_by_year(rows))
    out += year_table(year);
  // Collected first, so that the section and its heading appear only when there is something to
  // list.
  std::string problems;
  for (const IndexedMonth& m : rows)
    if (!m.usable)
      problems +=
          "<li><code>" + html_from_log(m.file) + "</code> " + html_escape(m.problem) + "</li>\n";
  if (!problems.empty())
    out += "<section id=\"unusable\">\n<h2>Data files not shown</h2>\n<ul>\n" + problems +
           "</ul>\n</section>\n";
  out += "</main>\n<footer>Written by pakstat.</footer>\n";
  return out + document_end();
}

}  // namespace pakstat
