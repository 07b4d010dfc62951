// Whole runs on logs that no board should write but the air may bring: huge
// lines, NUL and 8-bit bytes, odd line ends, any byte in the fixed columns.
// Each run must end normally, write its report, show each line error as the
// rules say, and, when trimming, keep every line.
#include <sys/types.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board_fixture.h"
#include "support/scripted_keyboard.h"

namespace pakstat {
namespace {

using namespace std::string_literals;

// Every row the screen showed, 80 bytes each: the rows that scrolled off or
// were cleared away, then the last screen.
class ScreenHistory : public ScreenListener {
 public:
  void scrolled_off(const ScreenRow& row) override { add(row); }
  void clearing(const Screen& s) override {
    for (int r = 1; r <= Screen::kRows; ++r)
      add(s.row_chars(r));
  }
  void changed(const Screen&) override {}
  std::string with_last(const Screen& s) {
    clearing(s);
    return rows_;
  }

 private:
  void add(const ScreenRow& row) {
    for (std::uint8_t c : row.chars)
      rows_.push_back(static_cast<char>(c));
  }
  std::string rows_;
};

// Text as the screen shows it from column 1 of a row: rows of 80 columns,
// the last one filled with blanks.
std::string as_rows(std::string text) {
  text.resize((text.size() + 79) / 80 * 80, ' ');
  return text;
}

bool shows_rows(const std::string& history, const std::string& rows) {
  for (std::size_t at = history.find(rows); at != std::string::npos;
       at = history.find(rows, at + 1))
    if (at % 80 == 0) return true;
  return false;
}

// A line error whose line fits after the tab: the message and counter, blanks
// up to column 30, the line.
std::string error_entry(const std::string& head, std::string_view line) {
  std::string s = head;
  s.resize(29, ' ');
  return s.append(line);
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines)
    s += line + "\r\n";
  return s;
}

// The number after the colon of a report's totals line.
long figure(const std::string& report, const std::string& label) {
  std::size_t at = report.find(label);
  if (at == std::string::npos) return -1;
  at = report.find(':', at + label.size());
  return std::strtol(report.c_str() + at + 1, nullptr, 10);
}

// The channel counts of "Port p Connects"; empty when the row is not shown.
std::vector<long> port_connects(const std::string& report, int port) {
  const std::string label = "\r\nPort " + std::to_string(port) + " Connects";
  std::size_t at = report.find(label);
  if (at == std::string::npos) return {};
  at += label.size();
  std::istringstream in(report.substr(at, report.find("\r\n", at) - at));
  std::vector<long> counts;
  for (long n; in >> n;)
    counts.push_back(n);
  return counts;
}

// Text from the log as the printer and the report file have it: control
// bytes as dots, never obeyed.
std::string as_printed(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '.';
  return text;
}

// The control bytes of printed text that are not the program's own line ends
// and page breaks.
std::string foreign_controls(const std::string& printed) {
  std::string found;
  for (char c : printed)
    if ((static_cast<unsigned char>(c) < 32 || c == 127) && c != '\r' && c != '\n' && c != '\f')
      found += c;
  return found;
}

struct Outcome {
  int status = -1;
  bool printing = false;
  std::string printer;
  std::string screen;  // every row shown
  // Where the line errors went.
  bool listed(const std::string& entry) const {
    return printing ? printer.find(as_printed(entry) + "\r\n") != std::string::npos
                    : shows_rows(screen, as_rows(entry));
  }
  bool mentions(std::string_view text) const {
    return (printing ? printer : screen).find(text) != std::string::npos;
  }
};

class HostileInput : public BoardFixture {
 protected:
  // A whole run of a board that holds nothing but its settings and `log`.
  Outcome run_board(const std::string& log, bool printing, bool removing) {
    clear();
    settings("LOG.BB", removing, printing);
    put("LOG.BB", log);
    return run_again(printing);
  }
  // A whole run of the board as it stands.
  Outcome run_again(bool printing) {
    Screen screen;
    ScreenHistory history;
    screen.set_listener(&history);
    ScriptedKeyboard keys;
    StepClock clock;
    StringOutput printer;
    Platform platform{screen, keys, *files_, clock, printer};
    Outcome out;
    out.status = run_program(platform);
    out.printing = printing;
    out.printer = printer.bytes();
    out.screen = history.with_last(screen);
    return out;
  }
  // The report, which must be there and be one.
  std::string report(const std::string& name) {
    EXPECT_TRUE(has(name)) << name;
    std::string text = get(name);
    EXPECT_NE(text.find("Log File Analysis for QX0BBS"), std::string::npos) << name;
    return text;
  }
  void expect_trimmed(const std::string& log, const std::string& archive, const std::string& lines,
                      const std::string& new_log = "") {
    EXPECT_TRUE(get("LOG.BAK") == log) << "LOG.BAK is not the old log";
    EXPECT_TRUE(get(archive) == lines) << archive << " is not the month";
    if (new_log.empty()) {
      EXPECT_FALSE(has("LOG.BB"));
    } else {
      EXPECT_EQ(get("LOG.BB"), new_log);
    }
  }
};

TEST_F(HostileInput, AOneMegabyteLineIsReadWholeAndListedWhole) {
  std::string big = "261101 1001A A1";
  for (int i = 0; big.size() < (1u << 20) + 15; ++i)
    big.push_back(static_cast<char>('a' + i % 26));  // no colon, no event text
  const std::string first = "261101 1000A A1CONNECTED to QX1AA";
  const std::string last = "261101 1002B A1DISCONNECTED fm QX2BB";
  const std::string log = first + "\n" + big + "\n" + last + "\n";

  for (bool printing : {true, false}) {
    SCOPED_TRACE(printing ? "printing" : "printing suppressed");
    Outcome out = run_board(log, printing, true);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(figure(report("PAKSTAT.611"), "Total Log Records Read:"), 3);
    // Too long for the rest of the line, so it starts on the next one and
    // fills whole printer lines or screen rows.
    const std::string head = error_entry("DATA CORRUPTED IN LINE 2", "");
    if (printing) {
      std::string expected = head + "\r\n";
      for (std::size_t at = 0; at < big.size(); at += 130)
        expected += big.substr(at, 130) + "\r\n";
      EXPECT_NE(out.printer.find(expected), std::string::npos);
    } else {
      EXPECT_TRUE(shows_rows(out.screen, as_rows(head) + as_rows(big)));
    }
    // The line after it is read whole too.
    EXPECT_TRUE(out.listed(error_entry("DISC W/O CONN IN LINE 3", last)));
    expect_trimmed(log, "LOG.611", crlf({first, big, last}));
  }
}

TEST_F(HostileInput, EightBitBytesAreKeptAndControlBytesArePrintedAsDots) {
  const std::string first = "2\0"s + "1101 1000A A1CONNECTED to QX\0AA"s;
  const std::string eight_bit = "261101 1001B B1CONNECTED to \xc4\xe9\xff-1";
  const std::string corrupted = "261101 1002\x80\xff\0\x9b"s + "2J\x1b]0;title\x07 corrupted";
  const std::string terminal = "261101 1003\x1b[2J\x1b]0;owned\x07\f\x7f\t\b end";
  const std::string log = first + "\n" + eight_bit + "\r\n" + corrupted + "\n" + terminal + "\n";
  auto sheet_breaks = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\f');
  };
  run_board(crlf({as_printed(first), eight_bit, as_printed(corrupted), as_printed(terminal)}), true,
            false);
  const long sheet_breaks_of_a_clean_log = sheet_breaks(get("PAKSTAT._11"));

  for (bool printing : {true, false}) {
    for (bool removing : {false, true}) {
      SCOPED_TRACE(std::string(printing ? "printing" : "suppressed") +
                   (removing ? ", trimming" : ""));
      Outcome out = run_board(log, printing, removing);
      EXPECT_EQ(out.status, 0);
      // The NUL of the first line's column 2 cannot be part of a file name.
      const std::string text = report("PAKSTAT._11");
      EXPECT_EQ(figure(text, "Total Log Records Read:"), 4);
      EXPECT_EQ(figure(text, "Total Number of Users"), 2);
      EXPECT_NE(text.find("From 2.1101 1000 to 261101 1003"), std::string::npos);
      EXPECT_NE(text.find("\r\nQX.AA "s), std::string::npos);
      EXPECT_NE(text.find("\r\n\xc4\xe9\xff-1 "), std::string::npos);
      EXPECT_TRUE(out.listed(error_entry("DATA CORRUPTED IN LINE 3", corrupted)));
      EXPECT_TRUE(out.listed(error_entry("DATA CORRUPTED IN LINE 4", terminal)));
      EXPECT_EQ(foreign_controls(text), "");
      EXPECT_EQ(foreign_controls(out.printer), "");
      EXPECT_EQ(sheet_breaks(text), sheet_breaks_of_a_clean_log);
      // The screen shows the bytes as it always has, as glyphs.
      if (printing) {
        EXPECT_EQ(sheet_breaks(out.printer), sheet_breaks_of_a_clean_log + 1);
      } else {
        EXPECT_NE(out.screen.find(terminal.substr(11)), std::string::npos);
      }
      if (removing) {
        expect_trimmed(log, "LOG._11", crlf({first, eight_bit, corrupted, terminal}));
      } else {
        EXPECT_EQ(get("LOG.BB"), log);
      }
    }
  }
}

TEST_F(HostileInput, OddLineEndsEndTheLinesTheReaderRulesSay) {
  struct Case {
    const char* what;
    std::string log;
    std::string suffix;  // of the report and archive names
    long records;
    std::vector<std::string> entries;     // line errors listed
    std::vector<std::string> absent;      // texts no error shows
    std::vector<std::string> month;       // the archive's lines
    std::vector<std::string> after = {};  // the new log's lines, if any
  };
  const std::string connect = "261101 1000A A1CONNECTED to QX1AA";
  const std::string halves = "261101 1000 first half\r261101 1001 second half";
  const Case cases[] = {
      {"a CR alone belongs to its line",
       halves + "\r\n" + "261101 1002A A1CONNECTED to QX1AA\r\n",
       "611",
       2,
       {error_entry("DATA CORRUPTED IN LINE 1", halves)},
       {"IN LINE 2"},
       {halves, "261101 1002A A1CONNECTED to QX1AA"}},
      {"a Ctrl-Z in the middle of a line ends the log",
       connect + "\n261101 1001 before\x1a after\n261101 1002 never read\n",
       "611",
       2,
       {error_entry("DATA CORRUPTED IN LINE 2", "261101 1001 before")},
       {"IN LINE 3", "after"},
       {connect, "261101 1001 before"},
       // never analysed, so kept in the new log, not left to LOG.BAK alone
       {" after", "261101 1002 never read"}},
      {"a log with no line end at all",
       "261101 1000 no line end",
       "611",
       1,
       {error_entry("DATA CORRUPTED IN LINE 1", "261101 1000 no line end")},
       {"IN LINE 2"},
       {"261101 1000 no line end"}},
      {"an empty line sorts first and is corrupted",
       connect + "\n\n261101 1001A A1DISCONNECTED fm QX1AA\n",
       "611",
       3,
       {error_entry("TIMING ERROR IN LINE 2", ""), error_entry("DATA CORRUPTED IN LINE 2", "")},
       {"IN LINE 3"},
       {connect, "", "261101 1001A A1DISCONNECTED fm QX1AA"}},
      {"an empty first line names the report after nothing",
       "\n" + connect + "\n",
       "",
       2,
       {error_entry("DATA CORRUPTED IN LINE 1", "")},
       {"TIMING", "IN LINE 2"},
       {"", connect}},
  };
  for (const Case& c : cases) {
    for (bool printing : {true, false}) {
      for (bool removing : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (printing ? ", printing" : ", suppressed") +
                     (removing ? ", trimming" : ""));
        Outcome out = run_board(c.log, printing, removing);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(figure(report("PAKSTAT." + c.suffix), "Total Log Records Read:"), c.records);
        for (const std::string& entry : c.entries)
          EXPECT_TRUE(out.listed(entry)) << entry;
        for (const std::string& text : c.absent)
          EXPECT_FALSE(out.mentions(text)) << text;
        if (removing)
          expect_trimmed(c.log, "LOG." + c.suffix, crlf(c.month),
                         c.after.empty() ? "" : crlf(c.after));
      }
    }
  }
}

// Every byte but the two that end a line or the log (the cases above) in one
// column of connect and disconnect pairs, one callsign per byte.
TEST_F(HostileInput, AnyByteInColumns12To15CountsAsTheDecoderRulesSay) {
  struct Sweep {
    int column;
    const char* connect;  // '?' stands in the column
    const char* disconnect;
    long users;
    std::vector<std::vector<long>> ports;  // Port 0.. Connects, channels 1-10
  };
  const std::vector<long> none;
  const std::vector<long> chan1 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Sweep sweeps[] = {
      // Any task: every pair connects and disconnects, on port 1, channel 1.
      {12,
       "261101 1000?  1CONNECTED to 1:Q",
       "261101 1000?  1DISCONNECTED 1:Q",
       254,
       {none, {254, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      // "L" hides the line; a colon turns the line to the port-number form,
      // whose column 29 reads as port 0.
      {13,
       "261101 1000A?B1CONNECTED to Q",
       "261101 1000A?B1DISCONNECTED fm Q",
       253,
       {chan1, {252, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      // Letters A to H are ports 0 to 7; other ports are not shown.
      {14,
       "261101 1000A ?1CONNECTED to Q",
       "261101 1000A ?1DISCONNECTED fm Q",
       254,
       {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, chan1, chan1, chan1, chan1, chan1, chan1, chan1}},
      // Digits 1 to 9 are channels 1 to 9; anything else is channel 0.
      {15,
       "261101 1000A B?CONNECTED to Q",
       "261101 1000A B?DISCONNECTED fm Q",
       254,
       {none, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}}},
  };
  const std::string heading = std::string(31, ' ') + "LOG FILE ERRORS\r\n" + std::string(31, ' ') +
                              "---------------\r\n\r\n\f";
  for (const Sweep& s : sweeps) {
    std::string log;
    for (int b = 0; b < 256; ++b) {
      if (b == '\n' || b == 26) continue;
      const std::string call = std::to_string(1000 + b).substr(1);
      for (std::string line : {std::string(s.connect), std::string(s.disconnect)}) {
        line[s.column - 1] = static_cast<char>(b);
        log += line + call + "\r\n";
      }
    }
    for (bool printing : {true, false}) {
      SCOPED_TRACE("column " + std::to_string(s.column) + (printing ? ", printing" : ""));
      Outcome out = run_board(log, printing, false);
      EXPECT_EQ(out.status, 0);
      const std::string text = report("PAKSTAT.611");
      EXPECT_EQ(figure(text, "Total Log Records Read:"), 508);
      EXPECT_EQ(figure(text, "Total Number of Users"), s.users);
      for (int p = 0; p < 8; ++p) {
        const std::vector<long>& expected =
            p < static_cast<int>(s.ports.size()) ? s.ports[p] : none;
        EXPECT_EQ(port_connects(text, p), expected) << "port " << p;
      }
      // No line error of any kind.
      if (printing) {
        EXPECT_EQ(out.printer.substr(0, out.printer.find('\f') + 1), heading);
      } else {
        EXPECT_FALSE(out.mentions(" IN LINE"));
        EXPECT_FALSE(out.mentions("OVER 12"));
      }
    }
  }
}

// A report or archive takes its name from characters 2-4 of the first line,
// which a board writes as digits but which may hold anything.
TEST_F(HostileInput, AFirstLineCannotNameAReportLikeAFileTrimmingWorksWith) {
  // "TR$" names "TR_": no byte but a letter or digit is taken.
  for (const auto& [given, name] : std::vector<std::pair<std::string, std::string>>{
           {"OLD", "OLD"}, {"NEW", "NEW"}, {"TRM", "TRM"}, {"TR$", "TR_"}}) {
    // Month field "LD", "EW", "RM" or "R$" reads as 0; the next line's, 01.
    const std::string first = "2" + given + "01 1000A A1CONNECTED to QX1AA";
    const std::string next = "260101 0000A A1DISCONNECTED fm QX1AA";
    const std::string log = first + "\n" + next + "\n";
    for (bool removing : {true, false}) {
      SCOPED_TRACE(name + (removing ? ", trimming" : ""));
      Outcome out = run_board(log, false, removing);
      EXPECT_EQ(out.status, 0);
      report("PAKSTAT." + name);
      if (removing) expect_trimmed(log, "LOG." + name, crlf({first}), crlf({next}));

      // The next run finds nothing to finish, even beside an old backup.
      const std::string backup =
          crlf({"261001 1000A A1CONNECTED to QX1AA", "261101 0000A A1DISCONNECTED fm QX1AA"});
      put("LOG.BAK", backup);
      out = run_again(false);
      EXPECT_EQ(out.status, 0);
      EXPECT_FALSE(out.mentions("CUT SHORT"));
      // Trimming again replaces the old backup by the new log of the last run.
      EXPECT_EQ(get("LOG.BAK"), removing ? crlf({next}) : backup);
    }
  }
}

// "BAK" there would make LOG.BAK the month archive, the file being split.
TEST_F(HostileInput, AFirstLineNamingTheArchiveLogBakLosesNoLine) {
  std::string log;
  for (int i = 0; log.size() < 320 * 1024; ++i)  // more than one read of the splitter
    log += "2BAK01 10001  cmd:R " + std::to_string(i) + std::string(60, 'x') + "\n";
  Outcome out = run_board(log, false, true);
  EXPECT_EQ(out.status, 0);
  report("PAKSTAT.BAK");
  if (has("LOG.BAK")) {
    EXPECT_TRUE(get("LOG.BAK") == log) << "LOG.BAK is not the whole old log";
  } else {
    EXPECT_TRUE(get("LOG.BB") == log) << "the log changed";
  }
}

}  // namespace
}  // namespace pakstat
