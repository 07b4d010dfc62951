#include "web/month_page.h"

#include <algorithm>

#include "console/number_format.h"
#include "web/bar_chart.h"
#include "web/html_document.h"
#include "web/html_text.h"

namespace pakstat {
namespace {

using namespace labels;

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The report's text forms of a figure, without the blanks that place them.
std::string using_text(std::string_view format, double value) {
  return trimmed(using_form(format, value));
}

std::string number_text(double value) {
  return trimmed(number_form(value));
}

// A cell of a day and hour table: the count, or "." for none.
std::string table_cell_text(float value) {
  return value != 0 ? using_text(kHourForm, value) : std::string(kEmptyCell);
}

std::string text(std::string_view words) {
  return std::string(words);
}

std::string caption(std::string_view text) {
  return "<caption>" + std::string(text) + "</caption>\n";
}

std::string section_start(std::string_view id, std::string_view title) {
  return "<section id=\"" + std::string(id) + "\">\n<h2>" + std::string(title) + "</h2>\n";
}

std::string table_start(std::string_view id) {
  return "<div class=\"scroll\"><table id=\"" + std::string(id) + "\">\n";
}

const std::string kTableEnd = "</table></div>\n";

std::string headings(const Month& f) {
  return "<header class=\"heading\">\n<h1>" + text(kAnalysisFor) + html_from_log(f.callsign) +
         "</h1>\n<p>" + text(kMonthOf) + html_from_log(f.month_name) + " " +
         html_from_log(f.year_heading) + "</p>\n<p>" + text(kFrom) +
         html_from_log(f.first_timestamp) + text(kTo) + html_from_log(f.last_timestamp) +
         "</p>\n<nav><a href=\"" + href_for_file(kIndexPageName) +
         "\">All months</a> · <a href=\"" + href_for_file(f.report_name) +
         "\">The report as printed</a></nav>\n</header>\n";
}

std::vector<Bar> hour_bars(const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int h = 0; h < 24; ++h)
    bars.push_back({std::to_string(h), t.hour_totals[h], using_text(kHourForm, t.hour_totals[h])});
  return bars;
}

std::vector<Bar> day_bars(const DayHourFigures& t) {
  std::vector<Bar> bars;
  for (int d = 1; d <= t.days; ++d)
    bars.push_back(
        {std::to_string(d), t.day_totals[d - 1], using_text(kDayTotalForm, t.day_totals[d - 1])});
  return bars;
}

std::string day_hour_section(std::string_view id, std::string_view title, std::string_view what,
                             const DayHourFigures& t) {
  const std::string ids(id);
  std::string out = section_start(id, title);
  out += "<div class=\"charts\">\n";
  out += bar_chart(ids + "-by-hour", std::string(what) + " by hour of day", hour_bars(t));
  out += bar_chart(ids + "-by-day", std::string(what) + " by day of month", day_bars(t));
  out += "</div>\n";
  out += table_start(ids + "-table") + caption(std::string(what) + " by day (rows) and hour");
  out += "<thead><tr>" + th_col(kDayHeading);
  for (int h = 0; h < 24; ++h)
    out += th_col(using_text(kHourForm, h));
  out += th_col(kTotalHeading) + "</tr></thead>\n<tbody>\n";
  for (int d = 1; d <= t.days; ++d) {
    out += "<tr>" + th_row(using_text(kDayForm, d));
    for (float v : t.cells[d - 1])
      out += td(table_cell_text(v));
    out += td(using_text(kDayTotalForm, t.day_totals[d - 1])) + "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr>" + th_row("Total");
  for (float v : t.hour_totals)
    out += td(using_text(kHourForm, v));
  out += td(using_text(kDayTotalForm, t.total)) + "</tr></tfoot>\n";
  return out + kTableEnd;
}

std::string label_row(std::string_view label, const std::string& value, std::string_view unit) {
  return "<tr>" + th_row(label) + td(value) + "<td class=\"text\">" + std::string(unit) +
         "</td></tr>\n";
}

std::string connect_totals(const Month& f) {
  std::string out = table_start("connect-totals") + caption("Connect time totals");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + th_col("Unit") + "</tr></thead>\n";
  out += "<tbody>\n";
  const std::array<double, 7> figures = connect_totals_figures(f, f.sums);
  const ConnectTime& t = f.sums.connect_time;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const FigureLine& line = kConnectTotals[i];
    std::string unit(line.unit);
    if (i == 0)
      unit += " (" + number_form(t.hours) + text(kHoursUnit) + number_form(t.rest_minutes) +
              text(kMinutesUnit);
    out += label_row(line.label, using_text(line.form, figures[i]), unit);
  }
  return out + "</tbody>\n" + std::string(kTableEnd);
}

std::string message_summary(const Month& f) {
  const std::array<float, 7> figures = message_summary_figures(f.sums.messages);
  std::string out = section_start("messages", "Message summary");
  out += table_start("message-summary") + caption("Messages handled, killed and forwarded");
  out += "<thead><tr>" + th_col("Figure") + th_col("Value") + "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const FigureLine& line = kMessageSummary[i];
    out += "<tr>" + th_row(line.label) + td(using_text(line.form, figures[i])) + "</tr>\n";
  }
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string ports(const Month& f) {
  std::string out = section_start("ports", kPortsTitle);
  out += table_start("port-channel") + caption("Connects and minutes per port and channel");
  out += "<thead><tr>" + th_col(kPort);
  for (int c = 1; c <= kShownChannels; ++c)
    out += th_col(text(kChannel) + " " + number_text(c));
  out += "</tr></thead>\n<tbody>\n";
  bool any = false;
  for (int p = 0; p < kShownPorts; ++p) {
    if (!f.port_shown[p]) continue;
    any = true;
    for (const auto& [what, table] :
         {std::pair{kPortConnects, &f.port_connects}, std::pair{kPortMinutes, &f.port_minutes}}) {
      out += "<tr>" + th_row(text(kPort) + " " + number_text(p) + " " + text(what));
      for (int c = 1; c <= kShownChannels; ++c)
        out += td(using_text(kPortForm, (*table)[p][c]));
      out += "</tr>\n";
    }
  }
  if (!any) out += "<tr><td class=\"text\" colspan=\"11\">No connects on ports 0 to 7.</td></tr>\n";
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::vector<Bar> level_bars(const LevelTable& values) {
  std::vector<Bar> bars;
  for (int n = 1; n <= kLevels; ++n)
    bars.push_back({std::to_string(n), values[n], using_text(kLevelForm, values[n])});
  return bars;
}

std::string simultaneous(const Month& f) {
  std::string out = section_start("simultaneous", kLevelsTitle);
  out += "<div class=\"charts\">\n";
  out += bar_chart("simultaneous-connects", "Connects by channels in use at once",
                   level_bars(f.level_connects));
  out += bar_chart("simultaneous-minutes", "Minutes by channels in use at once",
                   level_bars(f.level_minutes));
  out += "</div>\n";
  out += table_start("simultaneous-table") + caption("Channels in use at the same time");
  out += "<thead><tr>" + th_col(kLevelsHeading);
  for (int n = 1; n <= kLevels; ++n)
    out += th_col(number_text(n));
  out += "</tr></thead>\n<tbody>\n";
  for (const auto& [label, values] :
       {std::pair{kLevelConnects, &f.level_connects}, std::pair{kLevelMinutes, &f.level_minutes}}) {
    out += "<tr>" + th_row(label);
    for (int n = 1; n <= kLevels; ++n)
      out += td(using_text(kLevelForm, (*values)[n]));
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string protocol_headings() {
  std::string out;
  for (int i = 0; i < 2; ++i)
    for (std::string_view p : kProtocols)
      out += th_col(p);
  return out;
}

std::string transfer_cells(const TransferColumns& values) {
  std::string out;
  for (float v : values)
    out += td(using_text(kTransferForm, v));
  return out;
}

std::string file_transfers(const Month& f) {
  std::string out = section_start("transfers", kTransfersTitle);
  out += table_start("file-transfers") + caption("File transfers by direction and protocol");
  out += "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"4\">" + text(kUpload) +
         "</th><th scope=\"colgroup\" colspan=\"4\">" + text(kDownload) + "</th></tr>\n<tr>" +
         th_col("User") + protocol_headings() + "</tr></thead>\n<tbody>\n";
  for (const UserRow& u : f.users_rows) {
    if (u.transfers_total == 0) continue;
    out +=
        "<tr>" + th_row(html_from_log(u.user.callsign())) + transfer_cells(u.transfers) + "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr>" + th_row(kTransfersTotal) + transfer_cells(f.transfer_totals) +
         "</tr>\n<tr>" + th_row(kAllTransfers) + "<td colspan=\"8\">" +
         using_text(kAllTransfersForm, f.transfers_total) + "</td></tr></tfoot>\n";
  return out + kTableEnd + "</section>\n";
}

std::string user_cell(std::string_view format, float value) {
  return td(value != 0 ? using_text(format, value) : text(kEmptyCell));
}

std::vector<Bar> top_users(const Month& f) {
  std::vector<const User*> users;
  for (const UserRow& row : f.users_rows)
    if (row.user.connect_minutes > 0) users.push_back(&row.user);
  std::stable_sort(users.begin(), users.end(), [](const User* a, const User* b) {
    return a->connect_minutes > b->connect_minutes;
  });
  if (users.size() > 10) users.resize(10);
  std::vector<Bar> bars;
  for (const User* u : users)
    bars.push_back({u->callsign().empty() ? "(blank)" : html_from_log(u->callsign()),
                    u->connect_minutes, using_text(kUserFigureForm, u->connect_minutes)});
  return bars;
}

std::string user_statistics(const Month& f) {
  std::string out = section_start("users", kUsersTitle);
  out += bar_chart("top-users", "The ten users with most connect time (minutes)", top_users(f),
                   BarLayout::rows);
  out += table_start("user-statistics") + caption("Every user's figures for the month");
  out += "<thead><tr><td></td><th scope=\"colgroup\" colspan=\"8\">" + text(kPortConnection) +
         "</th><td colspan=\"7\"></td></tr>\n<tr>" + th_col("User");
  for (int p = 0; p < kShownPorts; ++p)
    out += th_col(std::to_string(p));
  for (const ColumnWords& words : kUserColumns)
    out += th_col(text(words.top) + " " + text(words.bottom));
  out += "</tr></thead>\n<tbody>\n";
  for (const UserRow& row : f.users_rows) {
    const User& u = row.user;
    out += "<tr>" + th_row(html_from_log(u.callsign()));
    for (float connects : u.connects_by_port)
      out += user_cell(kUserPortForm, connects);
    for (float v : {u.connect_minutes, u.log_offs, u.link_failures, u.messages.killed,
                    u.messages.read, row.msgs_sent, u.messages.forwarded})
      out += user_cell(kUserFigureForm, v);
    out += "</tr>\n";
  }
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

std::string line_errors_section(const std::vector<RecordedLineError>& errors) {
  std::string out = section_start("line-errors", kLineErrorsTitle);
  if (errors.empty()) return out + "<p class=\"note\">No line errors this month.</p>\n</section>\n";
  out += table_start("line-error-list") + caption("Lines listed as errors while reading");
  out += "<thead><tr>" + th_col("Line") + th_col("Error as listed") + "</tr></thead>\n<tbody>\n";
  for (const RecordedLineError& e : errors)
    out += "<tr>" + td(std::to_string(e.line)) + "<td class=\"text\"><code class=\"line\">" +
           html_from_log(e.text) + "</code></td></tr>\n";
  return out + "</tbody>\n" + std::string(kTableEnd) + "</section>\n";
}

}  // namespace

std::string month_page_html(const Month& f) {
  std::string out =
      document_start(text(kAnalysisFor) + html_from_log(f.callsign) + ", " +
                     html_from_log(f.month_name) + " " + html_from_log(f.year_heading));
  out += headings(f);
  out += "<main>\n";
  out += day_hour_section("connects", kConnectsTitle, "Connects", f.connects);
  out += connect_totals(f) + "</section>\n";
  out += day_hour_section("forwards", kForwardsTitle, "Forwards", f.forwards);
  out += "</section>\n";
  out += message_summary(f);
  out += ports(f);
  out += simultaneous(f);
  out += file_transfers(f);
  out += user_statistics(f);
  out += line_errors_section(f.line_errors);
  out += "</main>\n<footer>Written by pakstat from the board's log.</footer>\n";
  return out + document_end();
}

}  // namespace pakstat
