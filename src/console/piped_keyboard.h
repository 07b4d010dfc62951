// The keyboard when standard input is not a terminal (answers from a file or
// a pipe, or a terminal left in line mode): one answer per input line, ended
// by LF or CR LF, echoed into the screen model as if typed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace pakstat {

class PipedKeyboard : public Keyboard {
 public:
  // `show`, if given, draws the screen before each read; `answered`, if
  // given, is told after it whether the answer ended with a line end.
  explicit PipedKeyboard(int in_fd, std::function<void()> show = {},
                         std::function<void(bool)> answered = {})
      : fd_(in_fd), show_(std::move(show)), answered_(std::move(answered)) {}

  // No value at the end of input; a last line without a line end still
  // counts. Like typing, an answer stops at 255 characters.
  std::optional<std::string> read_line(Screen& screen) override;
  // Nobody is there to press a key.
  void wait_key() override {}

 private:
  // False at the end of input.
  bool fill();

  int fd_;
  std::function<void()> show_;
  std::function<void(bool)> answered_;
  std::string buffer_;
  bool at_end_ = false;
};

}  // namespace pakstat
