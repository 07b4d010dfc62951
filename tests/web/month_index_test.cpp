// Data files the index reads may have been written by anyone who can write
// the board's directory: what it takes from them is checked, and cut short.
#include "web/month_index.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace pakstat {
namespace {

using nlohmann::json;

// The base that the tests vary. Each call parses afresh, so a caller may change its own copy. The
// reader must accept it as it stands, or the cases that alter one field would fail for another
// reason.
json good_month() {
  return json::parse(R"({"schema_version": 1, "year": 2026, "month": 3, "month_name": "March",
    "callsign": "QX0BBS", "last_timestamp": "260331 2359", "lines_read": 10,
    "connects": {"total": 3}, "user_count": 2, "connect_time": {"total_minutes": 30.5},
    "messages": {"handled": 1}, "off_line": {"minutes": 0}})");
}

// Each case goes through read_month_entry as raw bytes and comes back as a usable entry or as one
// with a problem text. The name passed in stays the same, so a difference in outcome comes from
// the bytes alone.
TEST(MonthIndex, ADataFileIsShownOnlyWhenWhatTheIndexTakesIsAsTheProgramWritesIt) {
  struct Case {
    const char* what;
    std::string bytes;
    // A part of the message is enough, because it is searched for and not compared whole.
    const char* problem;  // empty: usable
  };
  // Sets one value in a fresh copy; a pointer to a member that is not there, such as /users, adds
  // it. The result goes through dump, which throws on invalid UTF-8 and writes an infinite number
  // as null, so such input has to be made with replaced instead.
  auto with = [](const char* pointer, json value) {
    json data = good_month();
    data[json::json_pointer(pointer)] = std::move(value);
    return data.dump();
  };
  const std::string good = good_month().dump();
  // Edits the serialized text itself. The text sought must be spelled as dump writes it, with no
  // blank after the colon; if it is not found, replace throws std::out_of_range and the test ends
  // there.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The numbers sit at the limits of different types: 18446744073709551615 is the largest unsigned
  // 64-bit value and would turn into -1 as a signed one, 1e39 fits a double but not a float, and
  // 1e999 fits neither, so parsing itself refuses it. The NUL case gives its length of 3 because a
  // plain literal would end after the A.
  const Case cases[] = {
      {"as written", good, ""},
      {"a list elsewhere is not read", with("/users", json::array({1, 2, 3})), ""},
      {"year -2147483648", with("/year", -2147483648LL), "its month or year is out of range"},
      {"year 2100", with("/year", 2100), "its month or year is out of range"},
      {"year 1899", with("/year", 1899), "its month or year is out of range"},
      {"year past every integer", with("/year", 18446744073709551615ULL),
       "its month or year is out of range"},
      {"month 13", with("/month", 13), "its month or year is out of range"},
      {"month 0", with("/month", 0), "its month or year is out of range"},
      {"year not whole", with("/year", 2026.5), "names no month and year"},
      {"year as text", with("/year", "2026"), "names no month and year"},
      {"year in a list", with("/year", json::array({2026})), "names no month and year"},
      {"negative count", with("/connects/total", -1), "figures are missing, negative"},
      {"count past a float", with("/user_count", 1e39), "figures are missing, negative"},
      {"count past a double", replaced("\"user_count\":2", "\"user_count\":1e999"),
       "cannot be read"},
      {"lines read not whole", with("/lines_read", 1.5), "figures are missing, negative"},
      {"count as text", with("/messages/handled", "1"), "figures are missing, negative"},
      {"callsign as a number", with("/callsign", 7), "figures are missing, negative"},
      {"ESC in a text", with("/callsign", "\x1b[2J"), "a text is not as this program writes it"},
      {"NUL in a text", with("/callsign", std::string("A\0B", 3)),
       "a text is not as this program writes it"},
      {"BEL in a text", with("/month_name", "\x1b]0;title\x07"),
       "a text is not as this program writes it"},
      {"a C1 control", with("/last_timestamp", "\xc2\x85"),
       "a text is not as this program writes it"},
      {"a character of no code page glyph", with("/callsign", "\xe2\x82\xac"),
       "a text is not as this program writes it"},
      {"invalid UTF-8", replaced("QX0BBS", "QX\xff"), "not a data file of this program"},
      {"a lone surrogate", replaced("QX0BBS", "\\ud800"), "not a data file of this program"},
      {"no schema version", replaced("\"schema_version\":1", "\"schema\":1"),
       "it has no schema version"},
      {"schema version as text", with("/schema_version", "1"), "it has no schema version"},
      {"not an object", "[1]", "not a data file of this program"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since the checks below are shared by the whole table.
    SCOPED_TRACE(c.what);
    IndexedMonth m = read_month_entry("PAKSTAT.603.json", c.bytes);
    if (*c.problem == '\0') {
      EXPECT_TRUE(m.usable) << m.problem;
      EXPECT_EQ(m.callsign, "QX0BBS");
      // 30.5 has an exact binary form, so an exact comparison holds.
      EXPECT_EQ(m.connect_minutes, 30.5);
    } else {
      EXPECT_FALSE(m.usable);
      EXPECT_NE(m.problem.find(c.problem), std::string::npos) << m.problem;
    }
  }
}

// The limit counts characters and not bytes: both texts come back with 64 characters, which is 128
// bytes for the callsign and 64 for the month name. Being too long does not make the entry
// unusable.
TEST(MonthIndex, LongTextsAreCutToWholeCharacters) {
  json data = good_month();
  std::string call;
  for (int i = 0; i < 100000; ++i)
    call += "\xc3\x84";  // one character, two bytes
  data["callsign"] = call;
  data["month_name"] = std::string(1000, 'M');
  IndexedMonth m = read_month_entry("PAKSTAT.603.json", data.dump());
  ASSERT_TRUE(m.usable) << m.problem;
  // substr counts bytes, so 128 takes 64 characters of two bytes each. A limit of 64 bytes would
  // leave 32 characters and fail here.
  EXPECT_EQ(m.callsign, call.substr(0, 128));
  EXPECT_EQ(m.month_name, std::string(64, 'M'));
}

// Follows entries along the whole path: read_month_entry, then order_months, then months_by_year,
// which is given the ordered list.
TEST(MonthIndex, MonthsAreGroupedByYearNewestFirstEachYearWithItsSums) {
  std::vector<IndexedMonth> entries;
  // Years and months are mixed on purpose, so that input order cannot pass for sorted order. The
  // figures are written as 3.0 and not 3 because the tuples in the list must all have one type.
  for (auto [year, month, connects, minutes] :
       {std::tuple{2025, 10, 3.0, 30.5}, std::tuple{2026, 2, 5.0, 12.0},
        std::tuple{2025, 12, 4.0, 1.5}, std::tuple{2026, 1, 1.0, 0.0}}) {
    json data = good_month();
    data["year"] = year;
    data["month"] = month;
    data["connects"]["total"] = connects;
    data["connect_time"]["total_minutes"] = minutes;
    entries.push_back(
        read_month_entry("PAKSTAT." + std::to_string(year * 100 + month) + ".json", data.dump()));
  }
  // An unreadable file among the good ones must neither open a year of its own nor upset the sums,
  // so two years are still expected below.
  entries.push_back(read_month_entry("PAKSTAT.bad.json", "{"));
  const std::vector<IndexedMonth> ordered = order_months(entries);
  const std::vector<IndexedYear> years = months_by_year(ordered);
  // Stops the test here if the count is wrong, as the indexing below would otherwise run past the
  // end.
  ASSERT_EQ(years.size(), 2u);
  EXPECT_EQ(years[0].year, 2026);
  ASSERT_EQ(years[0].months.size(), 2u);
  EXPECT_EQ(years[0].months[0]->month, 2);
  // February and January of 2026 add up to 5 + 1 connects and 12.0 + 0.0 minutes.
  EXPECT_EQ(years[0].connects, 6);
  EXPECT_EQ(years[0].connect_minutes, 12);
  EXPECT_EQ(years[1].year, 2025);
  ASSERT_EQ(years[1].months.size(), 2u);
  EXPECT_EQ(years[1].months[0]->month, 12);
  EXPECT_EQ(years[1].connects, 7);
  // October and December of 2025 give 30.5 + 1.5 minutes, so the half minutes must be kept until
  // the sum is made; cutting each month to whole minutes would give 31.
  EXPECT_EQ(years[1].connect_minutes, 32);
  // The loop leaves the messages alone, so each month brings the 1 handled message of good_month.
  EXPECT_EQ(years[1].messages, 2);
}

}  // namespace
}  // namespace pakstat
