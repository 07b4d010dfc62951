// Writes a realistic month of board log, fast enough for ten million lines:
// the same board model and line forms as make_log.py (connects and
// disconnects in both forms, digipeated connects, link failures, commands,
// forwards, file transfers, a stop and start of the board, skipped lines and
// the odd broken one), with its own random numbers, so the bytes differ.
// --lines is the exact number of lines of the month.
//
//   gen_log [--lines N] [--year YY] [--month MM] [--seed S] [--next-month K]
//           [--users U] [--crlf] [--heavy] > LOG.BB
//
// --heavy: a busy board with short sessions: about 17 % connects, 50 %
// commands and 4 % line errors.
//
// Built by bench/run_bench.sh with a plain g++ line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "random_numbers.h"

namespace {

struct Options {
  long lines = 1000;
  int year = 26;
  int month = 11;
  std::uint64_t seed = 1;
  long next_month = 0;
  int users = 20;
  bool crlf = false;
  bool heavy = false;
};

// The share of each kind of line, as thresholds of one random number, and
// how long a session lasts in minutes.
struct Mix {
  double connect, close, command, transfer, skipped, link_status;
  double shortest, longest;
};
constexpr Mix kUsualMix{0.22, 0.25, 0.80, 0.86, 0.95, 0.999, 2, 45};
constexpr Mix kHeavyMix{0.20, 0.22, 0.77, 0.80, 0.86, 0.955, 0.3, 2.5};

// Made-up calls, so no real station is named.
const char* const kCalls[] = {"QX1AA",   "QX2BB-1", "QY3CC",   "QX4DDD",  "QZ5EE-12",
                              "QX6FF",   "QY7GG-9", "QX8HH",   "QZ9II",   "QX0JJ-3",
                              "QY1KK",   "QX2LLL",  "QZ3MM-5", "QX4NN",   "QY5OO",
                              "QX6PP-7", "QZ7QQ",   "QX8RR",   "QY9SS-2", "QX0TT"};
// Twenty of each, and one each of L and Q, which the board logs and the
// analysis cannot decode.
const char* const kCommands[] = {"SP", "sp", "SB", "sb", "ST", "st", "R", "r", "K", "k",
                                 "S",  "s",  "F",  "f",  "D",  "d",  "U", "u", ":", "Sp"};
const char* const kSkipped[] = {"LINK RESET", "Retry count exceeded", "FRAME REJECT",
                                "CONNECT REQUEST"};
const char* const kMarks[] = {"DB", "db", "UB", "ub", "D ", "U "};
const char* const kProtocols[] = {"XMODEM", "ymodem", "YAPP", "xmodem", "YMODEM", "yapp"};
constexpr char kTaskChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kFirstTask = 5;
constexpr int kLastTask = 19;

class Output {
 public:
  explicit Output(bool crlf) : end_(crlf ? "\r\n" : "\n") { buf_.reserve(kFlushAt + 512); }
  ~Output() { flush(); }
  void line(const char* stamp, const char* text) {
    buf_ += stamp;
    buf_ += text;
    buf_ += end_;
    ++lines_;
    if (buf_.size() >= kFlushAt) flush();
  }
  long lines() const { return lines_; }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size()) {
      std::perror("gen_log");
      std::exit(1);
    }
    buf_.clear();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::string buf_;
  const char* end_;
  long lines_ = 0;
};

struct Session {
  bool open = false;
  int call = 0;
  int port = 0;
  int channel = 0;
  bool number_form = false;
  double ends = 0;          // the minute its session is due to end
  std::uint64_t order = 0;  // when it was opened: the first due one closes first
};

class Board {
 public:
  Board(const Options& o, Random& rng, Output& out)
      : rng_(rng), out_(out), mix_(o.heavy ? kHeavyMix : kUsualMix) {
    for (const char* c : kCalls)
      calls_.push_back(c);
    for (int i = 0; i < o.users - 20; ++i) {
      char c[16];
      std::snprintf(c, sizeof c, "Q%c%dX%02d", "XYZ"[i % 3], i % 10, i % 100);
      calls_.push_back(c);
    }
    calls_.resize(static_cast<std::size_t>(std::max(1, o.users)));
  }

  double now = 0;

  int open_count() const {
    int n = 0;
    for (int t = kFirstTask; t <= kLastTask; ++t)
      n += sessions_[t].open;
    return n;
  }

  // The open session that is due first, or -1.
  int due() const {
    int best = -1;
    for (int t = kFirstTask; t <= kLastTask; ++t) {
      const Session& s = sessions_[t];
      if (s.open && s.ends <= now && (best < 0 || s.order < sessions_[best].order)) best = t;
    }
    return best;
  }

  bool connect(const char* ts) {
    int free[kLastTask + 1];
    int nfree = 0;
    for (int t = kFirstTask; t <= kLastTask; ++t)
      if (!sessions_[t].open) free[nfree++] = t;
    std::vector<int>& idle = idle_;  // kept between calls: no allocation per connect
    idle.clear();
    for (int c = 0; c < static_cast<int>(calls_.size()); ++c)
      if (!busy(c)) idle.push_back(c);
    if (nfree == 0 || idle.empty() || open_count() >= 10) return false;
    int task = free[rng_.below(nfree)];
    Session& s = sessions_[task];
    s.call = idle[static_cast<std::size_t>(rng_.below(static_cast<int>(idle.size())))];
    s.port = rng_.below(4);
    s.channel = 1 + rng_.below(7);
    const char* call = calls_[static_cast<std::size_t>(s.call)].c_str();
    char text[96];
    if (rng_.unit() < 0.5) {
      // port-number form: the port digit stands at column 29
      const char* via = rng_.unit() < 0.2 ? " via QX9DIG-2" : "";
      std::snprintf(text, sizeof text, "%c  %dCONNECTED to %d:%s%s", kTaskChars[task], s.channel,
                    s.port, call, via);
      s.number_form = true;
    } else {
      std::snprintf(text, sizeof text, "%c %c%dCONNECTED to %s", kTaskChars[task], "ABCD"[s.port],
                    s.channel, call);
      s.number_form = false;
    }
    out_.line(ts, text);
    s.open = true;
    s.ends = now + rng_.uniform(mix_.shortest, mix_.longest);
    s.order = ++opened_;
    return true;
  }

  // Closes `task`, or a random open session when task < 0.
  bool close(const char* ts, bool failure, int task = -1) {
    if (task < 0) task = random_open();
    if (task < 0) return false;
    Session& s = sessions_[task];
    s.open = false;
    const char* call = calls_[static_cast<std::size_t>(s.call)].c_str();
    char tc = kTaskChars[task];
    char text[96];
    if (failure && s.number_form)  // port digit at column 34
      std::snprintf(text, sizeof text, "%c  %dLINK FAILURE with %d:%s", tc, s.channel, s.port,
                    call);
    else if (failure)
      std::snprintf(text, sizeof text, "%c %c%dLINK FAILURE with %s", tc, "ABCD"[s.port], s.channel,
                    call);
    else if (s.number_form)
      std::snprintf(text, sizeof text, "%c  %dDISCONNECTED %d:%s", tc, s.channel, s.port, call);
    else
      std::snprintf(text, sizeof text, "%c %c%dDISCONNECTED fm %s", tc, "ABCD"[s.port], s.channel,
                    call);
    out_.line(ts, text);
    return true;
  }

  void command(const char* ts) {
    int task = open_count() > 0 && rng_.unit() < 0.8 ? random_open() : 1 + rng_.below(4);
    int pick = rng_.below(402);
    const char* cmd = pick < 400 ? kCommands[pick % 20] : pick == 400 ? "L" : "Q";
    char text[64];
    std::snprintf(text, sizeof text, "%c  cmd:%s %d", kTaskChars[task], cmd, 1 + rng_.below(998));
    out_.line(ts, text);
  }

  void transfer(const char* ts) {
    int task = random_open();
    if (task < 0) return;
    char text[64];
    std::snprintf(text, sizeof text, "%c%s %s FILE%03d.ZIP", kTaskChars[task],
                  kMarks[rng_.below(6)], kProtocols[rng_.below(6)], rng_.below(1000));
    out_.line(ts, text);
  }

  void close_all() {
    for (Session& s : sessions_)
      s.open = false;
  }

 private:
  bool busy(int call) const {
    for (int t = kFirstTask; t <= kLastTask; ++t)
      if (sessions_[t].open && sessions_[t].call == call) return true;
    return false;
  }
  int random_open() {
    int open[kLastTask + 1];
    int n = 0;
    for (int t = kFirstTask; t <= kLastTask; ++t)
      if (sessions_[t].open) open[n++] = t;
    return n ? open[rng_.below(n)] : -1;
  }

  Random& rng_;
  Output& out_;
  Mix mix_;
  std::vector<std::string> calls_;
  std::vector<int> idle_;
  Session sessions_[kLastTask + 1];
  std::uint64_t opened_ = 0;
};

// Timestamps are 11 characters; the room is for what the compiler cannot
// rule out.
constexpr std::size_t kStampRoom = 40;

void stamp(char* out, int year, int month, int minute_of_month) {
  int day = minute_of_month / 1440;
  int hour = minute_of_month % 1440 / 60;
  int minute = minute_of_month % 60;
  std::snprintf(out, kStampRoom, "%02d%02d%02d %02d%02d", year, month, day, hour, minute);
}

[[noreturn]] void usage() {
  std::fputs(
      "usage: gen_log [--lines N] [--year YY] [--month MM] [--seed S] [--next-month K]\n"
      "               [--users U] [--crlf] [--heavy] > LOG.BB\n",
      stderr);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--crlf" || a == "--heavy") {
      (a == "--crlf" ? o.crlf : o.heavy) = true;
      continue;
    }
    if (i + 1 >= argc) usage();
    long v = std::strtol(argv[++i], nullptr, 10);
    if (a == "--lines")
      o.lines = v;
    else if (a == "--year")
      o.year = static_cast<int>(v);
    else if (a == "--month")
      o.month = static_cast<int>(v);
    else if (a == "--seed")
      o.seed = static_cast<std::uint64_t>(v);
    else if (a == "--next-month")
      o.next_month = v;
    else if (a == "--users")
      o.users = static_cast<int>(v);
    else
      usage();
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  Random rng(o.seed);
  Output out(o.crlf);
  Board board(o, rng, out);
  const Mix mix = o.heavy ? kHeavyMix : kUsualMix;
  const int days = 30;
  const double minutes = days * 1440.0;
  const double step = std::max(minutes / static_cast<double>(std::max(o.lines, 1L)), 1e-9);
  double t = 1440.0;  // day 1, 00:00
  bool stopped = false;
  char ts[kStampRoom];
  char text[96];
  // Exactly --lines lines of the month: an iteration that finds no open
  // session for a transfer writes nothing.
  for (long i = 0; out.lines() < o.lines; ++i) {
    t += step * rng.uniform(0.5, 1.5);
    int m = std::min(static_cast<int>(t), (days + 1) * 1440 - 1);
    stamp(ts, o.year, o.month, m);
    board.now = t;
    double r = rng.unit();
    int due = board.due();
    if (due >= 0 && !stopped) {
      board.close(ts, rng.unit() < 0.08, due);
    } else if (stopped) {
      out.line(ts, " BEGIN PBBS");
      stopped = false;
    } else if (r < mix.connect) {
      if (!board.connect(ts)) board.command(ts);
    } else if (r < mix.close) {
      if (!board.close(ts, rng.unit() < 0.1)) board.command(ts);
    } else if (r < mix.command) {
      board.command(ts);
    } else if (r < mix.transfer) {
      board.transfer(ts);
    } else if (r < mix.skipped) {
      std::snprintf(text, sizeof text, "%c %c%d%s", kTaskChars[kFirstTask + rng.below(15)],
                    "ABCD"[rng.below(4)], 1 + rng.below(7), kSkipped[rng.below(4)]);
      out.line(ts, text);
    } else if (r < mix.link_status) {
      std::snprintf(text, sizeof text, "%cL link status", kTaskChars[1 + rng.below(19)]);
      out.line(ts, text);
    } else if (r < mix.link_status + 0.0005 && i > 10) {
      out.line(ts, " END");
      board.close_all();
      stopped = true;
    } else {
      switch (rng.below(4)) {
        case 0:
          std::snprintf(text, sizeof text, "%c  garbled line", kTaskChars[1 + rng.below(19)]);
          out.line(ts, text);
          break;
        case 1: {  // a line out of order
          char early[kStampRoom];
          stamp(early, o.year, o.month, std::max(m - 90, 1440));
          out.line(early, "1  cmd:R 1");
          break;
        }
        case 2:  // a disconnect of a task nobody holds
          out.line(ts, "Z  1DISCONNECTED 1:NOBODY");
          break;
        default:  // a callsign too long to be one
          out.line(ts, "Y B2CONNECTED to TOOLONGCALL1");
      }
    }
  }
  int ny = o.month < 12 ? o.year : (o.year + 1) % 100;
  int nm = o.month < 12 ? o.month + 1 : 1;
  for (long i = 0; i < o.next_month; ++i) {
    std::snprintf(ts, sizeof ts, "%02d%02d01 00%02ld", ny, nm, i % 60);
    std::snprintf(text, sizeof text, "1  cmd:R %ld", i);
    out.line(ts, text);
  }
  return 0;
}
