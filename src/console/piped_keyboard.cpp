/*
 * Reads a descriptor in blocks and hands the text out a line at a time, echoed to the screen; what
 * follows a line end stays buffered for the next call.
 */
#include "console/piped_keyboard.h"

#include <unistd.h>

#include <cerrno>

#include "console/terminal_keyboard.h"

namespace pakstat {

bool PipedKeyboard::fill() {
  if (at_end_) return false;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read error leaves nothing more to read: the same as the end.
    if (n <= 0) {
      at_end_ = true;
      return false;
    }
    buffer_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> PipedKeyboard::read_line(Screen& screen) {
  if (show_) show_();
  std::size_t lf;
  while ((lf = buffer_.find('\n')) == std::string::npos)
    if (!fill()) break;
  if (lf == std::string::npos && buffer_.empty()) {
    if (answered_) answered_(false);
    return std::nullopt;
  }
  std::string line = buffer_.substr(0, lf);
  // For a last line without a line end lf is npos, and lf + 1 would wrap to 0, erase nothing and
  // give the same line again.
  buffer_.erase(0, lf == std::string::npos ? buffer_.size() : lf + 1);
  if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
  // The whole line has left the buffer, so the part cut off does not turn up as the next answer.
  if (line.size() > kMaxAnswer) line.resize(kMaxAnswer);
  echo_typed_line(screen, line);
  if (answered_) answered_(lf != std::string::npos);
  return line;
}

}  // namespace pakstat
