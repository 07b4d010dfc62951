#include "driver/trimming_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>

#include "console/draft_file.h"
#include "console/failure.h"
#include "console/text_file.h"

namespace pakstat {
namespace {

// The record's lines: the log's name, the phase, then one line per item,
// numbers before the name (a name may hold blanks). A record of two lines
// was written by an earlier version that knew only the first two phases.
constexpr std::string_view kPhases[] = {"SPLIT", "PLACE", "DONE"};

// The field before the next blank (or the end), taken off `rest`.
std::string field_at(std::string_view& rest) {
  const std::size_t blank = rest.find(' ');
  std::string field(rest.substr(0, blank));
  rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  return field;
}

// A number field as the record writes it; one that is not is noted in `fault`.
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

void write_record(FileSystem& files, const TrimmingRecord& record) {
  std::unique_ptr<DraftFile> file = DraftFile::create(files, kTrimmingRecord);
  file->write_line(record.log_name);
  file->write_line(kPhases[static_cast<int>(record.phase)]);
  if (!record.archive.empty())
    file->write_line("ARCHIVE " + std::to_string(record.archive_before) + " " + record.archive);
  file->write_line("NEWLOG " + std::to_string(record.new_log));
  for (const SourceFile& s : record.sources)
    file->write_line("FROM " + std::to_string(s.copied) + (s.grown ? " 1 " : " 0 ") +
                     std::to_string(s.fingerprint) + " " + s.name);
  file->close();
}

}  // namespace

SourceFile* TrimmingRecord::find(const std::string& name) {
  for (SourceFile& s : sources)
    if (s.name == name) return &s;
  return nullptr;
}

void TrimmingRecord::forget(const std::string& name) {
  std::erase_if(sources, [&name](const SourceFile& s) { return s.name == name; });
}

bool read_record(FileSystem& files, TrimmingRecord& record) {
  int err = 0;
  std::unique_ptr<LineReader> file = LineReader::open(files, kTrimmingRecord, err);
  if (!file) {
    if (err == ENOENT) return false;
    fail_with_errno(err, step_on("Reading", kTrimmingRecord));
  }
  record = TrimmingRecord{};
  record.log_name = file->at_end() ? "" : std::string(file->read_line());
  const std::string phase = file->at_end() ? "" : std::string(file->read_line());
  record.phase = phase == kPhases[0]   ? TrimmingRecord::Phase::splitting
                 : phase == kPhases[1] ? TrimmingRecord::Phase::placing
                                       : TrimmingRecord::Phase::done;
  if (phase != kPhases[0] && phase != kPhases[1] && phase != kPhases[2])
    record.fault = "its phase is none of SPLIT, PLACE and DONE: " + phase;
  record.new_log = -1;  // until a line says it
  std::string& fault = record.fault;
  while (!file->at_end()) {
    std::string line(file->read_line());
    std::string_view rest = line;
    if (rest.starts_with("ARCHIVE ")) {
      rest.remove_prefix(8);
      record.archive_before = number_at<long>(rest, fault);
      record.archive = std::string(rest);
    } else if (rest.starts_with("NEWLOG ")) {
      rest.remove_prefix(7);
      record.new_log = number_at<long>(rest, fault);
    } else if (rest.starts_with("FROM ")) {
      rest.remove_prefix(5);
      const long copied = number_at<long>(rest, fault);
      const bool grown = number_at<long>(rest, fault) != 0;
      const Fingerprint fingerprint = number_at<Fingerprint>(rest, fault);
      record.sources.push_back({std::string(rest), copied, grown, fingerprint});
    } else {
      fault = "a line in it is none of ARCHIVE, NEWLOG and FROM: " + line;
    }
  }
  file->close();
  // Without a length of the new log (or with -1, which stood for none), the
  // record is of the earlier version.
  if (record.new_log == -1) {
    record.earlier_version = true;
    record.new_log = 0;
  }
  return true;
}

void record_then(FileSystem& files, const TrimmingRecord& record,
                 const std::function<void()>& step) {
  write_record(files, record);
  if (step) step();
}

}  // namespace pakstat
