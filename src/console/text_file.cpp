#include "console/text_file.h"

#include <fcntl.h>
#include <cerrno>
#include <cstring>

#include "console/failure.h"

namespace pakstat {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char kCtrlZ = 26;

}  // namespace

std::unique_ptr<LineReader> LineReader::open(FileSystem& fs, const std::string& name, int& err) {
  int fd = fs.open(name, O_RDONLY);
  if (fd < 0) {
    err = -fd;
    return nullptr;
  }
  err = 0;
  return std::make_unique<LineReader>(fs, fd);
}

LineReader::LineReader(FileSystem& fs, int fd) : fs_(fs), fd_(fd), buffer_(kBufferSize) {}

LineReader::~LineReader() {
  if (fd_ >= 0) fs_.close(fd_);
}

void LineReader::close() {
  if (fd_ < 0) return;
  int r = fs_.close(fd_);
  fd_ = -1;
  if (r < 0) fail_with_errno(-r);
}

// Reads more bytes after those held, moving or growing the buffer as a line
// needs. False when the file has no more.
bool LineReader::fill() {
  if (eof_ || fd_ < 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  long n = fs_.read(fd_, buffer_.data() + end_, buffer_.size() - end_);
  if (n < 0) fail_with_errno(static_cast<int>(-n));
  if (n == 0) {
    eof_ = true;
    ctrl_z_ = end_;
    return false;
  }
  // Searched once per read, so that a line needs only the search for its end.
  const char* fresh = buffer_.data() + end_;
  const char* z = static_cast<const char*>(std::memchr(fresh, kCtrlZ, static_cast<std::size_t>(n)));
  end_ += static_cast<std::size_t>(n);
  ctrl_z_ = z ? static_cast<std::size_t>(z - buffer_.data()) : end_;
  return true;
}

bool LineReader::at_end_checked() {
  if (stopped_) return true;
  if (begin_ == end_ && !fill()) return true;
  if (ctrl_z_ == begin_) {
    stopped_ = true;
    rest_ = begin_ + 1;
  }
  return stopped_;
}

bool LineReader::resume_after_ctrl_z() {
  if (!stopped_) return false;
  stopped_ = false;
  begin_ = rest_;
  const char* base = buffer_.data();
  const char* z = static_cast<const char*>(std::memchr(base + begin_, kCtrlZ, end_ - begin_));
  ctrl_z_ = z ? static_cast<std::size_t>(z - base) : end_;
  return true;
}

// The line that ends with the LF at stop, without its line end.
std::string_view LineReader::take_line_to(std::size_t stop) {
  const char* base = buffer_.data();
  std::size_t len = stop - begin_;
  if (len > 0 && base[stop - 1] == '\r') --len;
  std::string_view line(base + begin_, len);
  begin_ = stop + 1;
  return line;
}

// Nearly every line lies whole in the buffer, before any Ctrl-Z: its search
// for the LF is all there is to do, kept apart from the rest so that it
// stays a few instructions.
std::string_view LineReader::read_line() {
  if (line_held()) {
    const char* base = buffer_.data();
    const char* lf = static_cast<const char*>(std::memchr(base + begin_, '\n', ctrl_z_ - begin_));
    if (lf) return take_line_to(static_cast<std::size_t>(lf - base));
  }
  return read_line_in_full();
}

// Any line: one that needs a fill, ends at a Ctrl-Z or at the end of the file.
std::string_view LineReader::read_line_in_full() {
  if (at_end()) throw RunFailure(kInputPastEnd);
  std::size_t scanned = begin_;
  for (;;) {
    const char* base = buffer_.data();
    const char* lf = static_cast<const char*>(std::memchr(base + scanned, '\n', ctrl_z_ - scanned));
    if (lf) return take_line_to(static_cast<std::size_t>(lf - base));
    if (ctrl_z_ < end_) {
      std::string_view line(base + begin_, ctrl_z_ - begin_);
      stopped_ = true;
      rest_ = ctrl_z_ + 1;
      begin_ = rest_;
      return line;
    }
    std::size_t held = end_ - begin_;
    if (!fill()) {
      std::string_view line(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return line;
    }
    scanned = held;  // fill moved the held bytes to the front
  }
}

std::unique_ptr<OutputFile> OutputFile::create(FileSystem& fs, const std::string& name) {
  int fd = fs.open(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) fail_with_errno(-fd);
  return std::make_unique<OutputFile>(fs, fd, name);
}

std::unique_ptr<OutputFile> OutputFile::append(FileSystem& fs, const std::string& name) {
  int fd = fs.open(name, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) fail_with_errno(-fd);
  return std::make_unique<OutputFile>(fs, fd, name);
}

OutputFile::OutputFile(FileSystem& fs, int fd, std::string name)
    : fs_(fs), fd_(fd), name_(std::move(name)) {
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Left as far as it was written; a failure here has already been shown.
  try {
    flush();
  } catch (const RunFailure&) {
  }
  fs_.close(fd_);
}

void OutputFile::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flush();
    if (bytes.size() >= kBufferSize) {
      buffer_.assign(bytes);
      flush();
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    long n = fs_.write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      buffer_.erase(0, done);
      fail_with_errno(static_cast<int>(-n));
    }
    if (n == 0) {
      buffer_.erase(0, done);
      fail_with_errno(ENOSPC);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void OutputFile::sync() {
  flush();
  int r = fs_.fsync(fd_);
  if (r < 0) fail_with_errno(-r);
}

void OutputFile::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  fd_ = -1;
  int r = fs_.close(fd);
  if (r < 0) fail_with_errno(-r);
}

}  // namespace pakstat
