/*
 * Cuts comma-separated items, quoted or bare, off the front of a text, and repeats a prompt until
 * the typed line holds a single item or the input ends. take_item moves the caller's view past
 * what it read, so a further call reads the next item; ask_line calls it once a line.
 */
#include "console/keyboard.h"

namespace pakstat {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

void skip_blanks(std::string_view& s) {
  while (!s.empty() && is_blank(s.front()))
    s.remove_prefix(1);
}

}  // namespace

void echo_typed_line(Screen& screen, std::string_view text) {
  if (!text.empty()) screen.write(text);
  screen.line_end();
}

Item take_item(std::string_view& rest) {
  Item item;
  skip_blanks(rest);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    std::size_t close = rest.find('"');
    // Without a closing quote `close` is npos, and the item is all that is left, trailing blanks
    // included.
    item.text = std::string(rest.substr(0, close));
    rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
    skip_blanks(rest);
    // For `"a", b` the comma itself sets extra, and rest is left as ` b`.
    item.extra = !rest.empty();
    // What follows a closing quote counts for nothing, up to the next comma.
    std::size_t comma = rest.find(',');
    item.comma = comma != std::string_view::npos;
    rest = item.comma ? rest.substr(comma + 1) : std::string_view{};
    return item;
  }
  std::size_t comma = rest.find(',');
  std::string_view text = rest.substr(0, comma);
  while (!text.empty() && is_blank(text.back()))
    text.remove_suffix(1);
  item.text = std::string(text);
  item.comma = comma != std::string_view::npos;
  // A bare item runs up to the comma, so even `5,` with nothing behind it is refused by ask_line.
  item.extra = item.comma;
  rest = item.comma ? rest.substr(comma + 1) : std::string_view{};
  return item;
}

std::optional<std::string> ask_line(Screen& screen, Keyboard& keyboard, std::string_view prompt) {
  for (;;) {
    // Written at the cursor without the fit rule, wrapping like typed text.
    screen.write(prompt);
    screen.write("? ");
    std::optional<std::string> typed = keyboard.read_line(screen);
    if (!typed) return std::nullopt;
    std::string_view rest = *typed;
    Item item = take_item(rest);
    if (!item.extra) return item.text;
    screen.line_end();
    screen.write("Redo from start");
    screen.line_end();
  }
}

}  // namespace pakstat
