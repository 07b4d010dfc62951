/*
 * Makes and recognises the file names that must stay apart from the board's log. An archive's name
 * is cut from the log's first line, then lengthened until it meets none of the protected names.
 * The recognisers accept the shapes such names take, and the check of an operator's log name
 * refuses archives through one of them.
 */
#include "driver/board_names.h"

#include <algorithm>
#include <cctype>

#include "console/file_system.h"
#include "driver/settings.h"

namespace pakstat {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    // isdigit is undefined for a negative value, which a plain char can hold.
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

}  // namespace

std::string archive_name(std::string_view first_line, const std::string& log_name) {
  // An empty line starts at 0, since substr(1) on it would throw; "XJAN5" gives "JAN".
  std::size_t from = std::min<std::size_t>(1, first_line.size());
  return name_of_its_own("LOG." + safe_name_part(first_line.substr(from, 3)), log_name);
}

// Ends because each pass lengthens the name and only three are barred: LOG.BAK becomes LOG.BAK_.
std::string name_of_its_own(std::string name, const std::string& log_name) {
  // A name taken from a log line must not be a file the run needs.
  while (name == kBackupName || name == log_name || name == kSettingsFileName)
    name += '_';
  return name;
}

bool is_archive_name(std::string_view name) {
  if (!name.starts_with("LOG.") || name.size() < 7) return false;
  std::string_view rest = name.substr(7);
  // LOG.JAN_.2 leaves "_.2", then ".2", which passes; "LOG.JAN." fails for want of a digit.
  while (rest.starts_with('_'))
    rest.remove_prefix(1);
  return rest.empty() || (rest[0] == '.' && all_digits(rest.substr(1)));
}

bool is_board_log_aside(std::string_view name) {
  if (!name.starts_with(kBoardLogAside)) return false;
  std::string_view number = name.substr(std::string_view(kBoardLogAside).size());
  // The first one has no number and the next is 2, so endings such as 1 and 02 are refused.
  return number.empty() || (all_digits(number) && number[0] != '0' && number != "1");
}

std::string bad_log_name(std::string_view name) {
  if (name.empty()) return "NO LOG FILE NAME IS GIVEN.";
  if (name.find('\0') != std::string_view::npos) return "A LOG FILE NAME HOLDS NO NUL.";
  if (name.find('/') != std::string_view::npos)
    return "THE LOG IS IN THIS DIRECTORY: ITS NAME HOLDS NO '/'.";
  // Copied after the checks above, so a message that shows the name holds no NUL and no '/'.
  const std::string shown(name);
  if (name == "." || name == "..") return shown + " IS A DIRECTORY, NOT A LOG FILE.";
  // Reports, pages, data, the lock, the record and the work files all begin
  // with "PAKSTAT."; a "$" marks a draft.
  if (name == kBackupName || name.starts_with("PAKSTAT.") || is_archive_name(name) ||
      name.find('$') != std::string_view::npos)
    return shown + " IS A FILE OF PAKSTAT'S OWN, NOT THE BOARD'S LOG.";
  return {};
}

}  // namespace pakstat
