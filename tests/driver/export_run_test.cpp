// Whole runs with the options of one run: the month's page, its data file,
// the index of the months, and settings overridden without being written.
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_fixture.h"
#include "console/number_format.h"
#include "page_tables.h"

namespace pakstat {
namespace {

using nlohmann::json;

// Runs the whole program on a board directory made for the test and checks the files it leaves
// against one another. A test puts settings and a log there, sets the RunOptions, calls run_with
// and reads the report, the JSON data, the page and the index back by name. The text report is the
// measure for the JSON, and the JSON is the measure for the page, so a figure is followed through
// all three. The free functions build small logs, pick values out of the HTML and JSON, and take
// snapshots of a directory. Where one test runs the program on several boards, clear() comes
// before each new board.
class ExportRun : public BoardFixture {
 protected:
  // The Platform is put together from the fixture's own members, so a test prepares the keys and
  // files before the run and looks at the screen, printer and files after it. The result is the
  // run's status: the tests expect 0 for a finished run and 1 for a failed one.
  int run_with(const RunOptions& options) {
    Platform p{screen_, keys_, *files_, clock_, printer_};
    return run_program(p, options);
  }
  void sample_board() {
    settings();
    put("LOG.BB", ScratchDir_sample());
  }
  // Read as binary so that the line ends and odd bytes of the log reach the board unchanged. A
  // demo log that does not open gives an empty string, which shows up later as wrong figures.
  static std::string ScratchDir_sample() {
    std::ifstream in(std::string(PAKSTAT_SOURCE_DIR) + "/demo/board/LOG.BB", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Sorted, so that two listings can be compared whatever order list() gives.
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

// The value at a dotted path of the data file ("connect_time.whole_hours").
const json& at_path(const json& data, const std::string& path) {
  // The data is const, so operator[] cannot add a missing key: each part of the path must exist.
  const json* node = &data;
  // For "connect_time.whole_hours" the first turn takes 0 to 12 and sets from to 13. The second
  // finds no dot, so min() gives the size, 24, and from becomes 25, which ends the loop.
  for (std::size_t from = 0; from <= path.size();) {
    std::size_t dot = std::min(path.find('.', from), path.size());
    node = &(*node)[path.substr(from, dot - from)];
    from = dot + 1;
  }
  return *node;
}

// The texts of the elements with this attribute, by the attribute's value.
std::vector<std::pair<std::string, std::string>> marked(const std::string& page,
                                                        const std::string& attribute) {
  std::vector<std::pair<std::string, std::string>> out;
  // Only spans with this attribute first in the tag are matched.
  const std::string open = "<span " + attribute + "=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    std::size_t key_end = page.find('"', at + open.size());
    std::size_t text = page.find('>', key_end) + 1;
    // The text ends at the next '<', so an element with a nested tag would give just the part
    // before that tag.
    out.emplace_back(page.substr(at + open.size(), key_end - at - open.size()),
                     page.substr(text, page.find('<', text) - text));
  }
  return out;
}

TEST_F(ExportRun, HtmlWritesThePageItsDataAndTheIndexAndTheReportStaysTheSame) {
  sample_board();
  ASSERT_EQ(run(), 0);
  // The extension is the last digit of the year and two digits of the month: 611 is November 2026.
  const std::string plain_report = get("PAKSTAT.611");
  const std::vector<std::string> plain_names = names();

  // The second run starts from an empty board, so nothing it is credited with can be left over
  // from the first.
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
  const json data = json::parse(get("PAKSTAT.611.json"));
  // The month at a glance holds the data file's figures.
  auto keys = marked(page, "data-key");
  ASSERT_EQ(keys.size(), 9u);
  // dump() gives the number as JSON spells it, so the page must show the same digits and not just
  // an equal value.
  for (const auto& [key, text] : keys)
    EXPECT_EQ(text, at_path(data, key).dump()) << key;
  EXPECT_EQ(marked(page, "data-count")[0].second, std::to_string(data["line_errors"].size()));
  EXPECT_NE(page.find("<p class=\"made\">Made 2026-12-01 09:30 by pakstat " PAKSTAT_VERSION_TEXT
                      " from LOG.BB, 1909 lines.</p>"),
            std::string::npos);

  // Every cell of the day and hour table is the data file's number.
  auto grid = table_rows(page, "connects-table");
  ASSERT_EQ(grid.size(), 31u);  // 30 days and the totals
  for (std::size_t d = 0; d < 30; ++d) {
    // 26 cells: the day, 24 hours and the day's total. Hour h is therefore in cell h + 1, and the
    // total in cell 25.
    ASSERT_EQ(grid[d].size(), 26u);
    for (std::size_t h = 0; h < 24; ++h)
      EXPECT_EQ(grid[d][h + 1], data["connects"]["days"][d][h].dump()) << d << " " << h;
    EXPECT_EQ(grid[d][25], data["connects"]["day_totals"][d].dump());
  }
  EXPECT_EQ(grid[30][25], data["connects"]["total"].dump());
  auto totals = table_rows(page, "connect-totals");
  EXPECT_EQ(totals[0][1], data["connect_time"]["total_minutes"].dump());
  EXPECT_EQ(totals[1][1], data["connect_time"]["average_per_connect"].dump());
  EXPECT_EQ(totals[3][1], data["lines_read"].dump());
  auto users = table_rows(page, "user-statistics");
  ASSERT_EQ(users.size(), 25u);  // 4 pseudo-users, blank, 20
  for (std::size_t u = 0; u < users.size(); ++u) {
    // Compared as a string, because dump() would put the callsign in quotes.
    EXPECT_EQ(users[u][0], data["users"][u]["callsign"]);
    EXPECT_EQ(users[u][9], data["users"][u]["connect_minutes"].dump());
    EXPECT_EQ(users[u][14], data["users"][u]["msgs_sent"].dump());
  }
  // The top list: most minutes first, each with its share of the month.
  auto top = table_rows(page, "top-connect-time");
  // Ten users and a closing row for the month, which is why the order is checked for rows 0 to 9
  // only.
  ASSERT_EQ(top.size(), 11u);
  EXPECT_EQ(top[10][1], "The month");
  EXPECT_EQ(top[10][2], data["connect_time"]["total_minutes"].dump());
  // Two users may have equal minutes, so the order only has to be non-increasing.
  for (std::size_t i = 1; i < 10; ++i)
    EXPECT_GE(std::stod(top[i - 1][2]), std::stod(top[i][2]));
  char share[32];
  // The share is worked out here from the row's own minutes: 250 of 1000 minutes would give "25.0
  // %".
  std::snprintf(share, sizeof share, "%.1f %%",
                std::stod(top[0][2]) / data["connect_time"]["total_minutes"].get<double>() * 100);
  EXPECT_EQ(top[0][3], share);

  // The line errors as the data file has them: number and text.
  auto errors = table_rows(page, "line-error-list");
  ASSERT_EQ(errors.size(), data["line_errors"].size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i][0], std::to_string(data["line_errors"][i]["line"].get<long>()));
    EXPECT_EQ(errors[i][1], data["line_errors"][i]["text"]);
  }
  // The sample has few enough errors to list them all, so the note about further ones must be
  // absent.
  EXPECT_EQ(page.find("line-errors-more"), std::string::npos);

  EXPECT_NE(page.find("<h1>Log File Analysis for QX0BBS</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p>From 261101 0015 to 261130 2113</p>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"./PAKSTAT.html\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"./PAKSTAT.611\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The run leaves the settings as they were; the html option is not stored in them.
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");

  const std::string index = get("PAKSTAT.html");
  EXPECT_NE(index.find("<h1>The months of QX0BBS</h1>"), std::string::npos);
  auto months = table_rows(index, "months-2026");
  // One month and the row of the year's sums.
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0][0], "November 2026");
  EXPECT_EQ(months[1][0], "Total 2026");
  EXPECT_NE(index.find("<a href=\"./PAKSTAT.611.html\">November 2026</a>"), std::string::npos);
}

TEST_F(ExportRun, ThePageListsTheFirst500LineErrorsAndCountsEveryKind) {
  settings();
  // Two good lines fix the month as March 2026 and give the last line a time to fall behind.
  std::string log = "260301 1010A A1CONNECTED to QX1AA\r\n260301 1015A A1DISCONNECTED fm QX1AA\r\n";
  for (int i = 0; i < 530; ++i)
    log += "260302 1000X garbled " + std::to_string(i) + "\r\n";
  // 0900 comes after 1015 of the same day in the file, so the line is well formed but goes back in
  // time. It is counted as a timing error, apart from the 530 corrupted lines.
  log += "260301 0900A A1CONNECTED to QX1AA\r\n";  // and one out of order
  put("LOG.BB", log);
  ASSERT_EQ(run_with(html()), 0);
  const std::string page = get("PAKSTAT.603.html");
  const json data = json::parse(get("PAKSTAT.603.json"));
  // The data file holds all 531 errors while the page stops at 500, which leaves the 31 that the
  // page's note speaks of.
  ASSERT_EQ(data["line_errors"].size(), 531u);
  EXPECT_EQ(table_rows(page, "line-error-list").size(), 500u);
  EXPECT_NE(page.find("<p id=\"line-errors-more\">and 31 more: every error is in <a "
                      "href=\"./PAKSTAT.603.json\">PAKSTAT.603.json</a></p>"),
            std::string::npos);
  auto kinds = table_rows(page, "line-error-kinds");
  ASSERT_EQ(kinds.size(), 3u);
  EXPECT_EQ(kinds[0], (std::vector<std::string>{"DATA CORRUPTED IN LINE #", "530"}));
  EXPECT_EQ(kinds[1], (std::vector<std::string>{"TIMING ERROR IN LINE #", "1"}));
  EXPECT_EQ(kinds[2], (std::vector<std::string>{"Total", "531"}));
}

// The whole number in the report line that begins with `label`.
std::string report_value(const std::string& report, const std::string& label) {
  for (const std::string& line : report_words(report))
    if (line.compare(0, label.size(), label) == 0) {
      // The label must be followed by one separating character and then the number; size() + 1
      // steps over that character.
      std::string rest = line.substr(label.size() + 1);
      return rest.substr(0, rest.find(' '));
    }
  // No figure reads "?", so a missing line fails the comparison and shows why.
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
  // The history must be attached before the run to catch the rows that scroll away. It is detached
  // afterwards because it is a local object and screen_ belongs to the fixture, which outlives it.
  screen_.set_listener(&history);
  RunOptions o;
  o.json = true;
  ASSERT_EQ(run_with(o), 0);
  screen_.set_listener(nullptr);
  // The json option alone writes the data file, but neither the page nor the index.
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
  // The cast drops any fraction, since the report line is compared as a whole number.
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
  // The raw text is searched because parsing would lose the spelling. The comma marks the end of
  // the number, so 12.3 is not found in 12.34.
  EXPECT_NE(text.find("\"average_per_connect\": " + shortest(average) + ","), std::string::npos)
      << shortest(average);
  EXPECT_EQ(using_form("###.#", data["connect_time"]["average_per_connect"].get<float>()),
            using_form("###.#", average));
  EXPECT_NE(report.find(":    " + using_form("###.#", average) + "   minutes"), std::string::npos);

  // Day totals add up to the grand total the report's totals row ends with.
  double days = 0;
  // The counts are whole numbers, so adding them as doubles is exact and EXPECT_EQ can be used on
  // the sum.
  for (const auto& d : data["connects"]["day_totals"])
    days += d.get<double>();
  EXPECT_EQ(days, connects);
  EXPECT_EQ(data["connects"]["days"].size(), 30u);

  // The users in the report's order, each with its connect time.
  const auto users = data["users"];
  ASSERT_EQ(users.size(), 25u);
  // The rule under the column headings marks the start of the user table; its first row begins
  // after the next newline.
  std::size_t stats = report.find("           --- --- ---");
  std::istringstream rows(report.substr(report.find('\n', stats) + 1));
  for (const auto& user : users) {
    std::string row;
    std::getline(rows, row);
    std::string call = row.substr(0, 10);
    // Cuts the padding of the ten-character name. For the row without a name find_last_not_of
    // gives npos, npos + 1 is 0, and the whole string is erased, which matches the empty callsign
    // in the data.
    call.erase(call.find_last_not_of(' ') + 1);
    EXPECT_EQ(user["callsign"], call);
    const float con = user["connect_minutes"];
    // The connect time is five characters from column 42. The report prints a zero as a lone dot,
    // so that case has its own expected text.
    EXPECT_EQ(row.substr(42, 5), con != 0 ? using_form("#####", con) : "    .") << call;
  }

  // Every line error, with its line number, as the screen listed it.
  std::string shown = text_of(history.rows);
  for (int r = 1; r <= Screen::kRows; ++r)
    shown += screen_.row_text(r);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GE(data["line_errors"].size(), 5u);
  for (const auto& e : data["line_errors"]) {
    const std::string err = e["text"];
    EXPECT_NE(shown.find(err), std::string::npos) << err;
    // The blanks on both sides make it the whole number: 12 is not found in 112 or 120.
    EXPECT_NE(err.find(" " + std::to_string(e["line"].get<long>()) + " "), std::string::npos);
  }
}

TEST_F(ExportRun, OptionsOverrideTheSettingsForThisRunWithoutWritingThem) {
  // The stored settings ask for the old month to be removed and for printing, the opposite of what
  // the options below ask. LOG.BB is of December and LOG.603 of March, so the report's month tells
  // which log was read.
  const std::string dat = "QX0BBS\r\nLOG.BB\r\n-1 \r\n 0 \r\n";
  put("PAKSTAT.DAT", dat);
  put("LOG.BB", "261201 0000A A1CONNECTED to QX2BB\n");
  const std::string archive =
      "260301 1000A A1CONNECTED to QX1AA\r\n260301 1030A A1DISCONNECTED fm QX1AA\r\n";
  put("LOG.603", archive);
  // These rows may be gone from the screen by the end of the run, so each is caught while it is
  // shown.
  RowWatch log_row(0, "Log File Name:"), trim_row(0, "Be Removed"), print_row(0, "PRINTER OUTPUT");
  // set_listener is given one object, so this one passes each change and each clearing on to all
  // three watchers.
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
  // The override must leave no trace: the settings and the log keep their bytes, no backup is made
  // and the printer gets nothing.
  EXPECT_EQ(get("PAKSTAT.DAT"), dat);
  EXPECT_EQ(get("LOG.603"), archive);
  EXPECT_FALSE(has("LOG.BAK"));
  EXPECT_TRUE(printer_.bytes().empty());
  EXPECT_NE(get("PAKSTAT.603").find("For the Month of March 2026"), std::string::npos);
}

TEST_F(ExportRun, TheFirstRunsDialogStoresTheAnswersNotTheOptions) {
  // There is no PAKSTAT.DAT, so the run asks for the settings. The log spans two months, so there
  // would be something to remove if the answer "y" won over keep.
  put("LOG.BB", "260301 1000A A1CONNECTED to QX1AA\r\n260401 1000A A1CONNECTED to QX2BB\r\n");
  // The empty second answer leaves the log name at LOG.BB. "y" is stored as -1 and "n" as 0,
  // although keep and no_print ask for the opposite in this run.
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
  // The log of the settings is there and can be read, so falling back to it instead of failing
  // would be noticed.
  put("LOG.BB", "260301 1000A A1CONNECTED to QX1AA\n");
  RunOptions o;
  o.log = "LOG.999";
  EXPECT_EQ(run_with(o), 1);
  std::string all;
  for (int r = 1; r <= Screen::kRows; ++r)
    all += row(r) + "\n";
  // The rows are joined with newlines so that their order is checked too: the message, the option
  // with its name, then the prompt.
  EXPECT_NE(all.find("File not found\n--log LOG.999\nHit any key to return to system"),
            std::string::npos)
      << all;
  EXPECT_EQ(get("PAKSTAT.DAT"), "QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
}

// A connect and a disconnect of `call` on day `day` of a month.
std::string visit(const std::string& month, int day, const std::string& call, int minutes) {
  // Room for two digits and the closing zero.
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
  // The months are run out of order, so an index in the order of the runs would not pass.
  for (const char* log : {"LOG.510", "LOG.601", "LOG.512"}) {
    RunOptions o = html();
    o.log = log;
    // The logs are kept whole, as each is one finished month to be analysed.
    o.keep = true;
    ASSERT_EQ(run_with(o), 0) << log;
  }
  // An older analysis of December under another name.
  json older = json::parse(get("PAKSTAT.512.json"));
  // The December log ends on the 5th at 1019. A copy ending on the 4th at 1000 is the older of the
  // two, so it is named beside the month and not shown as one.
  older["last_timestamp"] = "251204 1000";
  put("PAKSTAT.512-old.json", older.dump());
  // This run writes January's data file over the one from LOG.601, so 2026 still has one month and
  // not two.
  ASSERT_EQ(run_with(html()), 0);  // January again, from LOG.BB

  const std::string index = get("PAKSTAT.html");
  EXPECT_NE(index.find("<title>The months of QX0BBS</title>"), std::string::npos);
  // Newest first, grouped by year, each year with its sums (users are not summed).
  EXPECT_LT(index.find("id=\"months-2026\""), index.find("id=\"months-2025\""));
  auto year_2026 = table_rows(index, "months-2026");
  ASSERT_EQ(year_2026.size(), 2u);
  EXPECT_EQ(year_2026[0][0], "January 2026");
  EXPECT_EQ(year_2026[1][0], "Total 2026");
  auto months = table_rows(index, "months-2025");
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0][0], "December 2025");
  EXPECT_EQ(months[1][0], "October 2025");
  EXPECT_EQ(months[0][2], "2");   // connects
  EXPECT_EQ(months[0][3], "2");   // users
  // The two visits of 7 and 9 minutes.
  EXPECT_EQ(months[0][4], "16");  // connect minutes
  EXPECT_NE(months[0][7].find("also PAKSTAT.512-old.json, older, not shown"), std::string::npos);
  // Connects are 2 + 1 and minutes 16 + 5. The users cell stays empty because QX1AA called in both
  // months and a sum would count that station twice.
  EXPECT_EQ(months[2],
            (std::vector<std::string>{"Total 2025", "", "3", "", "21", "0", "0", "2 months"}));
  EXPECT_NE(index.find("<code>PAKSTAT.bad.json</code> cannot be read"), std::string::npos);
  EXPECT_NE(index.find("<code>PAKSTAT.v9.json</code> has schema version 9; this program reads "
                       "version 1"),
            std::string::npos);
  // One bar per month in each chart, in the series of its year.
  for (const char* chart : {"connects-by-month", "minutes-by-month"}) {
    std::size_t from = index.find(std::string("id=\"") + chart + "\"");
    std::size_t to = index.find("</figure>", from);
    int bars = 0;
    // The end of the figure bounds the search. npos is the largest size_t, so the condition also
    // ends the loop when no further bar exists.
    for (std::size_t at = index.find("<rect class=\"bar ", from); at < to;
         at = index.find("<rect class=\"bar ", at + 1))
      ++bars;
    // Both charts span the two years: October, December and January.
    EXPECT_EQ(bars, 3) << chart;
  }
  EXPECT_NE(index.find("<title>Oct 2025: 1</title>"), std::string::npos);
  EXPECT_NE(index.find("<title>Jan 2026: 1</title>"), std::string::npos);
}

// Every file under the directory with its bytes, directories as "/".
std::map<std::string, std::string> tree(const std::string& root) {
  // Names are relative to the root and the map keeps them sorted, so two snapshots can be compared
  // directly, bytes included.
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    if (entry.is_directory()) {
      out[name] = "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out[name] = ss.str();
    }
  }
  return out;
}

TEST_F(ExportRun, HtmlDirTakesThePageTheDataAndTheIndexAndNothingOfTheBoard) {
  sample_board();
  ASSERT_EQ(run(), 0);
  const std::vector<std::string> plain_names = names();
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an existing directory" : "a new directory");
    clear();
    sample_board();
    if (existing) {
      ASSERT_EQ(mkdir(file("www").c_str(), 0700), 0);
      // A month analysed before, whose data file is already there.
      put("LOG.603", visit("2603", 4, "QX1AA", 6));
      RunOptions o = html();
      o.log = "LOG.603";
      o.html_dir = "www";
      ASSERT_EQ(run_with(o), 0);
      // The log and report of March are taken away again, so that the board's list can be compared
      // with that of the plain run; only the files in www stay.
      std::filesystem::remove(file("LOG.603"));
      std::filesystem::remove(file("PAKSTAT.603"));
    }
    // A mask of 027 turns 0777 into 0750, the mode expected of a directory the run makes. One that
    // existed must keep its 0700.
    const mode_t old_mask = umask(027);
    RunOptions o = html();
    // Given with a slash at the end, yet the name shown on the screen must have just one slash.
    o.html_dir = "www/";
    ScreenHistory history(false);
    screen_.set_listener(&history);
    const int status = run_with(o);
    screen_.set_listener(nullptr);
    // The mask belongs to the whole process, so it is put back before the assertion below, which
    // would leave the test on a failure.
    umask(old_mask);
    ASSERT_EQ(status, 0);

    // Apart from www itself the board must look as after a run without html.
    std::vector<std::string> board = plain_names;
    board.push_back("www");
    std::sort(board.begin(), board.end());
    EXPECT_EQ(names(), board);
    std::vector<std::string> pages;
    for (const auto& [name, bytes] : tree(file("www")))
      pages.push_back(name);
    std::vector<std::string> expected = {"PAKSTAT.611.html", "PAKSTAT.611.json", "PAKSTAT.html"};
    if (existing)
      expected = {"PAKSTAT.603.html", "PAKSTAT.603.json", "PAKSTAT.611.html", "PAKSTAT.611.json",
                  "PAKSTAT.html"};
    EXPECT_EQ(pages, expected);
    struct stat st {};
    ASSERT_EQ(stat(file("www").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, existing ? 0700u : 0750u);

    std::string shown = text_of(history.rows);
    for (int r = 1; r <= Screen::kRows; ++r)
      shown += screen_.row_text(r);
    EXPECT_NE(shown.find("WRITING FILE 'www/PAKSTAT.611.html'"), std::string::npos);
    const std::string page = get("www/PAKSTAT.611.html");
    // The closing quote is part of the search, so the link to PAKSTAT.611.json does not match.
    EXPECT_EQ(page.find("./PAKSTAT.611\""), std::string::npos);  // the report is not beside it
    EXPECT_NE(page.find("<a href=\"./PAKSTAT.html\">"), std::string::npos);
    const std::string index = get("www/PAKSTAT.html");
    EXPECT_NE(index.find(">November 2026</a>"), std::string::npos);
    // March is in the index only in the second pass, where its data file was in www before this
    // run.
    EXPECT_EQ(index.find(">March 2026</a>") != std::string::npos, existing);
  }
}

TEST_F(ExportRun, AnHtmlDirThatCannotBeMadeEndsTheRunBeforeTheLogIsRead) {
  // Three ways to fail: the parent does not exist, the parent is a file, and the name itself is a
  // file.
  for (const char* dir : {"missing/www", "LOG.BB/www", "PAKSTAT.DAT"}) {
    SCOPED_TRACE(dir);
    clear();
    sample_board();
    // Taken before the run, to be compared with the directory's names and bytes after it.
    const auto before = tree(path());
    RunOptions o = html();
    o.html_dir = dir;
    EXPECT_EQ(run_with(o), 1);
    std::string all;
    for (int r = 1; r <= Screen::kRows; ++r)
      all += row(r) + "\n";
    EXPECT_NE(all.find(std::string("Writing ") + dir + ":\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Hit any key to return to system"), std::string::npos);
    // The directory is tried first, so a long log is not read for pages that could not be written.
    EXPECT_EQ(all.find("Reading line"), std::string::npos) << all;
    EXPECT_EQ(tree(path()), before);  // not even the lock file
  }
}

TEST_F(ExportRun, TheIndexOfAnHtmlDirIsBuiltFromTheMonthsThere) {
  settings();
  put("LOG.510", visit("2510", 3, "QX1AA", 5));
  put("LOG.512", visit("2512", 4, "QX1AA", 7) + visit("2512", 5, "QX2BB", 9));
  put("LOG.601", visit("2601", 6, "QX3CC", 11));
  put("PAKSTAT.509.json", "{}");  // in the board's directory: not the pages'
  for (const char* log : {"LOG.510", "LOG.601", "LOG.512"}) {
    RunOptions o = html();
    o.log = log;
    o.keep = true;
    o.html_dir = file("pages");  // a full path
    ASSERT_EQ(run_with(o), 0) << log;
  }
  const std::string index = get("pages/PAKSTAT.html");
  EXPECT_EQ(table_rows(index, "months-2026").size(), 2u);
  EXPECT_EQ(table_rows(index, "months-2025").size(), 3u);
  // The index looks only in the pages' directory, so the stray data file of the board is neither
  // shown nor named as unreadable.
  EXPECT_EQ(index.find("PAKSTAT.509"), std::string::npos);
  for (const char* month : {"510", "512", "601"}) {
    EXPECT_FALSE(has(std::string("PAKSTAT.") + month + ".html")) << month;
    EXPECT_TRUE(has(std::string("PAKSTAT.") + month)) << month;  // the report stays with the board
  }
}

TEST_F(ExportRun, TextsFromTheLogCannotBecomeMarkup) {
  // The s suffix keeps the length of each literal; as a plain C string "A\0B" would end at its
  // zero byte.
  put("PAKSTAT.DAT", "\"<i>&\"\r\nLOG.BB\r\n 0 \r\n 1 \r\n");
  using namespace std::string_literals;
  std::string log;
  int day = 1;
  for (const std::string& call :
       {"<script>"s, "\""s, "&"s, "</td>"s, "A\0B"s, "\x1b[2J"s, "\xe9\xb0Q"s, "<img"s})
    log += visit("2603", day++, call, 3);
  // A line that is no valid record ends up in the list of errors, which brings markup into the
  // page by a second way besides the callsigns.
  log += "260320 1427G  <b>garbled</b>\r\n";
  put("LOG.BB", log);
  ASSERT_EQ(run_with(html()), 0);
  const std::string page = get("PAKSTAT.603.html");
  // The doubled "</td>" would appear if the callsign "</td>" stood unescaped in its cell.
  for (const char* markup : {"<script", "<i>", "<b>", "<img", "</td></td>"})
    EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  for (const char* shown :
       {"&lt;script&gt;", "&lt;/td&gt;", "&lt;b&gt;garbled&lt;/b&gt;", "A B", "\xe2\x86\x90[2J",
        "\xce\x98\xe2\x96\x91Q", "Log File Analysis for &lt;i&gt;&amp;</h1>", "&quot;"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // The parser throws on bytes that are not valid UTF-8, so the raw e9 and b0 of the log must have
  // been converted before they were written.
  json data = json::parse(get("PAKSTAT.603.json"));
  std::vector<std::string> calls;
  for (const auto& user : data["users"])
    calls.push_back(user["callsign"]);
  // The data file has the plain characters, not the HTML escapes. The zero byte is a blank here as
  // well, and the escape byte a visible character.
  for (const char* call :
       {"<script>", "\"", "&", "</td>", "A B", "\xe2\x86\x90[2J", "\xce\x98\xe2\x96\x91Q"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

}  // namespace
}  // namespace pakstat
