// Writes a hostile board log for comparing two builds of pakstat: the line
// forms a board writes, bent the ways a damaged disk, a crashed board or a
// careless editor bends them. The same form and seed give the same bytes.
//
//   hostile_log FORM SEED [lf|crlf|mixed] > LOG.BB
//   hostile_log --list
//
// Built by .ci/compare_builds.sh with a plain g++ line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../bench/random_numbers.h"

namespace {

// Builds a whole log in memory from pseudo-random choices and writes it to standard output in one
// go. main picks a form by name and hands it a Log and the one Random; the form joins a stamp from
// Month to a line from real_line or its own format, bends some of the results, and passes them to
// Log, which adds the line ends. The generator is shared and its state moves with each draw, so an
// added, dropped or reordered draw changes what follows. Output appears when the Log is destroyed,
// so the form has to return normally first.
enum class Ends { lf, crlf, mixed };

class Log {
 public:
  Log(Ends ends, Random& rng) : ends_(ends), rng_(rng) {}
  // The one place where bytes leave the program: a form that ended in std::exit would print
  // nothing, as that does not destroy local objects.
  ~Log() {
    if (std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size()) std::perror("hostile_log");
  }
  // A line with its line end; `mixed` also gives the odd CR alone or a bare LF.
  void line(const std::string& text) {
    out_ += text;
    end();
  }
  // The lf and crlf styles draw no random number, so with one seed they give the same text with
  // different ends. The mixed style draws once per line and so shifts the choices of the lines
  // after it too.
  void end() {
    if (ends_ == Ends::lf) {
      out_ += '\n';
    } else if (ends_ == Ends::crlf) {
      out_ += "\r\n";
    } else {
      int r = rng_.below(20);
      // Of 20 values, 0 gives a lone CR (5 %), 1 to 3 a bare LF (15 %) and the other 16 CR LF (80
      // %).
      out_ += r == 0 ? "\r" : r < 4 ? "\n" : "\r\n";
    }
  }
  // Adds bytes with no line end and no draw, for a last line left open or a stray CR.
  void raw(const std::string& bytes) { out_ += bytes; }

 private:
  std::string out_;
  Ends ends_;
  // The same generator the form draws from, not a copy; it must outlive the Log.
  Random& rng_;
};

// Minutes from the start of day 1, as the board's clock writes them.
std::string stamp(int year, int month, long minute) {
  long day = 1 + minute / 1440;
  // Past day 31 the day stays put while the time of day goes on wrapping.
  if (day > 31) day = 31;
  char s[32];
  std::snprintf(s, sizeof s, "%02d%02d%02ld %02ld%02ld", year % 100, month, day, minute % 1440 / 60,
                minute % 60);
  return s;
}

constexpr char kTaskChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The empty entry gives lines that stop right after "to " or the port's colon.
const char* const kCalls[] = {"QX1AA",     "QX2BB-1",    "QY3CC",     "QZ5EE-12",   "QX0JJ-3",
                              "QX4DDDD",   "QX4DDDD-1",  "QY7GGG-12", "QZ9IIII-15", "Q",
                              "QX6FF-999", "QY1KKKKKKK", "",          "QX0TT"};
// The draws below use the sizes of these tables as plain numbers (23, 9, 7 and 4), so a new entry
// is not picked until its number is raised, and a removed one would let the index run past the
// end.
const char* const kCommands[] = {"SP", "sp", "SB", "sb", "ST", "st", "R", "r", "K", "k",  "S", "s",
                                 "F",  "f",  "D",  "d",  "U",  "u",  ":", "L", "Q", "Sp", "RR"};
const char* const kMarks[] = {"DB", "db", "UB", "ub", "D ", "U ", "Db", "dB", "Dx"};
const char* const kProtocols[] = {"XMODEM", "ymodem", "YAPP", "xmodem", "YMODEM", "yapp", "ZMODEM"};
const char* const kIgnored[] = {"LINK RESET", "Retry count exceeded", "FRAME REJECT",
                                "CONNECT REQUEST"};

// One line of a real form for task character `task` (the text after the stamp).
std::string real_line(Random& rng, char task) {
  char t[160];
  const char* call = kCalls[rng.below(sizeof kCalls / sizeof *kCalls)];
  int channel = rng.below(10);
  int port = rng.below(9);
  char letter = "ABCDEFGHI"[rng.below(9)];
  const char* via = rng.chance(25) ? " via QX9DIG-2" : "";
  switch (rng.below(14)) {
    case 0:
      std::snprintf(t, sizeof t, "%c  %dCONNECTED to %d:%s%s", task, channel, port, call, via);
      break;
    case 1:
      std::snprintf(t, sizeof t, "%c %c%dCONNECTED to %s%s", task, letter, channel, call, via);
      break;
    case 2:
      std::snprintf(t, sizeof t, "%c  %dDISCONNECTED %d:%s", task, channel, port, call);
      break;
    case 3:
      std::snprintf(t, sizeof t, "%c %c%dDISCONNECTED fm %s", task, letter, channel, call);
      break;
    case 4:
      std::snprintf(t, sizeof t, "%c  %dLINK FAILURE with %d:%s", task, channel, port, call);
      break;
    case 5:
      std::snprintf(t, sizeof t, "%c %c%dLINK FAILURE with %s", task, letter, channel, call);
      break;
    // Three of the 14 values lead here, so commands are the most frequent form.
    case 6:
    case 7:
    case 8:
      std::snprintf(t, sizeof t, "%c  cmd:%s %d", task, kCommands[rng.below(23)], rng.below(1000));
      break;
    case 9:
      std::snprintf(t, sizeof t, "%c%s %s FILE%03d.ZIP", task, kMarks[rng.below(9)],
                    kProtocols[rng.below(7)], rng.below(1000));
      break;
    case 10:
      std::snprintf(t, sizeof t, "%c %c%d%s", task, letter, channel, kIgnored[rng.below(4)]);
      break;
    case 11:
      std::snprintf(t, sizeof t, "%cL link status", task);
      break;
    // The board's own start and stop lines carry a space where the others have the task character.
    case 12:
      std::snprintf(t, sizeof t, "%s", rng.chance(50) ? " BEGIN PBBS" : " END");
      break;
    default:
      std::snprintf(t, sizeof t, "%c  garbled line", task);
  }
  return t;
}

// Covers '0' to 'J', the first 20 of the 36 task characters.
char some_task(Random& rng) {
  return kTaskChars[rng.below(20)];
}

// Bytes that break a reader: NUL, ESC, the high half, CR alone, Ctrl-Z.
char nasty_byte(Random& rng) {
  static const unsigned char kNasty[] = {0, 27, 128, 155, 200, 255, 13, 9, 8, 127, 26, ':', ' '};
  int i = rng.below(sizeof kNasty);
  // A Ctrl-Z ends the log for a reader and would hide the rest, so 95 % of those drawn become 0xA0
  // instead.
  return static_cast<char>(kNasty[i] == 26 && !rng.chance(5) ? 0xA0 : kNasty[i]);
}

// Applies one to three edits in turn, each on the result of the one before. A cut can leave the
// text empty, so the later edits check for that, and the position falls back to 0 because below(0)
// would divide by zero.
std::string mutate(Random& rng, std::string s) {
  int edits = 1 + rng.below(3);
  for (int e = 0; e < edits; ++e) {
    std::size_t at =
        s.empty() ? 0 : static_cast<std::size_t>(rng.below(static_cast<int>(s.size())));
    switch (rng.below(6)) {
      case 0:
        // Flipping one bit can also make control bytes: bit 6 turns 'J' into LF and splits the
        // line, bit 5 turns ':' into Ctrl-Z.
        if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << rng.below(8)));
        break;
      case 1:
        if (!s.empty()) s[at] = nasty_byte(rng);
        break;
      case 2:
        s.insert(at, 1, nasty_byte(rng));
        break;
      case 3:
        s.resize(at);  // cut short
        break;
      case 4:
        if (!s.empty()) s.erase(at, 1);
        break;
      default:
        if (!s.empty()) s[at] = static_cast<char>(32 + rng.below(95));
    }
  }
  return s;
}

struct Month {
  int year = 26;
  int month = 11;
  long minute = 0;
  std::string next(Random& rng) {
    // Steps of 0 to 14 minutes: neighbouring lines may share a stamp, but time does not run back
    // unless a form lowers the minute itself.
    minute += rng.below(15);
    return stamp(year, month, minute);
  }
};

// --- the forms -------------------------------------------------------------

void mutations(Log& log, Random& rng) {
  Month m;
  for (int i = 0; i < 3000; ++i) {
    // The stamp is joined on first, so the edits can hit the date and time as well.
    std::string l = m.next(rng) + real_line(rng, some_task(rng));
    log.line(rng.chance(30) ? mutate(rng, l) : l);
  }
}

void every_task(Log& log, Random& rng) {
  Month m;
  const char* const kForms[] = {"%c  1CONNECTED to 1:QX1AA",
                                "%c  cmd:R 1",
                                "%cDB XMODEM F.ZIP",
                                "%c  1DISCONNECTED 1:QX1AA",
                                "%c A2LINK FAILURE with QX2BB",
                                "%cU  YAPP X"};
  for (const char* form : kForms)
    for (int c = 0; c < 256; ++c) {
      if (c == 26) continue;  // ends the file: written last
      char t[64];
      std::snprintf(t, sizeof t, form, static_cast<char>(c));
      // The length is given because task byte 0 would otherwise end the string at once. It is one
      // less than the form's, as "%c" becomes one byte: "%cU  YAPP X" has 11 characters and gives
      // 10.
      log.line(m.next(rng) + std::string(t, std::strlen(form) - 1));
    }
  log.line(m.next(rng) + "\x1a  cmd:R 1");
  // Stands behind the Ctrl-Z, so a reader that stops there does not count this command.
  log.line(m.next(rng) + "5  cmd:R 1");
}

void short_lines(Log& log, Random& rng) {
  Month m;
  const char kSamples[] = "5 A1: LBEGIN:EDU";
  for (int i = 0; i < 400; ++i) {
    std::string l = m.next(rng);
    int extra = rng.below(7);  // 11 to 17 bytes
    for (int k = 0; k < extra; ++k)
      l += rng.chance(15) ? ':' : kSamples[rng.below(sizeof kSamples - 1)];
    // Keeps 0 to 11 bytes, so the line ends inside the stamp or right after it.
    if (rng.chance(20)) l = l.substr(0, static_cast<std::size_t>(rng.below(12)));
    log.line(l);
  }
}

void long_lines(Log& log, Random& rng) {
  Month m;
  // One below, at and one above 80 and 130, then two lengths far beyond them.
  const std::size_t kLengths[] = {79, 80, 81, 129, 130, 131, 5000, 300000};
  for (int round = 0; round < 3; ++round)
    for (std::size_t n : kLengths) {
      std::string l = m.next(rng) + real_line(rng, some_task(rng));
      while (l.size() < n)
        l += static_cast<char>(rng.chance(3) ? ':' : 'A' + rng.below(26));
      // Holds the length to exactly n even if the line was longer before any padding.
      l.resize(n);
      log.line(l);
      // An ordinary line after each long one shows whether a reader has found its place again.
      log.line(m.next(rng) + real_line(rng, some_task(rng)));
    }
}

void ctrl_z(Log& log, Random& rng, bool near_end) {
  Month m;
  int lines = 600;
  int at = near_end ? lines - 1 - rng.below(3) : lines / 2;
  for (int i = 0; i < lines; ++i) {
    std::string l = m.next(rng) + real_line(rng, some_task(rng));
    // The position is below the line's size, so at least one byte of the line follows the Ctrl-Z;
    // it can also fall inside the stamp.
    if (i == at) l.insert(static_cast<std::size_t>(rng.below(static_cast<int>(l.size()))), "\x1a");
    log.line(l);
  }
}

void no_final_end(Log& log, Random& rng) {
  Month m;
  for (int i = 0; i < 300; ++i)
    log.line(m.next(rng) + real_line(rng, some_task(rng)));
  log.raw(m.next(rng) + "7  1CONNECTED to 1:QX1AA");
}

void callsigns(Log& log, Random& rng) {
  Month m;
  const char* const kLong[] = {"QX1ABCD-1",   "QX12ABC-12", "QX1ABCDE", "QX1ABCDEF", "QX1AB-123",
                               "QX1ABCDEFGH", "qx1aa",      "QX1AA-",   "-1",        "QX1AA QX2BB"};
  for (int i = 0; i < 400; ++i) {
    char task = kTaskChars[5 + rng.below(15)];
    const char* call = kLong[rng.below(10)];
    // Half the lines get a full digipeater, 15 % a " via" with no call after it, and 35 % nothing.
    const char* via = rng.chance(50) ? " via QX9DIG-2" : rng.chance(30) ? " via" : "";
    char t[128];
    switch (rng.below(4)) {
      case 0:
        std::snprintf(t, sizeof t, "%c  %dCONNECTED to %d:%s%s", task, 1 + rng.below(7),
                      rng.below(8), call, via);
        break;
      case 1:
        std::snprintf(t, sizeof t, "%c %c%dCONNECTED to %s%s", task, "ABCDEFGH"[rng.below(8)],
                      1 + rng.below(7), call, via);
        break;
      case 2:
        std::snprintf(t, sizeof t, "%c  %dDISCONNECTED %d:%s", task, 1 + rng.below(7), rng.below(8),
                      call);
        break;
      default:
        std::snprintf(t, sizeof t, "%c  cmd:%s %d", task, kCommands[rng.below(23)], rng.below(99));
    }
    log.line(m.next(rng) + t);
  }
}

// Opens 12 to 25 sessions in a row, each on its own task. Both loops work out task, port, channel
// and call from k alone, so a disconnect matches its connect: k = 13 gives "I B7CONNECTED to
// QX3SN".
void simultaneous(Log& log, Random& rng) {
  Month m;
  for (int round = 0; round < 6; ++round) {
    int n = 12 + rng.below(14);  // up to 25 at once
    for (int k = 0; k < n; ++k) {
      char t[96];
      std::snprintf(t, sizeof t, "%c %c%dCONNECTED to QX%dS%c", kTaskChars[5 + k % 31],
                    "ABCD"[k % 4], 1 + k % 7, k % 10, 'A' + k);
      log.line(m.next(rng) + t);
    }
    // Closes the newest first and skips one at random, so some sessions are still open when the
    // next round connects on the same tasks.
    for (int k = n - 1; k >= 0; k -= 1 + rng.below(2)) {
      char t[96];
      std::snprintf(t, sizeof t, "%c %c%dDISCONNECTED fm QX%dS%c", kTaskChars[5 + k % 31],
                    "ABCD"[k % 4], 1 + k % 7, k % 10, 'A' + k);
      log.line(m.next(rng) + t);
    }
    if (rng.chance(50)) log.line(m.next(rng) + " END");
  }
}

void begin_end(Log& log, Random& rng) {
  Month m;
  const char* const kForms[] = {" BEGIN PBBS", " END",        " BEGIN", " BEGI",
                                " EN",         "5BEGIN PBBS", "5END",   " END PBBS"};
  log.line(m.next(rng) + " BEGIN PBBS");
  for (int i = 0; i < 500; ++i) {
    if (rng.chance(30))
      log.line(m.next(rng) + kForms[rng.below(8)]);
    else
      log.line(m.next(rng) + real_line(rng, kTaskChars[5 + rng.below(6)]));
  }
  log.line(m.next(rng) + " END");
}

void backwards(Log& log, Random& rng) {
  Month m;
  for (int i = 0; i < 800; ++i) {
    // Goes back by up to 2999 minutes, a little over two days.
    if (rng.chance(10)) m.minute -= rng.below(3000);
    if (m.minute < 0) m.minute = 0;
    // In 5 % of the lines the clock does not move and the last stamp is repeated.
    std::string l = (rng.chance(5) ? stamp(m.year, m.month, m.minute) : m.next(rng)) +
                    real_line(rng, some_task(rng));
    // Index 6 is the space between date and time.
    if (rng.chance(3)) l[6] = static_cast<char>(rng.chance(50) ? '_' : '\0');  // separator
    log.line(l);
  }
}

void empty_lines(Log& log, Random& rng) {
  Month m;
  for (int i = 0; i < 500; ++i) {
    switch (rng.below(6)) {
      case 0:
        log.line("");
        break;
      case 1:
        // Has no end of its own, so the CR sticks to the front of whatever comes next.
        log.raw("\r");
        break;
      case 2:
        log.line(std::string(static_cast<std::size_t>(1 + rng.below(20)), ' '));
        break;
      default:
        log.line(m.next(rng) + real_line(rng, some_task(rng)));
    }
  }
}

void other_month_first(Log& log, Random& rng) {
  // Day 31 at 23:00 gives "261031 2300", so the first line is of October and the next 350 are of
  // November and December.
  log.line(stamp(26, 10, 30 * 1440 + 1380) + "5  cmd:R 1");
  Month m;
  for (int i = 0; i < 300; ++i)
    log.line(m.next(rng) + real_line(rng, some_task(rng)));
  Month next{26, 12, 0};
  for (int i = 0; i < 50; ++i)
    log.line(next.next(rng) + real_line(rng, some_task(rng)));
}

void bad_months(Log& log, Random& rng) {
  const char* const kMonths[] = {"1X", "X1", "  ", " 1", "1 ",      "-1",
                                 "+1", "00", "13", "99", "\x80\x80"};
  // The first line always has a bad month, whatever the seed.
  log.line(std::string("26") + kMonths[rng.below(11)] + "01 0000" + real_line(rng, '5'));
  Month m;
  for (int i = 0; i < 400; ++i) {
    std::string l = m.next(rng) + real_line(rng, some_task(rng));
    // Each entry is two bytes, so the columns after it stay where they were.
    if (rng.chance(15)) l.replace(2, 2, kMonths[rng.below(11)]);
    if (rng.chance(5)) l.replace(0, 2, kMonths[rng.below(11)]);
    log.line(l);
  }
}

// A bit of everything, ends of every kind.
void mixed(Log& log, Random& rng) {
  Month m;
  for (int i = 0; i < 2000; ++i) {
    std::string l = m.next(rng) + real_line(rng, kTaskChars[rng.below(36)]);
    int r = rng.below(100);
    if (r < 20)
      l = mutate(rng, l);
    else if (r < 23)
      l.clear();
    else if (r < 25)
      m.minute -= rng.below(100);
    if (m.minute < 0) m.minute = 0;
    log.line(l);
  }
  Month next{26, 12, 0};
  for (int i = 0; i < 20; ++i)
    log.line(next.next(rng) + real_line(rng, some_task(rng)));
}

// The names are what --list prints and what main looks up. The two ctrl_z entries are lambdas
// without captures, which convert to the plain function pointer while fixing the extra argument.
struct Form {
  const char* name;
  void (*write)(Log&, Random&);
};

const Form kForms[] = {
    {"mutations", mutations},
    {"every_task", every_task},
    {"short_lines", short_lines},
    {"long_lines", long_lines},
    {"ctrl_z_middle", [](Log& l, Random& r) { ctrl_z(l, r, false); }},
    {"ctrl_z_near_end", [](Log& l, Random& r) { ctrl_z(l, r, true); }},
    {"no_final_end", no_final_end},
    {"callsigns", callsigns},
    {"simultaneous", simultaneous},
    {"begin_end", begin_end},
    {"backwards", backwards},
    {"empty_lines", empty_lines},
    {"other_month_first", other_month_first},
    {"bad_months", bad_months},
    {"mixed", mixed},
};

[[noreturn]] void usage() {
  std::fputs("usage: hostile_log FORM SEED [lf|crlf|mixed] > LOG.BB\n       hostile_log --list\n",
             stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Form& f : kForms)
      std::puts(f.name);
    return 0;
  }
  if (argc < 3 || argc > 4) usage();
  // The line ends come from this argument alone; the form called "mixed" also gets CR LF unless
  // told otherwise.
  Ends ends = Ends::crlf;
  if (argc == 4) {
    std::string e = argv[3];
    if (e == "lf")
      ends = Ends::lf;
    else if (e == "mixed")
      ends = Ends::mixed;
    else if (e != "crlf")
      usage();
  }
  // A seed that does not start with a number is read as 0.
  Random rng(std::strtoull(argv[2], nullptr, 10));
  for (const Form& f : kForms)
    if (std::strcmp(f.name, argv[1]) == 0) {
      Log log(ends, rng);
      f.write(log, rng);
      return 0;
    }
  usage();
}
