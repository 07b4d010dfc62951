// Whole runs with the options of one run: the month's page, its data file,
// the index of the months, and settings overridden without being written.
#include <charconv>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_fixture.h"
#include "console/number_format.h"
#include "page_tables.h"

namespace pakstat {
namespace {

using nlohmann::json;

class ExportRun : public BoardFixture {
 protected:
  int run_with(const RunOptions& options) {
    Platform p{screen_, keys_, *files_, clock_, printer_};
    return run_program(p, options);
  }
  void sample_board() {
    settings();
    put("LOG.BB", ScratchDir_sample());
  }
  static std::string ScratchDir_sample() {
    std::ifstream in(std::string(PAKSTAT_SOURCE_DIR) + "/demo/board/LOG.BB", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> names() {
    std::vector<std::string> all;
    files_->list(all);
    std::sort(all.begin(), all.end());
    return all;
  }
};

RunOptions html() {
  RunOptions o;
  o.html = true;
  return o;
}

// The table's rows stand in the report in the same order, word for word;
// `label` is the page's own header of a totals row that the report leaves blank.
void expect_rows_in_report(const std::string& page, const std::string& id,
                           const std::vector<std::string>& report, std::size_t& at,
                           const std::string& label = "") {
  auto rows = table_rows(page, id);
  ASSERT_FALSE(rows.empty()) << id;
  for (const auto& cells : rows) {
    std::size_t from = !label.empty() && !cells.empty() && cells[0] == label ? 1 : 0;
    const std::string want = words(cells, from);
    std::size_t found = at;
    while (found < report.size() && report[found] != want)
      ++found;
    ASSERT_LT(found, report.size()) << id << ": no report line reads \"" << want << "\"";
    at = found + 1;
  }
}

TEST_F(ExportRun, HtmlWritesThePageItsDataAndTheIndexAndTheReportStaysTheSame) {
  sample_board();
  ASSERT_EQ(run(), 0);
  const std::string plain_report = get("PAKSTAT.611");
  const std::vector<std::string> plain_names = names();

  clear();
  sample_board();
  ASSERT_EQ(run_with(html()), 0);
  EXPECT_EQ(get("PAKSTAT.611"), plain_report);
  std::vector<std::string> expected = plain_names;
  for (const char* extra : {"PAKSTAT.611.html", "PAKSTAT.611.json", "PAKSTAT.html"})
    expected.push_back(extra);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);  // no temporary file left behind

  const std::string page = get("PAKSTAT.611.html");
  const std::vector<std::string> report = report_words(plain_report);
  std::size_t at = 0;
  // In the report's order; each table's rows are the report's lines.
  expect_rows_in_report(page, "connects-table", report, at, "Total");
  expect_rows_in_report(page, "connect-totals", report, at);
  expect_rows_in_report(page, "forwards-table", report, at, "Total");
  expect_rows_in_report(page, "message-summary", report, at);
  expect_rows_in_report(page, "port-channel", report, at);
  expect_rows_in_report(page, "simultaneous-table", report, at);
  expect_rows_in_report(page, "file-transfers", report, at);
  expect_rows_in_report(page, "user-statistics", report, at);
  EXPECT_EQ(table_rows(page, "user-statistics").size(), 25u);  // 4 pseudo-users, blank, 20

  // The line errors as the data file has them: number and text.
  auto errors = table_rows(page, "line-error-list");
  json data = json::parse(get("PAKSTAT.611.json"));
  ASSERT_EQ(errors.size(), data["line_errors"].size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i][0], std::to_string(data["line_errors"][i]["line"].get<long>()));
    EXPECT_EQ(errors[i][1], data["line_errors"][i]["text"]);
  }

  EXPECT_NE(page.find("<h1>Log File Analysis for QX0BBS</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p>From 261101 0015 to 261130 2113</p>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"./PAKSTAT.html\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");

  const std::string index = get("PAKSTAT.html");
  auto months = table_rows(index, "months");
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0][0], "November 2026");
  EXPECT_NE(index.find("<a href=\"./PAKSTAT.611.html\">November 2026</a>"), std::string::npos);
}

// The whole number in the report line that begins with `label`.
std::string report_value(const std::string& report, const std::string& label) {
  for (const std::string& line : report_words(report))
    if (line.compare(0, label.size(), label) == 0) {
      std::string rest = line.substr(label.size() + 1);
      return rest.substr(0, rest.find(' '));
    }
  return "?";
}

std::string shortest(float value) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

TEST_F(ExportRun, JsonHoldsTheReportsFiguresAsNumbersAndTheLineErrorsAsListed) {
  sample_board();
  ScreenHistory history(false);
  screen_.set_listener(&history);
  RunOptions o;
  o.json = true;
  ASSERT_EQ(run_with(o), 0);
  screen_.set_listener(nullptr);
  EXPECT_FALSE(has("PAKSTAT.611.html"));
  EXPECT_FALSE(has("PAKSTAT.html"));
  const std::string text = get("PAKSTAT.611.json");
  const std::string report = get("PAKSTAT.611");
  json data = json::parse(text);

  EXPECT_EQ(data["schema_version"], 1);
  EXPECT_EQ(data["callsign"], "QX0BBS");
  EXPECT_EQ(data["month"], 11);
  EXPECT_EQ(data["year"], 2026);
  EXPECT_EQ(data["first_timestamp"], "261101 0015");
  EXPECT_EQ(data["last_timestamp"], "261130 2113");
  EXPECT_EQ(data["settings"]["log_file"], "LOG.BB");
  EXPECT_EQ(data["settings"]["printer_suppressed"], 1);

  const double minutes = data["connect_time"]["total_minutes"];
  const double connects = data["connects"]["total"];
  EXPECT_EQ(std::to_string(static_cast<long>(minutes)),
            report_value(report, "Total System Connect Time"));
  EXPECT_EQ(std::to_string(data["lines_read"].get<long>()),
            report_value(report, "Total Log Records Read:"));
  EXPECT_EQ(std::to_string(data["messages"]["handled"].get<long>()),
            report_value(report, "Total Messages Handled"));
  EXPECT_EQ(std::to_string(data["user_count"].get<long>()),
            report_value(report, "Total Number of Users"));
  // The average as the float the report rounds, in its shortest form.
  const float average = static_cast<float>(minutes) / static_cast<float>(connects);
  EXPECT_NE(text.find("\"average_per_connect\": " + shortest(average) + ","), std::string::npos)
      << shortest(average);
  EXPECT_EQ(using_form("###.#", data["connect_time"]["average_per_connect"].get<float>()),
            using_form("###.#", average));
  EXPECT_NE(report.find(":    " + using_form("###.#", average) + "   minutes"), std::string::npos);

  // Day totals add up to the grand total the report's totals row ends with.
  double days = 0;
  for (const auto& d : data["connects"]["day_totals"])
    days += d.get<double>();
  EXPECT_EQ(days, connects);
  EXPECT_EQ(data["connects"]["days"].size(), 30u);

  // The users in the report's order, each with its connect time.
  const auto users = data["users"];
  ASSERT_EQ(users.size(), 25u);
  std::size_t stats = report.find("           --- --- ---");
  std::istringstream rows(report.substr(report.find('\n', stats) + 1));
  for (const auto& user : users) {
    std::string row;
    std::getline(rows, row);
    std::string call = row.substr(0, 10);
    call.erase(call.find_last_not_of(' ') + 1);
    EXPECT_EQ(user["callsign"], call);
    const float con = user["connect_minutes"];
    EXPECT_EQ(row.substr(42, 5), con != 0 ? using_form("#####", con) : "    .") << call;
  }

  // Every line error, with its line number, as the screen listed it.
  std::string shown = text_of(history.rows);
  for (int r = 1; r <= Screen::kRows; ++r)
    shown += screen_.row_text(r);
  ASSERT_GE(data["line_errors"].size(), 5u);
  for (const auto& e : data["line_errors"]) {
    const std::string err = e["text"];
    EXPECT_NE(shown.find(err), std::string::npos) << err;
    EXPECT_NE(err.find(" " + std::to_string(e["line"].get<long>()) + " "), std::string::npos);
  }
}

TEST_F(ExportRun, OptionsOverrideTheSettingsForThisRunWithoutWritingThem) {
  const std::string dat = "QX0BBS\r\nLOG.BB\r\n-1 \r\n 0 \r\n";
  put("PAKSTAT.DAT", dat);
  put("LOG.BB", "261201 0000A A1CONNECTED to QX2BB\n");
  const std::string archive =
      "260301 1000A A1CONNECTED to QX1AA\r\n260301 1030A A1DISCONNECTED fm QX1AA\r\n";
  put("LOG.603", archive);
  RowWatch log_row(0, "Log File Name:"), trim_row(0, "Be Removed"), print_row(0, "PRINTER OUTPUT");
  struct Watches : ScreenListener {
    std::vector<RowWatch*> all;
    void scrolled_off(const ScreenRow&) override {}
    void clearing(const Screen& s) override {
      for (auto* w : all)
        w->clearing(s);
    }
    void changed(const Screen& s) override {
      for (auto* w : all)
        w->changed(s);
    }
  } watches;
  watches.all = {&log_row, &trim_row, &print_row};
  screen_.set_listener(&watches);
  RunOptions o;
  o.log = "LOG.603";
  o.keep = true;
  o.no_print = true;
  ASSERT_EQ(run_with(o), 0);
  screen_.set_listener(nullptr);
  EXPECT_EQ(log_row.seen, std::string(26, ' ') + "Log File Name:     LOG.603");
  EXPECT_EQ(trim_row.seen, std::string(20, ' ') + "Beginning Months Data Will Not Be Removed");
  EXPECT_EQ(print_row.seen, std::string(25, ' ') + "PRINTER OUTPUT SUPPRESSED");
  EXPECT_EQ(get("PAKSTAT.DAT"), dat);
  EXPECT_EQ(get("LOG.603"), archive);
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_TRUE(printer_.bytes().empty());
  EXPECT_NE(get("PAKSTAT.603").find("For the Month of March 2026"), std::string::npos);
}

TEST_F(ExportRun, TheFirstRunsDialogStoresTheAnswersNotTheOptions) {
  put("LOG.BB", "260301 1000A A1CONNECTED to QX1AA\r\n260401 1000A A1CONNECTED to QX2BB\r\n");
  for (const char* answer : {"QX0BBS", "", "y", "n", ""})
    keys_.add(answer);
  RunOptions o;
  o.keep = true;
  o.no_print = true;
  ASSERT_EQ(run_with(o), 0);
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n-1 \r\n 0 \r\n");
  EXPECT_TRUE(printer_.bytes().empty());
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_EQ(get("LOG.BB"),
            "260301 1000A A1CONNECTED to QX1AA\r\n260401 1000A A1CONNECTED to QX2BB\r\n");
}

TEST_F(ExportRun, ALogNamedOnTheCommandLineThatDoesNotOpenEndsTheRun) {
  settings();
  put("LOG.BB", "260301 1000A A1CONNECTED to QX1AA\n");
  RunOptions o;
  o.log = "LOG.999";
  EXPECT_EQ(run_with(o), 1);
  std::string all;
  for (int r = 1; r <= Screen::kRows; ++r)
    all += row(r) + "\n";
  EXPECT_NE(all.find("File not found\n--log LOG.999\nHit any key to return to system"),
            std::string::npos)
      << all;
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
}

// A connect and a disconnect of `call` on day `day` of a month.
std::string visit(const std::string& month, int day, const std::string& call, int minutes) {
  char d[3];
  std::snprintf(d, sizeof d, "%02d", day);
  return month + d + " 1010A A1CONNECTED to " + call + "\r\n" + month + d + " 10" +
         std::to_string(10 + minutes) + "A A1DISCONNECTED fm " + call + "\r\n";
}

TEST_F(ExportRun, TheIndexHasEveryMonthNewestFirstAndNamesTheFilesItCannotShow) {
  settings();
  put("LOG.510", visit("2510", 3, "QX1AA", 5));
  put("LOG.512", visit("2512", 4, "QX1AA", 7) + visit("2512", 5, "QX2BB", 9));
  put("LOG.601", visit("2601", 6, "QX3CC", 11));
  put("LOG.BB", visit("2601", 6, "QX3CC", 11));
  put("PAKSTAT.bad.json", "{ not json");
  put("PAKSTAT.v9.json", "{\"schema_version\": 9}");
  for (const char* log : {"LOG.510", "LOG.601", "LOG.512"}) {
    RunOptions o = html();
    o.log = log;
    o.keep = true;
    ASSERT_EQ(run_with(o), 0) << log;
  }
  // An older analysis of December under another name.
  json older = json::parse(get("PAKSTAT.512.json"));
  older["last_timestamp"] = "251204 1000";
  put("PAKSTAT.512-old.json", older.dump());
  ASSERT_EQ(run_with(html()), 0);  // January again, from LOG.BB

  const std::string index = get("PAKSTAT.html");
  auto months = table_rows(index, "months");
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0][0], "January 2026");
  EXPECT_EQ(months[1][0], "December 2025");
  EXPECT_EQ(months[2][0], "October 2025");
  EXPECT_EQ(months[1][2], "2");   // connects
  EXPECT_EQ(months[1][3], "2");   // users
  EXPECT_EQ(months[1][4], "16");  // connect minutes
  EXPECT_NE(months[1][7].find("also PAKSTAT.512-old.json, older, not shown"), std::string::npos);
  EXPECT_NE(index.find("<code>PAKSTAT.bad.json</code> cannot be read"), std::string::npos);
  EXPECT_NE(index.find("<code>PAKSTAT.v9.json</code> has schema version 9; this program reads "
                       "version 1"),
            std::string::npos);
  // One bar per month in each chart.
  for (const char* chart : {"connects-by-month", "minutes-by-month"}) {
    std::size_t from = index.find(std::string("id=\"") + chart + "\"");
    std::size_t to = index.find("</figure>", from);
    int bars = 0;
    for (std::size_t at = index.find("class=\"bar\"", from); at < to;
         at = index.find("class=\"bar\"", at + 1))
      ++bars;
    EXPECT_EQ(bars, 3) << chart;
  }
}

TEST_F(ExportRun, TextsFromTheLogCannotBecomeMarkup) {
  put("PAKSTAT.DAT", "\"<i>&\"\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  using namespace std::string_literals;
  std::string log;
  int day = 1;
  for (const std::string& call :
       {"<script>"s, "\""s, "&"s, "</td>"s, "A\0B"s, "\x1b[2J"s, "\xe9\xb0Q"s, "<img"s})
    log += visit("2603", day++, call, 3);
  log += "260320 1427G  <b>garbled</b>\r\n";
  put("LOG.BB", log);
  ASSERT_EQ(run_with(html()), 0);
  const std::string page = get("PAKSTAT.603.html");
  for (const char* markup : {"<script", "<i>", "<b>", "<img", "</td></td>"})
    EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  for (const char* shown :
       {"&lt;script&gt;", "&lt;/td&gt;", "&lt;b&gt;garbled&lt;/b&gt;", "A B", "\xe2\x86\x90[2J",
        "\xce\x98\xe2\x96\x91Q", "Log File Analysis for &lt;i&gt;&amp;</h1>", "&quot;"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  json data = json::parse(get("PAKSTAT.603.json"));
  std::vector<std::string> calls;
  for (const auto& user : data["users"])
    calls.push_back(user["callsign"]);
  for (const char* call :
       {"<script>", "\"", "&", "</td>", "A B", "\xe2\x86\x90[2J", "\xce\x98\xe2\x96\x91Q"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

}  // namespace
}  // namespace pakstat
