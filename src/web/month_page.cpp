/*
 * Turns a finished month into one HTML page, held entirely in a string; nothing here reads or
 * writes a file. month_page_html calls one function per section in page order, and each returns
 * its own piece of markup built from the small helpers at the top. The figures arrive already
 * computed, so this code formats, labels and links them. Sections, charts and tables are tied
 * together by their ids: the links in the glance and the contents repeat ids as plain text, so
 * renaming one means changing both places.
 */
#include "web/month_page.h"

#include <cstdio>

#include "web/bar_chart.h"
#include "web/heat_map.h"
#include "web/html_document.h"
#include "web/html_text.h"

namespace pakstat {
namespace {

using namespace labels;

// A label of the report without the colon that leads to its figure on paper.
std::string words(std::string_view label) {
  // Removes one colon at the very end and nothing else, so "Total:" becomes "Total" and a label
  // without a colon passes unchanged.
  if (!label.empty() && label.back() == ':') label.remove_suffix(1);
  return std::string(label);
}

#ifndef PAKSTAT_VERSION
// Used only when the build does not define the version itself.
#define PAKSTAT_VERSION "unknown"
#endif

// Both lists are indexed by the weekday numbers in Month, which run from 0 for Monday to 6 for
// Sunday.
constexpr const char* kWeekdayInitials[] = {"M", "T", "W", "T", "F", "S", "S"};
constexpr const char* kWeekdayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The page's float figures go through here, percentages excepted, so that the same figure reads
// alike in a chart, a table and the glance.
std::string n(float value) {
  return plain_number(value);
}

std::string caption(std::string_view text) {
  return "<caption>" + std::string(text) + "</caption>\n";
}

// Opens a section that the caller has to close. The title is inserted as it stands, so it must
// already be fit for HTML.
std::string section_start(std::string_view id, std::string_view title) {
  return "<section id=\"" + std::string(id) + "\">\n<h2>" + std::string(title) + "</h2>\n";
}

std::string table_start(std::string_view id) {
  return "<div class=\"scroll\"><table id=\"" + std::string(id) + "\">\n";
}

// Closes the table and also the scrolling box around it, both opened by table_start.
const std::string kTableEnd = "</table></div>\n";

std::string two_digits(int value) {
  char buffer[12];  // room for any int, so the optimiser sees no cut
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Days count from 1, so day 3 looks at place 2, and values 5 and 6 are Saturday and Sunday. When
// the weekdays are not known the list is empty, the size test fails first and no day is marked.
bool weekend(const Month& f, int day) {
  return static_cast<std::size_t>(day) <= f.weekdays.size() && f.weekdays[day - 1] >= 5;
}

// Texts that come from the log are converted by html_from_log on their way in, while the fixed
// labels are inserted directly.
std::string headings(const Month& f, const PageStamp& stamp) {
  std::string out = "<header class=\"heading\">\n<h1>" + words(kAnalysisFor) +
                    html_from_log(f.callsign) + "</h1>\n<p>" + words(kMonthOf) +
                    html_from_log(f.month_name) + " " + html_from_log(f.year_heading) +
                    "</p>\n<p>" + words(kFrom) + html_from_log(f.first_timestamp) + words(kTo) +
                    html_from_log(f.last_timestamp) + "</p>\n<p class=\"made\">Made " +
                    calendar_text(stamp.made) + " by pakstat " + PAKSTAT_VERSION + " from " +
                    html_from_log(stamp.log_name) + ", " + std::to_string(f.lines_read) +
                    " lines.</p>\n<nav><a href=\"" + href_for_file(kIndexPageName) +
                    "\">All months</a>";
  // The link is relative, so it is given only when the report lies in the same directory as the
  // page.
  if (stamp.report_beside)
    out += " · <a href=\"" + href_for_file(f.report_name) + "\">The report as printed</a>";
  return out + "</nav>\n</header>\n";
}

// A figure of the summary; `key` names it in the data file.
std::string keyed(std::string_view attribute, std::string_view key, const std::string& text) {
  // The text is inserted without escaping, so callers pass figures or markup that is ready for the
  // page.
  return "<span " + std::string(attribute) + "=\"" + std::string(key) + "\">" + text + "</span>";
}

// `link` must be the id of an element on this page, given without the "#".
std::string glance_item(std::string_view label, const std::string& value_html,
                        std::string_view link) {
  return "<div><dt><a href=\"#" + std::string(link) + "\">" + std::string(label) + "</a></dt><dd>" +
         value_html + "</dd></div>\n";
}

// Links each headline figure to the part of the page that explains it. Some targets are whole
// sections, others are ids put together elsewhere, such as "connects-by-day", which
// day_hour_section forms from "connects" and its suffix.
std::string glance(const Month& f) {
  std::string busiest_day = "none", busiest_hour = "none";
  // Days start at 1, so 0 means that no day stands out and the text stays "none".
  if (f.busiest_day > 0) {
    busiest_day = keyed("data-busiest", "day", std::to_string(f.busiest_day)) + " " +
                  html_from_log(f.month_name);
    // Without known weekdays the day is shown by number and month name alone.
    if (!f.weekdays.empty())
      busiest_day = kWeekdayNames[f.weekdays[f.busiest_day - 1]] + std::string(" ") + busiest_day;
    busiest_day += " <small>(" + n(f.connects.day_totals[f.busiest_day - 1]) + " connects)</small>";
  }
  // Hour 0 is a real hour, so only a negative value means none. Hour 7 is shown as the span 07:00
  // to 07:59.
  if (f.busiest_hour >= 0)
    busiest_hour = keyed("data-busiest", "hour", two_digits(f.busiest_hour)) + ":00&ndash;" +
                   two_digits(f.busiest_hour) + ":59 <small>(" +
                   n(f.connects.hour_totals[f.busiest_hour]) + " connects)</small>";
  std::string out = section_start("glance", "The month at a glance") + "<dl class=\"glance\">\n";
  out +=
      glance_item("Connects", keyed("data-key", "connects.total", n(f.connects.total)), "connects");
  out += glance_item("Distinct users", keyed("data-key", "user_count", n(f.users)), "users");
  out += glance_item(
      "Connect time",
      keyed("data-key", "connect_time.whole_hours", n(f.sums.connect_time.hours)) + " h " +
          keyed("data-key", "connect_time.remaining_minutes", n(f.sums.connect_time.rest_minutes)) +
          " min",
      "connect-totals");
  out += glance_item(
      "Average connect",
      keyed("data-key", "connect_time.average_per_connect", n(f.sums.connect_time.per_connect)) +
          " min",
      "connect-totals");
  out += glance_item("Busiest day", busiest_day, "connects-by-day");
  out += glance_item("Busiest hour", busiest_hour, "connects-by-hour");
  out += glance_item("Messages handled",
                     keyed("data-key", "messages.handled", n(f.sums.messages.handled)), "messages");
  out +=
      glance_item("Forwards", keyed("data-key", "forwards.total", n(f.forwards.total)), "forwards");
  out += glance_item("Files up", keyed("data-sum", "file_transfers.upload", n(f.files_up)),
                     "transfers");
  out += glance_item("Files down", keyed("data-sum", "file_transfers.download", n(f.files_down)),
                     "transfers");
  out += glance_item("Time off line",
                     keyed("data-key", "off_line.minutes", n(f.off_line_minutes)) + " min, " +
                         keyed("data-key", "off_line.times", n(f.off_line_times)) + " times",
                     "connect-totals");
  out += glance_item("Line errors",
                     keyed("data-count", "line_errors", std::to_string(f.line_error_count)),
                     "line-errors");
  return out + "</dl>\n</section>\n";
}

// These ids are written by hand and must match those given to section_start. A new section needs
// an entry here to be reachable from the contents, and the order should follow the calls in
// month_page_html.
std::string contents() {
  const std::pair<const char*, const char*> entries[] = {
      {"glance", "The month at a glance"},
      {"connects", "Connects by time of day and date"},
      {"forwards", "Forwards by time of day and date"},
      {"messages", "Message summary"},
      {"ports", "Port and channel usage"},
      {"simultaneous", "Simultaneous channel activity"},
      {"transfers", "File transfers"},
      {"top", "Top ten users"},
      {"users", "Every user's figures"},
      {"line-errors", "Line errors"}};
  std::string out = "<nav class=\"contents\" aria-label=\"Contents\">\n<h2>Contents</h2>\n<ol>\n";
  for (const auto& [id, title] : entries)
    out += "<li><a href=\"#" + std::string(id) + "\">" + title + "</a></li>\n";
  return out + "</ol>\n</nav>\n";
}

// Hours without traffic get a bar of value 0 too, so the axis always has all 24 places.
std::vector<Bar> hour_bars(const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int h = 0; h < 24; ++h)
    bars.push_back({two_digits(h), t.hour_totals[h], n(t.hour_totals[h]), "", false});
  return bars;
}

// Makes one bar for each day the figures cover, with the weekday's initial as a second label and
// weekends marked. If the weekdays are not known, the initials are empty and nothing is marked.
std::vector<Bar> day_bars(const Month& f, const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int d = 1; d <= t.days; ++d) {
    const std::string initial =
        f.weekdays.empty() ? std::string() : kWeekdayInitials[f.weekdays[d - 1]];
    bars.push_back(
        {std::to_string(d), t.day_totals[d - 1], n(t.day_totals[d - 1]), initial, weekend(f, d)});
  }
  return bars;
}

// Row headings, weekend marks and cells are filled in the same loop, one of each per day, so that
// row d - 1 means day d in all three.
HeatMap day_hour_map(const Month& f, const std::string& id, const std::string& what,
                     const DayHourFigures& t) {
  HeatMap map;
  map.id = id;
  map.caption_html = what + " by day (rows) and hour (columns)";
  map.corner_html = "Day";
  for (int h = 0; h < 24; ++h)
    map.column_heads_html.push_back(two_digits(h));
  for (int d = 1; d <= t.days; ++d) {
    std::string head = std::to_string(d);
    if (!f.weekdays.empty()) head += " " + std::string(kWeekdayInitials[f.weekdays[d - 1]]);
    map.row_heads_html.push_back(head);
    map.rows_marked.push_back(weekend(f, d));
    map.cells.emplace_back(t.cells[d - 1].begin(), t.cells[d - 1].end());
  }
  // The totals are taken over from the month's figures and not added up again from the cells, so
  // they agree with the bars, which use the same arrays.
  map.row_totals = t.day_totals;
  map.column_totals.assign(t.hour_totals.begin(), t.hour_totals.end());
  map.total = t.total;
  return map;
}

// Leaves its section open on purpose: the connects section goes on with the connect time totals,
// so month_page_html writes the closing tag in both cases.
std::string day_hour_section(const Month& f, std::string_view id, std::string_view title,
                             const std::string& what, const DayHourFigures& t) {
  // The id is the stem for three more: "connects" gives "connects-by-hour", "connects-by-day" and
  // "connects-table". The first two are link targets in the glance.
  const std::string ids(id);
  std::string out = section_start(id, title);
  out += "<div class=\"charts\">\n";
  out += bar_chart(ids + "-by-hour", what + " by hour of day", hour_bars(t), {"Hour of day", what});
  out += bar_chart(ids + "-by-day", what + " by day of month (weekends shaded)", day_bars(f, t),
                   {"Day of month", what});
  out += "</div>\n";
  return out + heat_map_html(day_hour_map(f, ids + "-table", what, t));
}

std::string label_row(std::string_view label, const std::string& value, std::string_view unit) {
  return "<tr>" + th_row(label) + td(value) + "<td class=\"text\">" + std::string(unit) +
         "</td></tr>\n";
}

// Labels are picked from kConnectTotals by position and figures by name, so a change in the order
// of that list would put a label beside the wrong value without any error from the compiler.
std::string connect_totals(const Month& f) {
  std::string out = table_start("connect-totals") + caption("Connect time totals");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + th_col("Unit") + "</tr></thead>\n";
  out += "<tbody>\n";
  out += label_row(words(kConnectTotals[0].label), n(f.sums.connect_time.minutes),
                   "minutes (" + n(f.sums.connect_time.hours) + " hours, " +
                       n(f.sums.connect_time.rest_minutes) + " minutes)");
  out += label_row(words(kConnectTotals[1].label), n(f.sums.connect_time.per_connect), "minutes");
  out += label_row(words(kConnectTotals[2].label), n(f.sums.connect_time.per_user), "minutes");
  out += label_row(words(kConnectTotals[3].label), std::to_string(f.lines_read), "lines");
  out += label_row(words(kConnectTotals[4].label), n(f.users), "");
  out += label_row(words(kConnectTotals[5].label), n(f.off_line_minutes), "minutes");
  out += label_row(words(kConnectTotals[6].label), n(f.off_line_times), "times");
  return out + "</tbody>\n" + kTableEnd;
}

// The seven figures and their labels are matched by position alone, so message_summary_figures and
// kMessageSummary must keep the same order.
std::string message_summary(const Month& f) {
  const std::array<float, 7> figures = message_summary_figures(f.sums.messages);
  std::string out = section_start("messages", "Message summary");
  out += table_start("message-summary") + caption("Messages handled, killed and forwarded");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < figures.size(); ++i)
    out += "<tr>" + th_row(kMessageSummary[i].label) + td(n(figures[i])) + "</tr>\n";
  return out + "</tbody>\n" + kTableEnd + "</section>\n";
}

// Ports count from 0 and channels from 1, so place 0 of each port's row is not shown. A port
// marked as shown gets two rows, one for connects and one for minutes.
std::string ports(const Month& f) {
  std::string out = section_start("ports", kPortsTitle);
  out += table_start("port-channel") + caption("Connects and minutes per port and channel");
  out += "<thead><tr>" + th_col(kPort);
  for (int c = 1; c <= kShownChannels; ++c)
    out += th_col(std::string(kChannel) + " " + std::to_string(c));
  out += "</tr></thead>\n<tbody>\n";
  bool any = false;
  for (int p = 0; p < kShownPorts; ++p) {
    if (!f.port_shown[p]) continue;
    any = true;
    // Pairs each heading with a pointer, so the two tables are read in place and not copied.
    for (const auto& [what, table] :
         {std::pair{kPortConnects, &f.port_connects}, std::pair{kPortMinutes, &f.port_minutes}}) {
      out +=
          "<tr>" + th_row(std::string(kPort) + " " + std::to_string(p) + " " + std::string(what));
      for (int c = 1; c <= kShownChannels; ++c)
        out += td(n((*table)[p][c]));
      out += "</tr>\n";
    }
  }
  // Without this row a month with no port to show would leave a table with headings and an empty
  // body.
  if (!any) out += "<tr><td class=\"text\" colspan=\"11\">No connects on ports 0 to 7.</td></tr>\n";
  return out + "</tbody>\n" + kTableEnd + "</section>\n";
}

// Place 0 of the array is skipped, because the levels count channels in use and start at 1. With
// 13 places, the highest level that can be read is 12.
std::vector<Bar> level_bars(const std::array<float, 13>& values) {
  std::vector<Bar> bars;
  for (int level = 1; level <= kLevels; ++level)
    bars.push_back({std::to_string(level), values[level], n(values[level]), "", false});
  return bars;
}

std::string simultaneous(const Month& f) {
  std::string out = section_start("simultaneous", kLevelsTitle);
  out += "<div class=\"charts\">\n";
  out += bar_chart("simultaneous-connects", "Connects by channels in use at once",
                   level_bars(f.level_connects), {"Channels in use", "Connects"});
  out += bar_chart("simultaneous-minutes", "Minutes by channels in use at once",
                   level_bars(f.level_minutes), {"Channels in use", "Minutes"});
  out += "</div>\n";
  out += table_start("simultaneous-table") + caption("Channels in use at the same time");
  out += "<thead><tr>" + th_col("Channels");
  for (int level = 1; level <= kLevels; ++level)
    out += th_col(std::to_string(level));
  out += "</tr></thead>\n<tbody>\n";
  // The table repeats the values of the two charts above it, from the same arrays, so the exact
  // figures can be read side by side.
  for (const auto& [label, values] :
       {std::pair{"Connects", &f.level_connects}, std::pair{"Minutes", &f.level_minutes}}) {
    out += "<tr>" + th_row(label);
    for (int level = 1; level <= kLevels; ++level)
      out += td(n((*values)[level]));
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + kTableEnd + "</section>\n";
}

// The list of protocols is repeated, once under the upload heading and once under the download
// heading, each of which spans four columns.
std::string protocol_headings() {
  std::string out;
  for (int i = 0; i < 2; ++i)
    for (std::string_view p : kProtocols)
      out += th_col(p);
  return out;
}

// Reads exactly eight values from the pointer, with no length to check against, so the caller's
// array must have at least that many. Following the headings, the first four are uploads and the
// last four downloads.
std::string transfer_cells(const float* values) {
  std::string out;
  for (int i = 0; i < 8; ++i)
    out += td(n(values[i]));
  return out;
}

std::string file_transfers(const Month& f) {
  std::string out = section_start("transfers", words(kTransfersTitle));
  out += table_start("file-transfers") + caption("File transfers by direction and protocol");
  out += "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"4\">" + std::string(kUpload) +
         "</th><th scope=\"colgroup\" colspan=\"4\">" + std::string(kDownload) +
         "</th></tr>\n<tr>" + th_col("User") + protocol_headings() + "</tr></thead>\n<tbody>\n";
  for (const UserRow& u : f.users_rows) {
    // Users who moved no files are left out here to keep the table short; they still appear in the
    // user statistics.
    if (u.transfers_total == 0) continue;
    out += "<tr>" + th_row(html_from_log(u.user.callsign())) + transfer_cells(u.transfers.data()) +
           "</tr>\n";
  }
  // The totals come from the month and are not summed from the rows above. The second line joins
  // all eight columns into one figure.
  out += "</tbody>\n<tfoot><tr>" + th_row("Total") + transfer_cells(f.transfer_totals.data()) +
         "</tr>\n<tr>" + th_row(words(kAllTransfers)) + "<td colspan=\"8\">" +
         n(f.transfers_total) + "</td></tr></tfoot>\n";
  return out + kTableEnd + "</section>\n";
}

std::string callsign_html(const std::string& callsign) {
  return callsign.empty() ? "(blank)" : html_from_log(callsign);
}

// Expects a value already on the scale of 0 to 100: 12.34 gives "12.3 %".
std::string percent_text(float percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", static_cast<double>(percent));
  return buffer;
}

// Shared by the four rankings. It trusts the order of the list: ranks are handed out by position,
// so two users with equal values still get different ranks.
std::string top_table(std::string_view id, std::string_view title, std::string_view figure,
                      const TopList& list) {
  std::string out = table_start(id) + caption(title);
  out += "<thead><tr>" + th_col("Rank") + th_col("User") + th_col(figure) + th_col("Share") +
         "</tr></thead>\n<tbody>\n";
  int rank = 0;
  for (const RankedUser& u : list.users)
    out += "<tr>" + td(std::to_string(++rank)) + th_row(callsign_html(u.callsign)) +
           td(n(u.value)) + td(percent_text(u.percent)) + "</tr>\n";
  if (list.users.empty())
    out += "<tr><td class=\"text\" colspan=\"4\">None this month.</td></tr>\n";
  // The last row is the total of the whole month and not of the users listed, which is why its
  // share is fixed at 100 while the shares above may add up to less.
  out += "</tbody>\n<tfoot><tr><td></td>" + th_row("The month") + td(n(list.month_total)) +
         td("100.0 %") + "</tr></tfoot>\n";
  return out + kTableEnd;
}

// The chart draws the connect time ranking only, the same list that the first table shows, with
// value and share joined in each bar's text.
std::string top_users(const Month& f) {
  std::vector<Bar> bars;
  for (const RankedUser& u : f.top_connect_time.users)
    bars.push_back({callsign_html(u.callsign), u.value,
                    n(u.value) + " (" + percent_text(u.percent) + ")", "", false});
  std::string out = section_start("top", "Top ten users");
  out += bar_chart("top-users", "The ten users with most connect time", bars,
                   {"User", "Connect minutes"}, BarLayout::rows);
  out += "<div class=\"tops\">\n";
  out += top_table("top-connect-time", "Most connect time", "Minutes", f.top_connect_time);
  out += top_table("top-connects", "Most connects", "Connects", f.top_connects);
  out += top_table("top-msgs-sent", "Most messages sent", "Messages", f.top_msgs_sent);
  out += top_table("top-files", "Most files moved", "Files", f.top_files);
  return out + "</div>\n</section>\n";
}

// Has a row for each user, in the order of users_rows. The upper heading row spans eight port
// columns and seven further ones, so the loops below must give exactly that many cells after the
// user's name.
std::string user_statistics(const Month& f) {
  std::string out = section_start("users", kUsersTitle);
  out += table_start("user-statistics") + caption("Every user's figures for the month");
  out += "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"8\">" +
         std::string(kPortConnection) +
         "</th>"
         "<td colspan=\"7\"></td></tr>\n<tr>" +
         th_col("User");
  for (int p = 0; p < 8; ++p)
    out += th_col(std::to_string(p));
  for (const ColumnWords& column : kUserColumns)
    out += th_col(std::string(column.top) + " " + std::string(column.bottom));
  out += "</tr></thead>\n<tbody>\n";
  for (const UserRow& row : f.users_rows) {
    const User& u = row.user;
    out += "<tr>" + th_row(html_from_log(u.callsign()));
    for (float connects : u.connects_by_port)
      out += td(n(connects));
    // The order must follow kUserColumns, which supplies the headings. Messages sent come from the
    // row, the other six from the user record.
    for (float v : {u.connect_minutes, u.log_offs, u.link_failures, u.messages.killed,
                    u.messages.read, row.msgs_sent, u.messages.forwarded})
      out += td(n(v));
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + kTableEnd + "</section>\n";
}

// Shows the errors twice: counted by kind, then one by one up to a limit. The counts cover the
// whole month whatever the limit cuts off.
std::string line_errors_section(const Month& f, const PageStamp& stamp) {
  const std::vector<CollectedLineError>& errors = f.line_errors;
  std::string out = section_start("line-errors", kLineErrorsTitle);
  // Returns a complete section even with nothing to show, because the glance and the contents link
  // to it in every month.
  if (errors.empty()) return out + "<p class=\"note\">No line errors this month.</p>\n</section>\n";
  out += table_start("line-error-kinds") + caption("Line errors by kind");
  out += "<thead><tr>" + th_col("Kind") + th_col("Count") + "</tr></thead>\n<tbody>\n";
  for (const LineErrorKind& k : f.line_error_kinds)
    out += "<tr>" + th_row(html_from_log(k.kind)) + td(std::to_string(k.count)) + "</tr>\n";
  out += "</tbody>\n<tfoot><tr>" + th_row("Total") + td(std::to_string(f.line_error_count)) +
         "</tr></tfoot>\n" + kTableEnd;
  // If the limit were 100 and the month had 130 errors, 100 would be listed, the caption would say
  // so and the note below would speak of 30 more. When all of them fit, the caption changes and
  // the note is left out.
  const std::size_t listed = std::min(errors.size(), kListedLineErrors);
  out += table_start("line-error-list") +
         caption(listed < errors.size() ? "The first " + std::to_string(listed) + " line errors"
                                        : std::string("Lines listed as errors while reading"));
  out += "<thead><tr>" + th_col("Line") + th_col("Error as listed") + "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < listed; ++i)
    out += "<tr>" + td(std::to_string(errors[i].line)) +
           "<td class=\"text\"><code class=\"line\">" + html_from_log(errors[i].text) +
           "</code></td></tr>\n";
  out += "</tbody>\n" + kTableEnd;
  // The link has no directory in it, so the data file must lie beside the page, where
  // write_month_exports puts it.
  if (listed < errors.size())
    out += "<p id=\"line-errors-more\">and " + std::to_string(errors.size() - listed) +
           " more: every error is in <a href=\"" + href_for_file(stamp.data_file) + "\">" +
           html_from_log(stamp.data_file) + "</a></p>\n";
  return out + "</section>\n";
}

}  // namespace

// Pads each part with zeros to a fixed width, so month 3 is written "03" and the texts line up and
// sort by time.
std::string calendar_text(const CalendarTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buffer;
}

// Puts the page together from top to bottom, with the document start and end around the sections.
std::string month_page_html(const Month& f, const PageStamp& stamp) {
  std::string out =
      document_start(words(kAnalysisFor) + html_from_log(f.callsign) + ", " +
                     html_from_log(f.month_name) + " " + html_from_log(f.year_heading));
  out += headings(f, stamp);
  out += "<main>\n";
  out += glance(f);
  out += contents();
  out += day_hour_section(f, "connects", kConnectsTitle, "Connects", f.connects);
  // Goes inside the section that the call before left open, and then closes it.
  out += connect_totals(f) + "</section>\n";
  out += day_hour_section(f, "forwards", kForwardsTitle, "Forwards", f.forwards);
  out += "</section>\n";
  out += message_summary(f);
  out += ports(f);
  out += simultaneous(f);
  out += file_transfers(f);
  out += top_users(f);
  out += user_statistics(f);
  out += line_errors_section(f, stamp);
  out += "</main>\n<footer>Written by pakstat from the board's log.</footer>\n";
  return out + document_end();
}

}  // namespace pakstat
