// The keyboard of tests and the fuzzer: answers given in advance, echoed as
// if typed.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace pakstat {

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::deque<std::string> lines) : lines_(std::move(lines)) {}
  void add(std::string line) { lines_.push_back(std::move(line)); }
  std::optional<std::string> read_line(Screen& screen) override;
  void wait_key() override { ++keys_waited_; }
  int keys_waited() const { return keys_waited_; }
  std::size_t unread() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;
  int keys_waited_ = 0;
};

}  // namespace pakstat
