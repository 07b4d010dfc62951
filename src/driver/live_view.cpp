#include "driver/live_view.h"

#include <memory>
#include <optional>

#include "analysis/line_errors.h"
#include "analysis/state.h"
#include "console/failure.h"
#include "console/text_file.h"
#include "driver/month_reading.h"
#include "live/live_screen.h"
#include "month/month.h"
#include "month/month_so_far.h"

namespace pakstat {
namespace {

constexpr char kEsc = 27;
constexpr char kCtrlC = 3;

class LiveView : public DayWatch {
 public:
  LiveView(Screen& screen, LiveConsole& console, FileSystem& files, Clock& clock,
           const LiveSetup& setup)
      : screen_(screen),
        console_(console),
        files_(files),
        clock_(clock),
        setup_(setup),
        state_(std::make_unique<AnalysisState>()) {
    errors_.latest = &latest_;
  }

  void go() {
    if (!open_log()) fail_with_errno(open_error_, step_on("Reading", setup_.log_name));
    console_.watch(setup_.log_name);
    draw();
    for (;;) {
      read_on();
      double timeout = -1;
      if (changed_) {
        timeout = last_draw_ + kLiveDrawInterval - clock_.seconds();
        if (timeout <= 0) {
          draw();
          continue;
        }
      }
      if (!take(console_.wait(timeout))) break;
    }
    leave();
  }

  void new_day(std::string_view) override { day_start_.mark(*state_, latest_.count); }

 private:
  // False when the name gives no file that opens.
  bool open_log() {
    std::unique_ptr<LineReader> log = LineReader::open(files_, setup_.log_name, open_error_);
    if (!log) return false;
    log->follow();
    FileInfo info;
    if (files_.name_info(setup_.log_name, info) < 0) return false;
    log_ = std::move(log);
    opened_ = info;
    new_month_pending_ = true;
    return true;
  }

  // Handles what woke the view; false when the operator leaves.
  bool take(const LiveWake& wake) {
    for (char key : wake.keys) {
      if (key == 'q' || key == 'Q' || key == kCtrlC) return false;
      // A lone Esc; a cursor key sends Esc and more.
      if (key == kEsc && wake.keys.size() == 1) return false;
      if (key == 'r' || key == 'R') {
        draw();
        console_.present(true);
      }
    }
    if (wake.signal) console_.present(false);
    if (wake.log) look_at_log();
    return true;
  }

  // Whether the log is still the file read and has lines to give; a log
  // cut shorter or replaced is read again from its first line.
  void look_at_log() {
    FileInfo now;
    if (files_.name_info(setup_.log_name, now) < 0) {
      if (log_) say(setup_.log_name + " is gone: waiting for a new one");
      log_.reset();
      return;
    }
    const bool another = !now.same_file(opened_);
    const bool shorter = log_ && static_cast<std::size_t>(now.size) < log_->bytes_read();
    if (log_ && !another && !shorter) {
      unread_ = static_cast<std::size_t>(now.size) > log_->bytes_read();
      return;
    }
    // A log gone a while is replaced, or back as it was.
    const char* what = another ? " was replaced" : log_ ? " was cut shorter" : " is back";
    log_.reset();
    if (!open_log()) return;
    console_.watch(setup_.log_name);
    say(setup_.log_name + what + ": read again from its first line");
    unread_ = true;
  }

  // Reads every whole line the log has: even a long month takes well under
  // a second, so the keys wait for it.
  void read_on() {
    if (!log_ || !unread_) return;
    unread_ = false;
    for (;;) {
      if (new_month_pending_ && !start_new_month()) return;
      ReadingResult result = read_lines(reading_, *log_, pending_first_);
      pending_first_ = {};
      changed_ = true;
      // The board may end the file with a Ctrl-Z and write on after it:
      // what follows one is lines of the log, as trimming takes them.
      if (result.stop != ReadingStop::following_month) {
        if (log_->resume_after_ctrl_z()) continue;
        return;
      }
      begin_month(result.line);
      say(month_name(run_.first_timestamp) + " " + full_year(run_.year_text) +
          " has begun: its figures start here");
    }
  }

  // The month begins with the log's first whole line, once there is one.
  bool start_new_month() {
    std::string_view first;
    if (!log_->next_line(first)) return false;
    begin_month(first);
    return true;
  }

  void begin_month(std::string_view first) {
    *state_ = AnalysisState{};
    latest_ = {};
    start_month(run_, first);
    day_start_.mark(*state_, 0);
    pending_first_ = run_.first_line;
    new_month_pending_ = false;
  }

  // The row of messages is blanked for the prompt that comes after.
  void leave() {
    screen_.set_colour(7, 0);
    screen_.move_cursor(Screen::kRows, 1);
    screen_.write(std::string(Screen::kColumns, ' '));
    screen_.move_cursor(Screen::kRows, 1);
  }

  void say(std::string message) {
    message_ = std::move(message);
    changed_ = true;
  }

  void draw() {
    last_draw_ = clock_.seconds();
    changed_ = false;
    const MonthInput input{setup_.board,      run_.first_timestamp, run_.last_timestamp,
                           run_.year_text,    run_.lines_read,      run_.dates,
                           std::string_view{}};
    const Month month = build_month(input, *state_);
    draw_live_screen(drawn_, {setup_.board, message_}, month,
                     month_so_far(month, *state_, day_start_, latest_));
    if (!same_screen(drawn_, screen_)) screen_.copy_from(drawn_);
    console_.present(false);
  }

  static bool same_screen(const Screen& a, const Screen& b) {
    for (int r = 1; r <= Screen::kRows; ++r)
      if (a.row_cells(r) != b.row_cells(r)) return false;
    return a.row() == b.row() && a.column() == b.column();
  }

  Screen& screen_;
  LiveConsole& console_;
  FileSystem& files_;
  Clock& clock_;
  const LiveSetup& setup_;

  std::unique_ptr<AnalysisState> state_;
  RunState run_;
  Screen errors_screen_;  // where line errors are written, never shown
  ErrorOutput::Latest latest_;
  ErrorOutput errors_{errors_screen_, nullptr};
  DayStart day_start_;
  MonthReading reading_{*state_, run_, errors_, nullptr, this};

  std::unique_ptr<LineReader> log_;
  FileInfo opened_;
  int open_error_ = 0;
  bool new_month_pending_ = true;
  bool unread_ = true;
  std::optional<std::string_view> pending_first_;  // the month's first line, taken first

  Screen drawn_;  // the screen as drawn, before it is shown
  std::string message_;
  bool changed_ = true;
  double last_draw_ = 0;
};

}  // namespace

void run_live_view(Screen& screen, LiveConsole& console, FileSystem& files, Clock& clock,
                   const LiveSetup& setup) {
  LiveView(screen, console, files, clock, setup).go();
}

}  // namespace pakstat
