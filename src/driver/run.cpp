#include "driver/run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "console/failure.h"
#include "console/interrupt_notice.h"
#include "console/progress_counter.h"
#include "driver/board_lock.h"
#include "driver/settings.h"
#include "driver/trimming.h"
#include "report/report.h"
#include "web/month_exports.h"

namespace pakstat {
namespace {

const char* const kPrintingOn =
    "Printing is on in PAKSTAT.DAT: set a default printer, or run with --no-print.";

class Run {
 public:
  Run(Platform& p, const RunOptions& options)
      : p_(p), options_(options), screen_(p.screen), state_(std::make_unique<AnalysisState>()) {}

  void go() {
    start_up();
    open_export_directory();
    lock_ = std::make_unique<BoardLock>(p_.files);
    // The month of a trimming cut short was analysed before the cut; trimming
    // the next one now would archive a month still under way.
    note_run_step(RunStep::trimming);
    const bool finished = finish_interrupted_trimming(screen_, p_.files);
    note_run_step(finished ? RunStep::trimmed : RunStep::unchanged);
    if (finished) {
      set_colour(screen_, 7, 0);
      return;
    }
    AcceptedSettings accepted = obtain_settings(screen_, p_.keyboard, p_.files, options_);
    settings_ = accepted.settings;
    log_ = std::move(accepted.log);
    if (!settings_.printing_suppressed()) open_printer();
    open_month();
    // Named from the first line, but never as one of the board's own files.
    const std::string report_name =
        name_of_its_own(report_file_name(run_.first_timestamp), settings_.log_file_name);
    if (printer_) p_.printer_port.set_title(report_name);
    read_month();
    const MonthInput input{settings_.callsign, run_.first_timestamp, run_.last_timestamp,
                           run_.year_text,     run_.lines_read,      run_.dates,
                           report_name};
    const Month month = build_month(input, *state_, line_errors_);
    try {
      report_ = run_monthly_report(screen_, printer_.get(), p_.files, month);
    } catch (RunFailure& failure) {
      if (failure.what() == std::string_view(kDeviceFault)) failure.add_hint(kPrintingOn);
      throw;
    }
    write_month_exports(
        screen_, p_.files,
        {options_.html, options_.json, export_directory_.get(), options_.html_dir.value_or("")},
        month, {settings_.log_file_name, settings_.remove_flag, settings_.printer_suppressed},
        p_.clock.now());
    if (settings_.removing()) {
      // What followed a Ctrl-Z goes to the new log.
      const bool whole_log = !next_month_found_ && !log_->resume_after_ctrl_z();
      close_files();
      if (whole_log) say_whole_log_goes_to_archive();
      note_run_step(RunStep::trimming);
      trim_log(screen_, p_.files, settings_.log_file_name);
      note_run_step(RunStep::trimmed);
    }
    end_of_run();
  }

 private:
  void start_up() {
    clear_screen(screen_);
    clear_screen(screen_);
    set_colour(screen_, 14, 0);
    centre_line(screen_, "LOG FILE ANALYZER");
    end_line(screen_);
    centre_line(screen_, "VERSION 1.3 FOR QX0QX PBBS V2.8");
    end_line(screen_);
  }

  // The pages' own directory, made and tried before anything of the board is
  // touched, so that a wrong name costs nothing.
  void open_export_directory() {
    if (!options_.html_dir) return;
    const std::string& name = *options_.html_dir;
    int err = 0;
    export_directory_ = p_.files.open_directory(name, err);
    if (!export_directory_) fail_with_errno(-err, step_on("Writing", name));
    check_export_directory(*export_directory_, name);
  }

  // A spooler that cannot take the job ends the run before the log is read,
  // as a printer off line would at its first line.
  void open_printer() {
    try {
      p_.printer_port.check_ready();
    } catch (RunFailure& failure) {
      failure.add_hint(kPrintingOn);
      throw;
    }
    printer_ = std::make_unique<Printer>(p_.printer_port);
  }

  void open_month() {
    if (log_->at_end())
      throw RunFailure(kInputPastEnd,
                       settings_.log_file_name + " is empty: there is nothing to analyse.",
                       step_on("Reading", settings_.log_file_name));
    start_month(run_, log_->read_line());
    close_files();
    run_.start_clock = p_.clock.seconds();
    int err = 0;
    log_ = LineReader::open(p_.files, settings_.log_file_name, err);
    if (!log_) fail_with_errno(err, step_on("Reading", settings_.log_file_name));

    int row = 0, column = 0;
    if (settings_.printing_suppressed()) {
      clear_screen(screen_);
      row = cursor_row(screen_);
      column = cursor_column(screen_);
    }
    move_cursor(screen_, 25, 30);
    put_text(screen_, "Reading line #", Sep::stay);
    if (settings_.printing_suppressed()) move_cursor(screen_, row, column);

    Sink& errors = printer_ ? static_cast<Sink&>(*printer_) : screen_;
    centre_line(errors, labels::kLineErrorsTitle);
    centre_line(errors, "---------------");
    end_line(errors);
  }

  void read_month() {
    ProgressCounter counter(screen_, [this](long count) { show_counter(count); });
    ErrorOutput errors{screen_, printer_.get(), &counter};
    if (options_.html || options_.json) errors.all = &line_errors_;
    try {
      read_lines(errors, counter);
    } catch (...) {
      counter.draw_pending();
      throw;
    }
    counter.draw_pending();
  }

  void read_lines(ErrorOutput& errors, ProgressCounter& counter) {
    MonthReading reading{*state_, run_, errors, &counter};
    next_month_found_ = pakstat::read_lines(reading, *log_).stop == ReadingStop::following_month;
  }

  // The counter on row 25; with printing suppressed the cursor goes back to
  // where the screen's lines are written.
  void show_counter(long count) {
    int row = cursor_row(screen_);
    int column = cursor_column(screen_);
    set_colour(screen_, 10, 0);
    draw_line_count(screen_, count);
    if (settings_.printing_suppressed()) restore_cursor(row, column);
  }

  // move_cursor cannot reach the waiting column past 80; writing there again
  // is what the operator would see anyway.
  void restore_cursor(int row, int column) {
    if (cursor_row(screen_) == row && cursor_column(screen_) == column) return;
    move_cursor(screen_, row, std::min(column, Screen::kColumns));
  }

  // A run before the month's end leaves no log until the board writes again.
  void say_whole_log_goes_to_archive() {
    set_colour(screen_, 12, 0);
    end_line(screen_);
    put_text(screen_,
             "NO LINE OF THE NEXT MONTH YET: ALL OF " + settings_.log_file_name + " GOES TO " +
                 archive_name(run_.first_line, settings_.log_file_name) + ".",
             Sep::newline);
  }

  void close_files() {
    if (log_) log_->close();
    log_.reset();
    if (report_) report_->close();
    report_.reset();
  }

  void end_of_run() {
    close_files();
    set_colour(screen_, 10, 0);
    end_line(screen_);
    tab_to(screen_, 38);
    put_text(screen_, "DONE.", Sep::newline);
    end_line(screen_);

    tab_to(screen_, 25);
    set_colour(screen_, 14, 1);
    put_text(screen_, "ELAPSED TIME", Sep::stay);
    // Whole seconds of a clock that never goes backwards.
    double seconds = std::floor(p_.clock.seconds() - run_.start_clock);
    put_number(screen_, static_cast<float>(seconds) / 60.0f, Sep::stay);
    put_text(screen_, "MINUTES", Sep::newline);
    set_colour(screen_, 7, 0);
  }

  Platform& p_;
  const RunOptions& options_;
  Screen& screen_;
  std::unique_ptr<FileSystem> export_directory_;  // from --html-dir
  std::unique_ptr<BoardLock> lock_;
  Settings settings_;
  RunState run_;
  std::unique_ptr<AnalysisState> state_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<LineReader> log_;
  std::unique_ptr<TextFile> report_;
  bool next_month_found_ = false;                // the reading stopped at its first line
  std::vector<CollectedLineError> line_errors_;  // collected for the page and the data
};

}  // namespace

namespace {

// A row of its own from column 1, blank after the text, so that nothing left
// on the screen (a "Please Wait!") reads as part of the failure.
void put_failure_row(Screen& screen, std::string_view text) {
  put_text(screen, text, Sep::stay);
  const int used = cursor_column(screen) - 1;
  if (used < Screen::kColumns) screen.write(std::string(Screen::kColumns - used, ' '));
  end_line(screen);
}

}  // namespace

int show_failure(Screen& screen, Keyboard& keyboard, const RunFailure& failure) {
  if (cursor_column(screen) != 1) end_line(screen);
  if (!failure.context().empty()) put_failure_row(screen, failure.context());
  put_failure_row(screen, failure.what());
  if (!failure.detail().empty()) put_failure_row(screen, failure.detail());
  if (!failure.hint().empty()) put_failure_row(screen, failure.hint());
  put_failure_row(screen, "Hit any key to return to system");
  keyboard.wait_key();
  set_colour(screen, 7, 0);
  return 1;
}

int run_program(Platform& platform, const RunOptions& options) {
  try {
    Run run(platform, options);
    run.go();
    return 0;
  } catch (const RunFailure& failure) {
    return show_failure(platform.screen, platform.keyboard, failure);
  } catch (const std::bad_alloc&) {
    // Unwound like any failure: what was half written has gone with the run.
    return show_failure(platform.screen, platform.keyboard, RunFailure(kOutOfMemory));
  }
}

}  // namespace pakstat
