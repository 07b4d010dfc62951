// The keyboard of a terminal in raw input mode: each key echoed into the
// screen model at the cursor in the current colours, Backspace edits, Enter
// ends the answer. Ctrl-C stays a signal and ends the run.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace pakstat {

// The longest answer that can be typed.
inline constexpr std::size_t kMaxAnswer = 255;

// A key that types nothing: a cursor or function key, or a character
// outside the screen's set.
inline constexpr int kOtherKey = -1;

class TerminalKeyboard : public Keyboard {
 public:
  // `show` draws the screen; it is called whenever the keyboard is about to
  // wait, so the operator sees the prompt and each key typed.
  TerminalKeyboard(int in_fd, std::function<void()> show) : fd_(in_fd), show_(std::move(show)) {}

  std::optional<std::string> read_line(Screen& screen) override;
  // Waits for one key, dropping what was typed ahead.
  void wait_key() override;

 private:
  // One key: a screen byte, a control byte, or kOtherKey. No value at the
  // end of input.
  std::optional<int> next_key();
  std::optional<unsigned char> next_byte(int timeout_ms);

  int fd_;
  std::function<void()> show_;
  std::string pending_;  // bytes read but not yet taken
};

}  // namespace pakstat
