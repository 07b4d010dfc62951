/*
 * Builds the month's page as one string, from document start to footer, out of figures already
 * worked out in MonthFigures. Each section is made by its own function, and month_page_html joins
 * them in reading order. Small helpers work in pairs: section_start and table_start open elements
 * that their callers must close, and day_hour_section in turn leaves its section open for
 * month_page_html. Text from the log goes through html_from_log, while fixed wording is put in as
 * it stands.
 */
#include "report/html_page.h"

#include <algorithm>

#include "console/number_format.h"
#include "report/bar_chart.h"
#include "report/html_document.h"
#include "report/html_text.h"

namespace pakstat {
namespace {

// Puts the text in unescaped, so it has to be HTML already; the callers here pass fixed wording.
std::string caption(std::string_view text) {
  return "<caption>" + std::string(text) + "</caption>\n";
}

// Leaves the section open: the closing tag has to be added after the content.
std::string section_start(std::string_view id, std::string_view title) {
  return "<section id=\"" + std::string(id) + "\">\n<h2>" + std::string(title) + "</h2>\n";
}

std::string table_start(std::string_view id) {
  return "<div class=\"scroll\"><table id=\"" + std::string(id) + "\">\n";
}

// Closes the table and then the scrolling div, the reverse of the order in which table_start opens
// them.
const std::string kTableEnd = "</table></div>\n";

std::string headings(const MonthFigures& f) {
  return "<header class=\"heading\">\n<h1>Log File Analysis for " + html_from_log(f.callsign) +
         "</h1>\n<p>For the Month of " + html_from_log(f.month_name) + " " +
         html_from_log(f.year_heading) + "</p>\n<p>From " + html_from_log(f.first_timestamp) +
         " to " + html_from_log(f.last_timestamp) + "</p>\n<nav><a href=\"" +
         href_for_file(kIndexPageName) + "\">All months</a> · <a href=\"" +
         href_for_file(f.report_name) + "\">The report as printed</a></nav>\n</header>\n";
}

std::vector<Bar> hour_bars(const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int h = 0; h < 24; ++h)
    bars.push_back({std::to_string(h), t.hour_totals[h], using_text("###", t.hour_totals[h])});
  return bars;
}

// Days count from 1 but day_totals from 0, so the bar labelled 31 takes day_totals[30]. A month of
// 30 days gives 30 bars.
std::vector<Bar> day_bars(const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int d = 1; d <= t.days; ++d)
    bars.push_back(
        {std::to_string(d), t.day_totals[d - 1], using_text("#####", t.day_totals[d - 1])});
  return bars;
}

// Derives its element ids from `id`: "connects" gives connects-by-hour, connects-by-day and
// connects-table, so two calls need different ids to keep them unique in the page. The section is
// still open on return, which lets month_page_html put the connect totals inside it.
std::string day_hour_section(std::string_view id, std::string_view title, std::string_view what,
                             const DayHourFigures& t) {
  const std::string ids(id);
  std::string out = section_start(id, title);
  out += "<div class=\"charts\">\n";
  out += bar_chart(ids + "-by-hour", std::string(what) + " by hour of day", hour_bars(t));
  out += bar_chart(ids + "-by-day", std::string(what) + " by day of month", day_bars(t));
  out += "</div>\n";
  out += table_start(ids + "-table") + caption(std::string(what) + " by day (rows) and hour");
  out += "<thead><tr>" + th_col("Da");
  for (int h = 0; h < 24; ++h)
    out += th_col(using_text("###", h));
  out += th_col("Totl") + "</tr></thead>\n<tbody>\n";
  // A row is the day, its hour cells and the day's total, and has to match the heading's 26
  // columns: one for the day, 24 hours and one for the total.
  for (int d = 1; d <= t.days; ++d) {
    out += "<tr>" + th_row(using_text("##", d));
    for (float v : t.cells[d - 1])
      out += td(table_cell_text(v));
    out += td(using_text("#####", t.day_totals[d - 1])) + "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr>" + th_row("Total");
  for (float v : t.hour_totals)
    out += td(using_text("###", v));
  out += td(using_text("#####", t.total)) + "</tr></tfoot>\n";
  return out + kTableEnd;
}

// An empty unit still gets its cell, which keeps the row at three columns under Figure, Value and
// Unit.
std::string label_row(std::string_view label, const std::string& value, std::string_view unit) {
  return "<tr>" + th_row(label) + td(value) + "<td class=\"text\">" + std::string(unit) +
         "</td></tr>\n";
}

// Returns a table without a section of its own; it goes into the connects section that
// day_hour_section left open.
std::string connect_totals(const MonthFigures& f) {
  std::string out = table_start("connect-totals") + caption("Connect time totals");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + th_col("Unit") + "</tr></thead>\n";
  out += "<tbody>\n";
  out += label_row("Total System Connect Time", using_text("#####", f.connect_minutes),
                   "minutes (" + number_form(f.connect_hours) + "Hours," +
                       number_form(f.connect_rest_minutes) + "Minutes )");
  out +=
      label_row("Average Time per Connect", using_text("###.#", f.average_per_connect), "minutes");
  out += label_row("Average User Connect Time", using_text("###.#", f.average_per_user), "minutes");
  out += label_row("Total Log Records Read:", using_text("######", f.lines_read), "");
  out += label_row("Total Number of Users", using_text("#####", f.users), "");
  out += label_row("System Off Line", using_text("#####", f.off_line_minutes), "minutes");
  out += label_row("System Off Line", using_text("#####", f.off_line_times), "times");
  return out + "</tbody>\n" + std::string(kTableEnd);
}

std::string message_summary(const MonthFigures& f) {
  const std::pair<const char*, float> lines[] = {
      {"Total Messages Handled", f.msgs_handled},    {"Untagged Messages Handled", f.msgs_untagged},
      {"Private Messages Handled", f.msgs_private},  {"Bulletin Messages Handled", f.msgs_bulletin},
      {"NTS Messages Handled", f.msgs_nts},          {"Total Messages Killed", f.msgs_killed},
      {"Total Messages Forwarded", f.msgs_forwarded}};
  std::string out = section_start("messages", "Message summary");
  out += table_start("message-summary") + caption("Messages handled, killed and forwarded");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + "</tr></thead>\n<tbody>\n";
  for (const auto& [label, value] : lines)
    out += "<tr>" + th_row(label) + td(using_text("#####", value)) + "</tr>\n";
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string ports(const MonthFigures& f) {
  std::string out = section_start("ports", "Port and Channel Usage Activity");
  out += table_start("port-channel") + caption("Connects and minutes per port and channel");
  out += "<thead><tr>" + th_col("Port");
  for (int c = 1; c <= kReportChannels; ++c)
    out += th_col("Chan " + number_text(c));
  out += "</tr></thead>\n<tbody>\n";
  // Set once a port gets its rows, so that a month in which no port is shown still has one row in
  // the table body, saying so.
  bool any = false;
  for (int p = 0; p < kReportPorts; ++p) {
    if (!port_shown(f, p)) continue;
    any = true;
    // A shown port gets two rows, connects and then minutes. The pairs hold pointers, so the
    // tables are not copied, and channels are read from index 1, as in the heading.
    for (const auto& [what, table] :
         {std::pair{"Connects", &f.port_connects}, std::pair{"Time (min)", &f.port_minutes}}) {
      out += "<tr>" + th_row("Port " + number_text(p) + " " + what);
      for (int c = 1; c <= kReportChannels; ++c)
        out += td(using_text("#####", (*table)[p][c]));
      out += "</tr>\n";
    }
  }
  if (!any) out += "<tr><td class=\"text\" colspan=\"11\">No connects on ports 0 to 7.</td></tr>\n";
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

// The array has 13 places and index 0 is passed over, so kSimultaneousLevels can be at most 12.
std::vector<Bar> level_bars(const std::array<float, 13>& values) {
  std::vector<Bar> bars;
  for (int n = 1; n <= kSimultaneousLevels; ++n)
    bars.push_back({std::to_string(n), values[n], using_text("######", values[n])});
  return bars;
}

std::string simultaneous(const MonthFigures& f) {
  std::string out = section_start("simultaneous", "Total Simultaneous Channel Activity");
  out += "<div class=\"charts\">\n";
  out += bar_chart("simultaneous-connects", "Connects by channels in use at once",
                   level_bars(f.simultaneous_connects));
  out += bar_chart("simultaneous-minutes", "Minutes by channels in use at once",
                   level_bars(f.simultaneous_minutes));
  out += "</div>\n";
  out += table_start("simultaneous-table") + caption("Channels in use at the same time");
  out += "<thead><tr>" + th_col("Channels");
  for (int n = 1; n <= kSimultaneousLevels; ++n)
    out += th_col(number_text(n));
  out += "</tr></thead>\n<tbody>\n";
  for (const auto& [label, values] : {std::pair{"Conn:", &f.simultaneous_connects},
                                      std::pair{"Time:", &f.simultaneous_minutes}}) {
    out += "<tr>" + th_row(label);
    for (int n = 1; n <= kSimultaneousLevels; ++n)
      out += td(using_text("######", (*values)[n]));
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string protocol_headings() {
  std::string out;
  for (int i = 0; i < 2; ++i)
    for (const char* p : {"ASCII", "XMODEM", "YMODEM", "YAPP"})
      out += th_col(p);
  return out;
}

// Reads eight floats in a row from `values`, so seven more must follow the one pointed at, in the
// order of protocol_headings: four uploads, then four downloads.
std::string transfer_cells(const float* values) {
  std::string out;
  for (int i = 0; i < 8; ++i)
    out += td(using_text("####### ", values[i]));
  return out;
}

std::string file_transfers(const MonthFigures& f) {
  std::string out = section_start("transfers", "File Transfers:");
  out += table_start("file-transfers") + caption("File transfers by direction and protocol");
  out +=
      "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"4\">Upload</th>"
      "<th scope=\"colgroup\" colspan=\"4\">Download</th></tr>\n<tr>" +
      th_col("User") + protocol_headings() + "</tr></thead>\n<tbody>\n";
  for (const UserFigures& u : f.users_rows) {
    if (u.transfers == 0) continue;
    // Passing the address of up_ascii relies on the record keeping the four upload and four
    // download fields next to each other, in that order; moving one would put figures under the
    // wrong heading.
    out += "<tr>" + th_row(html_from_log(u.callsign)) + transfer_cells(&u.fields[up_ascii]) +
           "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr>" + th_row("Total:") + transfer_cells(f.transfer_totals.data()) +
         "</tr>\n<tr>" + th_row("Total File Transfers:") + "<td colspan=\"8\">" +
         using_text("#######", f.transfers_total) + "</td></tr></tfoot>\n";
  return out + kTableEnd + "</section>\n";
}

// A figure of zero becomes a lone point instead of a formatted 0.
std::string user_cell(std::string_view format, float value) {
  return td(value != 0 ? using_text(format, value) : ".");
}

// Collects pointers into f.users_rows, so sorting moves no rows and the statistics table keeps its
// own order. Users without connect time are left out, and with fewer than ten others the chart has
// fewer bars.
std::vector<Bar> top_users(const MonthFigures& f) {
  std::vector<const UserFigures*> users;
  for (const UserFigures& u : f.users_rows)
    if (u.fields[connect_minutes] > 0) users.push_back(&u);
  // Puts the longest time first; the stable sort keeps users with equal times in the order of the
  // rows.
  std::stable_sort(users.begin(), users.end(), [](const UserFigures* a, const UserFigures* b) {
    return a->fields[connect_minutes] > b->fields[connect_minutes];
  });
  // The test matters because resize would lengthen a shorter list with null pointers, which the
  // loop below dereferences: 3 users stay 3, while 14 are cut to 10.
  if (users.size() > 10) users.resize(10);
  std::vector<Bar> bars;
  // An empty callsign would leave its bar without a label, so a fixed word takes its place.
  for (const UserFigures* u : users)
    bars.push_back({u->callsign.empty() ? "(blank)" : html_from_log(u->callsign),
                    u->fields[connect_minutes], using_text("#####", u->fields[connect_minutes])});
  return bars;
}

std::string user_statistics(const MonthFigures& f) {
  // The position in this list is the port number, which ties the cells to the headings 0 to 7
  // without needing the fields to be neighbours in the record.
  static constexpr int kPortFields[8] = {conn_port0, conn_port1, conn_port2, conn_port3,
                                         conn_port4, conn_port5, conn_port6, conn_port7};
  std::string out = section_start("users", "User's Statistics");
  out += bar_chart("top-users", "The ten users with most connect time (minutes)", top_users(f),
                   BarLayout::rows);
  out += table_start("user-statistics") + caption("Every user's figures for the month");
  out +=
      "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"8\">Port Connection</th>"
      "<td colspan=\"7\"></td></tr>\n<tr>" +
      th_col("User");
  for (int p = 0; p < 8; ++p)
    out += th_col(std::to_string(p));
  for (const char* h :
       {"Con Time", "Log Off", "Link Fail", "Msgs Kill", "Msgs Read", "Msgs Sent", "Msgs Fwd"})
    out += th_col(h);
  out += "</tr></thead>\n<tbody>\n";
  for (const UserFigures& u : f.users_rows) {
    out += "<tr>" + th_row(html_from_log(u.callsign));
    for (int field : kPortFields)
      out += user_cell("####", u.fields[field]);
    // The values follow the order of the seven headings above, so a change to one list needs the
    // same change in the other. msgs_sent is a member of its own, not one of the record's fields.
    for (float v :
         {u.fields[connect_minutes], u.fields[log_offs], u.fields[link_failures],
          u.fields[msgs_killed], u.fields[msgs_read], u.msgs_sent, u.fields[msgs_forwarded]})
      out += user_cell("#####", v);
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string line_errors_section(const std::vector<RecordedLineError>& errors) {
  std::string out = section_start("line-errors", "LOG FILE ERRORS");
  // This path closes the section itself because it skips the end of the function.
  if (errors.empty()) return out + "<p class=\"note\">No line errors this month.</p>\n</section>\n";
  out += table_start("line-error-list") + caption("Lines listed as errors while reading");
  out += "<thead><tr>" + th_col("Line") + th_col("Error as listed") + "</tr></thead>\n<tbody>\n";
  for (const RecordedLineError& e : errors)
    out += "<tr>" + td(std::to_string(e.line)) + "<td class=\"text\"><code class=\"line\">" +
           html_from_log(e.text) + "</code></td></tr>\n";
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

}  // namespace

std::string month_page_html(const MonthFigures& f,
                            const std::vector<RecordedLineError>& line_errors) {
  std::string out =
      document_start("Log File Analysis for " + html_from_log(f.callsign) + ", " +
                     html_from_log(f.month_name) + " " + html_from_log(f.year_heading));
  out += headings(f);
  out += "<main>\n";
  // This section stays open here and is closed only after the connect totals. The forwards section
  // is closed right after its call, and the remaining sections arrive closed.
  out += day_hour_section("connects", "Connects for Time of Day and Date", "Connects", f.connects);
  out += connect_totals(f) + "</section>\n";
  out += day_hour_section("forwards", "Forwards for Time of Day and Date", "Forwards", f.forwards);
  out += "</section>\n";
  out += message_summary(f);
  out += ports(f);
  out += simultaneous(f);
  out += file_transfers(f);
  out += user_statistics(f);
  out += line_errors_section(line_errors);
  out += "</main>\n<footer>Written by pakstat from the board's log.</footer>\n";
  return out + document_end();
}

}  // namespace pakstat
