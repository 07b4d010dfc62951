/*
 * Hands out the queued answers in order, echoing each, and returns nullopt once none are left.
 */
#include "support/scripted_keyboard.h"

namespace pakstat {

std::optional<std::string> ScriptedKeyboard::read_line(Screen& screen) {
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  echo_typed_line(screen, line);
  return line;
}

}  // namespace pakstat
