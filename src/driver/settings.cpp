/*
 * Gets the settings of a run from the settings file or, where there is none, from a dialog on the
 * screen, and opens the log they name. obtain_settings leads: it reads the file, shows the
 * settings with the run's options laid over them, and loops through the dialog until the log opens
 * and the operator asks for no change. The dialog writes its answers to the file before it
 * returns, so the file holds what was typed and not what the options changed. Reading and writing
 * share one layout of four items in a fixed order, and text is quoted only where it would not read
 * back otherwise.
 */
#include "driver/settings.h"

#include <cctype>
#include <cstdlib>

#include "console/failure.h"
#include "driver/board_names.h"
#include "driver/options.h"

namespace pakstat {
namespace {

// Items are read across lines by the answer rules: a comma ends an item and
// the rest of its line holds the next one.
class ItemReader {
 public:
  explicit ItemReader(LineReader& reader) : reader_(reader) {}
  std::string next() {
    // A new line is read only when the last item did not end at a comma. "A,B" followed by "C"
    // gives A, B and C in three calls but reads two lines.
    if (!pending_) {
      if (reader_.at_end()) throw RunFailure(kInputPastEnd);
      line_ = std::string(reader_.read_line());
      rest_ = line_;
    }
    Item item = take_item(rest_);
    pending_ = item.comma;
    return item.text;
  }

 private:
  LineReader& reader_;
  std::string line_;
  // A view into line_, so line_ may be replaced only together with it, as next() does.
  std::string_view rest_;
  bool pending_ = false;
};

const std::string kAnswerAnew = std::string("Delete ") + kSettingsFileName +
                                " and run pakstat again to answer its questions anew.";

bool starts_with_yes(std::string_view answer) {
  return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
}

// A scheduled run meets the dialog with no one to answer it.
const char* const kAskedOnATerminal =
    "Settings are asked for on a terminal: run pakstat by hand in this directory.";

// `unanswered`: the row under "Input past end of file" when no one answers.
std::string ask_or_fail(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                        const std::string& unanswered) {
  // No answer at all ends the run, while an empty answer is returned for the caller to judge.
  std::optional<std::string> answer = ask_line(screen, keyboard, prompt);
  if (!answer) throw RunFailure(kInputPastEnd, unanswered);
  return *answer;
}

// Blanks rows 4 to 23.
void blank_middle_rows(Screen& screen) {
  move_cursor(screen, 4, 1);
  const std::string blanks(79, ' ');
  for (int i = 0; i < 20; ++i)
    put_text(screen, blanks, Sep::newline);
}

// Fills s answer by answer and returns only once all four are accepted and written. A failure on
// the way leaves s partly changed and the settings file untouched.
void run_dialog(Screen& screen, Keyboard& keyboard, FileSystem& files, Settings& s,
                const std::string& unanswered = kAskedOnATerminal) {
  for (;;) {
    set_colour(screen, 13, 0);
    end_line(screen);
    tab_to(screen, 27);
    s.callsign = ask_or_fail(screen, keyboard, "Callsign of BBS", unanswered);

    for (;;) {
      end_line(screen);
      tab_to(screen, 2);
      s.log_file_name =
          ask_or_fail(screen, keyboard, "Name of BBS log file (default is LOG.BB)", unanswered);
      if (s.log_file_name.empty()) {
        s.log_file_name = kDefaultLogName;
        // Shows the default where the answer would have been typed, one row up because the cursor
        // has moved on by then. The prompt's 40 characters fill columns 2 to 41, so column 44 lies
        // just past it.
        move_cursor(screen, cursor_row(screen) - 1, 44);
        put_text(screen, kDefaultLogName, Sep::newline);
      }
      const std::string bad = bad_log_name(s.log_file_name);
      if (bad.empty()) break;
      tab_to(screen, 2);
      put_text(screen, bad, Sep::newline);
    }

    end_line(screen);
    put_text(screen, "Remove beginning months data from ", Sep::stay);
    put_text(screen, s.log_file_name, Sep::stay);
    // Anything but a yes, an empty answer included, keeps the log whole; only the printer question
    // below insists on Y or N.
    s.remove_flag = starts_with_yes(ask_or_fail(screen, keyboard, " file", unanswered)) ? -1 : 0;

    end_line(screen);
    std::string answer = ask_or_fail(screen, keyboard, "Suppress Printer Output", unanswered);
    char first = answer.empty() ? '\0' : answer[0];
    if (first == 'Y' || first == 'y') {
      s.printer_suppressed = 1;
    } else if (first == 'N' || first == 'n') {
      s.printer_suppressed = 0;
    } else {
      clear_screen(screen);
      put_text(screen, "WHAT?", Sep::newline);
      // Starts again from the callsign, as nothing has been written yet.
      continue;
    }

    write_settings_file(files, s);
    blank_middle_rows(screen);
    move_cursor(screen, 8, 1);
    return;
  }
}

void show_review(Screen& screen, const Settings& s) {
  set_colour(screen, 11, 0);
  tab_to(screen, 27);
  put_text(screen, "BBS Station call:  ", Sep::stay);
  put_text(screen, s.callsign, Sep::newline);
  end_line(screen);

  tab_to(screen, 27);
  put_text(screen, "Log File Name:     ", Sep::stay);
  put_text(screen, s.log_file_name, Sep::newline);
  end_line(screen);

  tab_to(screen, 21);
  put_text(screen, "Beginning Months Data Will ", Sep::stay);
  // The line says what the run will do: any non-zero flag removes.
  if (!s.removing()) put_text(screen, "Not ", Sep::stay);
  put_text(screen, "Be Removed", Sep::newline);
  end_line(screen);

  tab_to(screen, 26);
  put_text(screen, "PRINTER OUTPUT ", Sep::stay);
  if (!s.printing_suppressed()) put_text(screen, "NOT ", Sep::stay);
  put_text(screen, "SUPPRESSED ", Sep::newline);
}

void show_log_not_found(Screen& screen) {
  set_colour(screen, 20, 0);
  move_cursor(screen, 15, 25);
  end_line(screen);
  tab_to(screen, 24);
  put_text(screen, "LOG FILE NOT FOUND.  START AGAIN.", Sep::newline);
  set_colour(screen, 7, 0);
}

}  // namespace

// Takes the number at the start of the text and ignores what follows: " -1 x" gives -1, ".5" gives
// 0.5, and "1E3" gives 1 because no exponent is collected. Text without a digit, such as "" or
// "-", gives 0, which as a flag means off.
float parse_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  return std::strtof(number.c_str(), nullptr);
}

bool read_settings_file(FileSystem& files, Settings& settings) {
  int err = 0;
  try {
    std::unique_ptr<LineReader> reader = LineReader::open(files, kSettingsFileName, err);
    if (!reader) return false;
    ItemReader items(*reader);
    // The order of these four calls is the layout of the file, and write_settings_file must keep
    // to the same one.
    settings.callsign = items.next();
    settings.log_file_name = items.next();
    settings.remove_flag = parse_number(items.next());
    settings.printer_suppressed = parse_number(items.next());
    reader->close();
  } catch (const RunFailure& failure) {
    // A file cut short or unreadable is no reason to type a file by hand.
    throw RunFailure(failure.what(), kAnswerAnew, step_on("Reading", kSettingsFileName));
  }
  // The dialog checks the name before writing it, but the file may have been edited since.
  const std::string bad = bad_log_name(settings.log_file_name);
  if (!bad.empty()) throw RunFailure(bad, kAnswerAnew, step_on("Reading", kSettingsFileName));
  return true;
}

// Tries the plain text, then the quoted one, and keeps the first that take_item reads back
// unchanged. A,B written plainly would come back as A, so the quoted form is tried.
std::string settings_text(const std::string& text) {
  auto reads_back_as = [&](const std::string& written) {
    std::string_view rest = written;
    Item item = take_item(rest);
    return !item.extra && item.text == text;
  };
  if (reads_back_as(text)) return text;
  std::string quoted = "\"" + text + "\"";
  if (reads_back_as(quoted)) return quoted;
  return text;  // a text no form of the file can hold; left as typed
}

// Gives an empty name both when there is no settings file and when it cannot be used, so a caller
// cannot tell the two apart.
std::string settings_log(FileSystem& files) {
  Settings settings;
  try {
    if (read_settings_file(files, settings)) return settings.log_file_name;
  } catch (const RunFailure&) {
    // Shown when the settings are taken for the run.
  }
  return {};
}

void write_settings_file(FileSystem& files, const Settings& s) {
  // Written as a draft: a full disk leaves the old file, never an empty one.
  std::unique_ptr<TextFile> file = TextFile::create_draft(files, kSettingsFileName);
  put_text(*file, settings_text(s.callsign), Sep::newline);
  put_text(*file, settings_text(s.log_file_name), Sep::newline);
  put_number(*file, s.remove_flag, Sep::newline);
  put_number(*file, s.printer_suppressed, Sep::newline);
  file->close();
}

// Returns with the log open and the options merged into the settings.
AcceptedSettings obtain_settings(Screen& screen, Keyboard& keyboard, FileSystem& files,
                                 const RunOptions& options) {
  AcceptedSettings result;
  Settings& s = result.settings;
  if (!read_settings_file(files, s)) {
    set_colour(screen, 15, 0);
    centre_line(screen, "Initialization file not found.");
    end_line(screen);
    run_dialog(screen, keyboard, files, s);
  }
  for (;;) {
    // A fresh copy on each pass keeps the options out of s, which the dialog may still change and
    // write.
    const Settings used = settings_for_run(s, options);
    show_review(screen, used);
    int err = 0;
    result.log = LineReader::open(files, used.log_file_name, err);
    // A log named on the command line is not mended by new answers to the dialog, so its failure
    // ends the run.
    if (!result.log && options.log) throw RunFailure(errno_message(err), "--log " + *options.log);
    if (!result.log) {
      show_log_not_found(screen);
      // Without a keyboard the settings are not what is wrong.
      run_dialog(
          screen, keyboard, files, s,
          s.log_file_name + ", named in " + kSettingsFileName + ", is not in this directory.");
      continue;
    }
    move_cursor(screen, 16, 23);
    set_colour(screen, 10, 0);
    // At the end of input nobody is there to ask for a change.
    std::string answer =
        ask_line(screen, keyboard, "DO YOU WISH TO CHANGE THE ABOVE").value_or(std::string());
    move_cursor(screen, 16, 23);
    // The 35 blanks cover the question's 31 characters and the start of the answer.
    put_text(screen, std::string(35, ' '), Sep::newline);
    if (!starts_with_yes(answer)) {
      s = used;
      return result;
    }
    // The new answers may name another log, so this one is let go and the next pass opens
    // whichever is named.
    result.log.reset();
    blank_middle_rows(screen);
    move_cursor(screen, 6, 1);
    run_dialog(screen, keyboard, files, s);
  }
}

}  // namespace pakstat
