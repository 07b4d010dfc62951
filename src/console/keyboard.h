// Answers typed by the operator, and the rules that read an answer (ask_line)
// or an item of the settings file from a line of text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace pakstat {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Reads one line, echoed on the screen at the cursor in the current
  // colours, and ends the screen line as Enter does. No value at the end of
  // input.
  virtual std::optional<std::string> read_line(Screen& screen) = 0;
  // "Hit any key": waits for one key where someone can press one.
  virtual void wait_key() = 0;
};

// Echo of a typed line: the text at the cursor, then a line end.
void echo_typed_line(Screen& screen, std::string_view text);

// One item read from the front of `rest` by the answer rules. `extra`: more
// than blanks followed the item (a typed answer is then refused). `comma`: a
// comma ended it, and `rest` holds the next item (possibly empty); otherwise
// `rest` is left empty.
struct Item {
  std::string text;
  bool extra = false;
  bool comma = false;
};
Item take_item(std::string_view& rest);

// The prompt and "? ", then one answer; a refused answer is asked again after
// "Redo from start". No value at the end of input.
std::optional<std::string> ask_line(Screen& screen, Keyboard& keyboard, std::string_view prompt);

}  // namespace pakstat
