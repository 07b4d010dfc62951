#include "driver/trimming_ledger.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>

#include "console/failure.h"
#include "console/file_written_aside.h"
#include "console/text_file.h"

namespace pakstat {
namespace {

// The marker's lines: the log's name, the phase, then one line per item,
// numbers before the name (a name may hold blanks). A marker of two lines
// was written by an earlier version that knew only the first two phases.
constexpr std::string_view kPhases[] = {"SPLIT", "PLACE", "DONE"};

// The field before the next blank (or the end), taken off `rest`.
std::string field_at(std::string_view& rest) {
  const std::size_t blank = rest.find(' ');
  std::string field(rest.substr(0, blank));
  rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  return field;
}

// A number field as the marker writes it; one that is not is noted in `fault`.
template <typename Number>
Number number_at(std::string_view& rest, std::string& fault) {
  const std::string field = field_at(rest);
  char* end = nullptr;
  errno = 0;
  const Number n = std::is_signed_v<Number>
                       ? static_cast<Number>(std::strtol(field.c_str(), &end, 10))
                       : static_cast<Number>(std::strtoull(field.c_str(), &end, 10));
  if (field.empty() || *end != '\0' || errno != 0 || field[0] == '+' || field[0] == ' ' ||
      (!std::is_signed_v<Number> && field[0] == '-'))
    fault = "a number in it is not one: \"" + field + "\"";
  return n;
}

}  // namespace

LedgerSource* TrimmingLedger::find(const std::string& name) {
  for (LedgerSource& s : sources)
    if (s.name == name) return &s;
  return nullptr;
}

void TrimmingLedger::forget(const std::string& name) {
  std::erase_if(sources, [&name](const LedgerSource& s) { return s.name == name; });
}

bool read_ledger(FileSystem& files, TrimmingLedger& ledger) {
  int err = 0;
  std::unique_ptr<LineReader> marker = LineReader::open(files, kTrimmingMarker, err);
  if (!marker) {
    if (err == ENOENT) return false;
    fail_with_errno(err, step_on("Reading", kTrimmingMarker));
  }
  ledger = TrimmingLedger{};
  ledger.log_name = marker->at_end() ? "" : std::string(marker->read_line());
  const std::string phase = marker->at_end() ? "" : std::string(marker->read_line());
  ledger.phase = phase == kPhases[0]   ? TrimmingLedger::Phase::splitting
                 : phase == kPhases[1] ? TrimmingLedger::Phase::placing
                                       : TrimmingLedger::Phase::done;
  if (phase != kPhases[0] && phase != kPhases[1] && phase != kPhases[2])
    ledger.fault = "its phase is none of SPLIT, PLACE and DONE: " + phase;
  ledger.new_log = -1;  // not said: the new log as it stands
  std::string& fault = ledger.fault;
  while (!marker->at_end()) {
    std::string line(marker->read_line());
    std::string_view rest = line;
    if (rest.starts_with("ARCHIVE ")) {
      rest.remove_prefix(8);
      ledger.archive_before = number_at<long>(rest, fault);
      ledger.archive = std::string(rest);
    } else if (rest.starts_with("NEWLOG ")) {
      rest.remove_prefix(7);
      ledger.new_log = number_at<long>(rest, fault);
    } else if (rest.starts_with("FROM ")) {
      rest.remove_prefix(5);
      const long copied = number_at<long>(rest, fault);
      const bool grown = number_at<long>(rest, fault) != 0;
      const std::uint64_t mark = number_at<std::uint64_t>(rest, fault);
      ledger.sources.push_back({std::string(rest), copied, grown, mark});
    } else {
      fault = "a line in it is none of ARCHIVE, NEWLOG and FROM: " + line;
    }
  }
  marker->close();
  return true;
}

void write_ledger(FileSystem& files, const TrimmingLedger& ledger) {
  std::unique_ptr<FileWrittenAside> marker = FileWrittenAside::create(files, kTrimmingMarker);
  marker->write_line(ledger.log_name);
  marker->write_line(kPhases[static_cast<int>(ledger.phase)]);
  if (!ledger.archive.empty())
    marker->write_line("ARCHIVE " + std::to_string(ledger.archive_before) + " " + ledger.archive);
  marker->write_line("NEWLOG " + std::to_string(ledger.new_log));
  for (const LedgerSource& s : ledger.sources)
    marker->write_line("FROM " + std::to_string(s.copied) + (s.grown ? " 1 " : " 0 ") +
                       std::to_string(s.mark) + " " + s.name);
  marker->close();
}

}  // namespace pakstat
