#include "console/terminal_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"

namespace pakstat {
namespace {

constexpr int kEsc = 27;
constexpr int kCtrlC = 3;
// How long the rest of an escape sequence may take to arrive after the ESC.
constexpr int kSequenceGapMs = 30;

bool is_enter(int key) {
  return key == '\r' || key == '\n';
}

bool is_backspace(int key) {
  return key == 127 || key == 8;
}

// Bytes in a UTF-8 sequence with this lead byte; 0 if it is no lead byte.
int utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Blanks the character before the cursor and steps back onto it. The cursor
// may wait past column 80, or stand at column 1 after the echo wrapped.
void erase_last(Screen& screen) {
  int row = screen.row();
  int column = screen.column();
  if (column > Screen::kColumns) {
    column = Screen::kColumns;
  } else if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = Screen::kColumns;
  }
  screen.move_cursor(row, column);
  screen.write(" ");
  screen.move_cursor(row, column);
}

constexpr int kRedrawMs = 200;

}  // namespace

// A negative timeout waits for as long as it takes, drawing the screen first
// and again after each signal (a resize repaints it).
std::optional<unsigned char> TerminalKeyboard::next_byte(int timeout_ms) {
  while (pending_.empty()) {
    if (timeout_ms < 0 && show_) show_();
    pollfd p{fd_, POLLIN, 0};
    // A resize that lands between the drawing and the wait interrupts
    // nothing: waking now and then draws it all the same.
    int n = poll(&p, 1, timeout_ms < 0 ? kRedrawMs : timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && timeout_ms < 0) continue;
    if (n == 0) return std::nullopt;
    char buf[256];
    ssize_t got = n < 0 ? -1 : read(fd_, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    pending_.assign(buf, static_cast<std::size_t>(got));
  }
  unsigned char b = static_cast<unsigned char>(pending_.front());
  pending_.erase(0, 1);
  return b;
}

std::optional<int> TerminalKeyboard::next_key() {
  std::optional<unsigned char> b = next_byte(-1);
  if (!b) return std::nullopt;
  if (*b == kEsc) {
    // A cursor or function key sends ESC [ ... final or ESC O x; a lone ESC
    // or Alt with a key is dropped as well.
    std::optional<unsigned char> next = next_byte(kSequenceGapMs);
    if (next == '[') {
      do  // parameter and intermediate bytes up to the final one
        next = next_byte(kSequenceGapMs);
      while (next && (*next < 0x40 || *next > 0x7E));
    } else if (next == 'O') {
      next_byte(kSequenceGapMs);
    }
    return kOtherKey;
  }
  if (*b < 0x80) return *b;
  // A UTF-8 terminal sends the code page's upper half as multi-byte
  // characters; only those with a glyph in the set are screen bytes.
  int length = utf8_length(*b);
  std::string glyph(1, static_cast<char>(*b));
  while (static_cast<int>(glyph.size()) < length) {
    std::optional<unsigned char> cont = next_byte(kSequenceGapMs);
    if (!cont) break;
    if ((*cont & 0xC0) != 0x80) {
      pending_.insert(pending_.begin(), static_cast<char>(*cont));
      break;
    }
    glyph.push_back(static_cast<char>(*cont));
  }
  std::optional<unsigned char> byte = cp437_from_utf8(glyph);
  return byte ? std::optional<int>(*byte) : std::optional<int>(kOtherKey);
}

std::optional<std::string> TerminalKeyboard::read_line(Screen& screen) {
  std::string line;
  for (;;) {
    std::optional<int> key = next_key();
    if (!key) return std::nullopt;
    if (is_enter(*key)) {
      screen.line_end();
      return line;
    }
    if (*key == kCtrlC) {
      // Only reached when the terminal does not make Ctrl-C a signal itself.
      raise(SIGINT);
      continue;
    }
    if (is_backspace(*key)) {
      if (!line.empty()) {
        line.pop_back();
        erase_last(screen);
      }
      continue;
    }
    bool typeable = *key >= 32 && *key != 127;
    if (!typeable || line.size() >= kMaxAnswer) continue;
    line.push_back(static_cast<char>(*key));
    screen.write(line.substr(line.size() - 1));
  }
}

void TerminalKeyboard::wait_key() {
  // Keys typed ahead must not answer a message the operator has not seen.
  tcflush(fd_, TCIFLUSH);
  pending_.clear();
  next_key();
}

}  // namespace pakstat
