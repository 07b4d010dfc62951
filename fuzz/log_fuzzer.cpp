// Arbitrary bytes as a board's log, through a whole run: reading, the line
// errors, the report on the printer and in its file, and trimming.
//
// The first byte chooses the run:
//   bit 0     printing enabled (else suppressed)
//   bit 1     remove the month from the log
//   bits 2-4  largest read or write of the file layer, so lines cross reads
//   bit 5     an old LOG.BAK is there already
//   bit 6     a second run follows on what the first left
//   bit 7     the log is the bytes over and over, so that its lines cross
//             the reader's buffer (with reads of 4095 bytes or more: a run
//             over such a log a few bytes at a time takes seconds)
// Beyond the sanitizers, each run must hold to what the operator relies on: it
// ends, writes its report, closes every file, leaves no file of its own
// behind, and loses no line of the log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dispatch.h"
#include "console/clock.h"
#include "console/file_system.h"
#include "console/keyboard.h"
#include "console/line_sink.h"
#include "console/screen.h"
#include "driver/month_test.h"
#include "driver/platform.h"
#include "driver/run.h"
#include "driver/trimming.h"
#include "memory_file_system.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace pakstat {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kChunks[8] = {0, 1, 2, 3, 7, 64, 4095, 65536};
// Enough for the first block to start the reading threads, and for several
// blocks after it.
constexpr std::size_t kLongLogBytes = 400 * 1024;
const char* const kSettingsName = "PAKSTAT.DAT";
const char* const kLogName = "LOG.BB";
// The whole log of the last trimming, its following month included.
const char* const kOldBackup =
    "261001 1000A A1CONNECTED to QX1AA\r\n261101 0000A A1DISCONNECTED fm QX1AA\r\n";

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "\n*** %s %s\n", what, detail.c_str());
  std::abort();
}

void expect(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) broken(what, detail);
}

// The lines a reader of the log sees: ended by LF with an optional CR before
// it, the last one possibly without a line end, and a Ctrl-Z ends the file.
std::vector<std::string_view> log_lines(std::string_view log) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < log.size() && log[at] != kCtrlZ) {
    std::size_t lf = log.find('\n', at);
    std::size_t stop = lf == std::string_view::npos ? log.size() : lf;
    std::size_t z = log.substr(at, stop - at).find(kCtrlZ);
    if (z != std::string_view::npos) {
      lines.push_back(log.substr(at, z));
      break;
    }
    std::size_t len = stop - at;
    if (lf != std::string_view::npos && len > 0 && log[stop - 1] == '\r') --len;
    lines.push_back(log.substr(at, len));
    at = stop + 1;
  }
  return lines;
}

// The name a file gets from characters 2-4 of the first line.
std::string named_after(const char* prefix, std::string_view first_line) {
  return name_of_its_own(prefix + safe_name_part(first_line.substr(first_line.empty() ? 0 : 1, 3)),
                         kLogName);
}

// The lines between one Ctrl-Z and the next (or the end), as a reader sees them.
std::vector<std::string_view> lines_of_part(std::string_view part) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < part.size()) {
    std::size_t lf = part.find('\n', at);
    if (lf == std::string_view::npos) {
      lines.push_back(part.substr(at));
      return lines;
    }
    std::size_t len = lf - at;
    if (len > 0 && part[lf - 1] == '\r') --len;
    lines.push_back(part.substr(at, len));
    at = lf + 1;
  }
  return lines;
}

// What trimming must leave: the month's lines in the archive, the rest in the
// new log, and the lines after a Ctrl-Z (never analysed) there too, but for
// empty ones before the first line that goes there.
struct Split {
  std::string archive;
  std::string new_log;
};
Split expected_split(std::string_view log, const std::vector<std::string_view>& month_lines) {
  Split split;
  float first_month = field_value(month_lines.front(), 3, 4);
  bool to_archive = true;
  std::size_t z = log.find(kCtrlZ);
  std::vector<std::string_view> lines = lines_of_part(log.substr(0, z));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (to_archive && i > 0 && is_following_month(first_month, field_value(lines[i], 3, 4)))
      to_archive = false;
    (to_archive ? split.archive : split.new_log).append(lines[i]).append("\r\n");
  }
  while (z != std::string_view::npos) {
    std::size_t next = log.find(kCtrlZ, z + 1);
    std::string_view part = log.substr(z + 1, next == std::string_view::npos ? next : next - z - 1);
    for (std::string_view line : lines_of_part(part)) {
      if (to_archive && line.empty()) continue;
      to_archive = false;
      split.new_log.append(line).append("\r\n");
    }
    z = next;
  }
  return split;
}

std::optional<std::string> copy_of(const std::string* bytes) {
  return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

bool screen_shows(const Screen& screen, std::string_view text) {
  for (int r = 1; r <= Screen::kRows; ++r)
    if (screen.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// The month's lines are in the archive, the rest in the new log; LOG.BAK is
// the whole old log.
// An archive of the same name and the same month and year is added to.
void check_trimmed(const MemoryFileSystem& files, std::string_view log,
                   const std::vector<std::string_view>& lines,
                   const std::map<std::string, std::string>& before) {
  const std::string archive = named_after("LOG.", lines.front());
  expect(copy_of(files.find("LOG.BAK")) == log, "LOG.BAK is not the whole old log");
  const Split split = expected_split(log, lines);
  std::string earlier;
  auto old = before.find(archive);
  if (old != before.end() &&
      old->second.substr(0, old->second.find_first_of("\r\n")).substr(0, 4) ==
          lines.front().substr(0, 4))
    earlier = old->second;
  expect(copy_of(files.find(archive)).value_or("") == earlier + split.archive,
         "the archive does not hold the month's lines", archive);
  const std::optional<std::string> new_log = copy_of(files.find(kLogName));
  expect(split.new_log.empty() ? !new_log : new_log == split.new_log,
         "the new log does not hold the lines after the month");
}

// One run on the board as it stands, judged against the board before it.
// `names`: the files a board may hold afterwards; the run adds its own.
void run_once(MemoryFileSystem& files, bool printing, bool removing, std::set<std::string>& names) {
  const std::optional<std::string> log = copy_of(files.find(kLogName));
  const std::optional<std::string> backup = copy_of(files.find("LOG.BAK"));
  std::map<std::string, std::string> before;
  for (const std::string& name : files.names())
    before[name] = *files.find(name);

  Screen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock(1000);
  StringOutput printer;
  // As on a machine of four cores, whatever this one has.
  Platform platform{screen, keyboard, files, clock, printer};
  const int status = run_program(platform);

  expect(files.open_count() == 0, "a file was left open");
  for (const std::string& name : files.names_used())
    expect(name.find('\0') == std::string::npos, "a file name holds a NUL byte");
  const std::vector<std::string_view> lines =
      log ? log_lines(*log) : std::vector<std::string_view>{};
  if (lines.empty()) {
    expect(status == 1, "a board without a log line did not end the run with status 1");
    expect(screen_shows(screen, "Input past end of file"), "no message for a missing line");
    return;
  }
  expect(status == 0, "the run failed");
  expect(screen_shows(screen, "ELAPSED TIME"), "the run did not show its end");
  expect(printing == !printer.bytes().empty(), "printer output does not match the setting");
  expect(printing == printer.closed(), "the print job was not finished");

  const std::string report_name = named_after("PAKSTAT.", lines.front());
  const std::string* report = files.find(report_name);
  expect(report && report->find("Log File Analysis for QX0BBS") != std::string::npos,
         "the report file was not written", report_name);
  names.insert(report_name);

  if (removing) {
    check_trimmed(files, *log, lines, before);
    names.insert(named_after("LOG.", lines.front()));
  } else {
    expect(copy_of(files.find(kLogName)) == log, "the log changed without trimming");
    expect(copy_of(files.find("LOG.BAK")) == backup, "LOG.BAK changed without trimming");
  }
  for (const std::string& name : files.names()) {
    // An archive or report of another month is moved aside under its name and a
    // number, as it was.
    const std::size_t dot = name.find_last_of('.');
    auto moved = dot == std::string::npos ? before.end() : before.find(name.substr(0, dot));
    if (names.count(name) == 0 && moved != before.end() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
      expect(*files.find(name) == moved->second, "a file moved aside changed", name);
      names.insert(name);
    }
    expect(names.count(name) == 1, "the run left a file of its own", name);
  }
}

void fuzz_board(std::uint8_t options, std::string_view log) {
  const bool printing = options & 1;
  const bool removing = options & 2;
  const bool long_log = options & 128;
  MemoryFileSystem files(kChunks[((options >> 2) & 7) | (long_log ? 6 : 0)]);
  files.put(kSettingsName, std::string("QX0BBS\r\nLOG.BB\r\n") + (removing ? "-1 " : " 0 ") +
                               "\r\n" + (printing ? " 0 " : " 1 ") + "\r\n");
  std::string bytes(log);
  if (long_log)
    while (!log.empty() && bytes.size() < kLongLogBytes)
      bytes += log;
  files.put(kLogName, bytes);
  if (options & 32) files.put("LOG.BAK", kOldBackup);
  // The lock stays, and the marker of a trimming that ended.
  std::set<std::string> names{kSettingsName, kLogName, "LOG.BAK", "PAKSTAT.LOCK", "PAKSTAT.TRIM"};

  run_once(files, printing, removing, names);
  // A report named like the settings file replaces them, as any output file
  // replaces one of its name: the next run has other settings.
  const std::string* settings = files.find(kSettingsName);
  if ((options & 64) && settings && settings->starts_with("QX0BBS\r\n"))
    run_once(files, printing, removing, names);
}

}  // namespace
}  // namespace pakstat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  pakstat::fuzz_board(data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
