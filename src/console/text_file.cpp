#include "console/text_file.h"

#include <fcntl.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "console/draft_file.h"
#include "console/failure.h"

namespace pakstat {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::unique_ptr<LineReader> LineReader::open(FileSystem& fs, const std::string& name, int& err) {
  int fd = open_board_file(fs, name, O_RDONLY, FileUse::read);
  if (fd == -ELOOP || fd == -EINVAL) fail_to_open(-fd, step_on("Reading", name));
  if (fd < 0) {
    err = -fd;
    return nullptr;
  }
  err = 0;
  return std::make_unique<LineReader>(fs, fd, name);
}

// The blocks searched may run past the bytes held, never past the buffer.
LineReader::LineReader(FileSystem& fs, int fd, std::string name)
    : fs_(fs), fd_(fd), name_(std::move(name)), buffer_(kFileBufferBytes + kBlock) {}

std::string LineReader::step() const {
  return name_.empty() ? std::string() : step_on("Reading", name_);
}

void LineReader::fail(int err) const {
  fail_with_errno(err, step());
}

LineReader::~LineReader() {
  if (fd_ >= 0) fs_.close(fd_);
}

void LineReader::close() {
  if (fd_ < 0) return;
  int r = fs_.close(fd_);
  fd_ = -1;
  if (r < 0) fail(-r);
}

// Reads more bytes after those held, moving or growing the buffer as a line
// needs. False when the file has no more.
bool LineReader::fill() {
  lfs_ = 0;
  if (eof_ || fd_ < 0) return false;
  // The held bytes go where their file offset falls modulo the alignment, so
  // that the bytes read after them land in step with the file.
  const std::size_t held = end_ - begin_;
  const std::size_t at = (file_offset_ - held) % AlignedBuffer::kAlignment;
  std::size_t capacity = buffer_.size() - kBlock;
  if (at + held >= capacity) {
    while (at + held >= capacity)
      capacity *= 2;
    buffer_.resize(capacity + kBlock, end_);
  }
  if (begin_ != at) std::memmove(buffer_.data() + at, buffer_.data() + begin_, held);
  begin_ = at;
  end_ = at + held;
  long n = fs_.read(fd_, buffer_.data() + end_, capacity - end_);
  if (n < 0) fail(static_cast<int>(-n));
  file_offset_ += static_cast<std::size_t>(n);
  if (n == 0) {
    eof_ = !following_;
    ctrl_z_ = end_;
    clear_after_end();
    return false;
  }
  // Searched once per read, so that a line needs only the search for its end.
  const char* fresh = buffer_.data() + end_;
  const char* z = static_cast<const char*>(std::memchr(fresh, kCtrlZ, static_cast<std::size_t>(n)));
  end_ += static_cast<std::size_t>(n);
  ctrl_z_ = z ? static_cast<std::size_t>(z - buffer_.data()) : end_;
  clear_after_end();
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
  lfs_ = 0;
  begin_ = rest_;
  const char* base = buffer_.data();
  const char* z = static_cast<const char*>(std::memchr(base + begin_, kCtrlZ, end_ - begin_));
  ctrl_z_ = z ? static_cast<std::size_t>(z - base) : end_;
  return true;
}

void LineReader::fail_past_end() const {
  throw RunFailure(kInputPastEnd, {}, step());
}

// Any line: one that needs a fill, ends at a Ctrl-Z or at the end of the file.
bool LineReader::read_line_in_full(std::string_view& line) {
  if (at_end()) fail_past_end();
  lfs_ = 0;
  std::size_t scanned = begin_;
  for (;;) {
    const char* base = buffer_.data();
    const char* lf = static_cast<const char*>(std::memchr(base + scanned, '\n', ctrl_z_ - scanned));
    if (lf) {
      line = take_line_to(static_cast<std::size_t>(lf - base));
      return true;
    }
    if (ctrl_z_ < end_) {
      line = std::string_view(base + begin_, ctrl_z_ - begin_);
      stopped_ = true;
      rest_ = ctrl_z_ + 1;
      begin_ = rest_;
      return true;
    }
    const std::size_t held = end_ - begin_;
    if (!fill()) {
      if (following_) return false;  // held until its end is written
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    scanned = begin_ + held;  // fill moved the held bytes
  }
}

int OutputFile::open_regular(FileSystem& fs, const std::string& name, int flags,
                             const std::string& shown) {
  int fd = open_board_file(fs, name, flags, FileUse::change);
  if (fd < 0) fail_to_open(-fd, step_on("Writing", shown));
  return fd;
}

std::unique_ptr<OutputFile> OutputFile::create(FileSystem& fs, const std::string& name) {
  const std::string context = step_on("Writing", name);
  for (int tries = 0; tries < 100; ++tries) {
    int fd = create_board_file(fs, name);
    if (fd >= 0) return std::make_unique<OutputFile>(fs, fd, name);
    if (fd != -EEXIST) fail_to_open(-fd, context);
    // Only a regular file left by an earlier run is deleted.
    FileInfo there;
    int r = fs.name_info(name, there);
    if (r == 0 && !there.regular) throw RunFailure(kNotARegularFile, {}, context);
    if (r == 0) r = fs.unlink(name);
    if (r < 0 && r != -ENOENT) fail_with_errno(-r, context);
  }
  fail_with_errno(EEXIST, context);
}

std::unique_ptr<OutputFile> OutputFile::append_after(FileSystem& fs, const std::string& name,
                                                     long size) {
  int fd = open_regular(fs, name, O_WRONLY | O_CREAT | O_APPEND, name);
  int r = fs.truncate(fd, size);
  if (r < 0) {
    fs.close(fd);
    fail_with_errno(-r, step_on("Writing", name));
  }
  return std::make_unique<OutputFile>(fs, fd, name);
}

std::unique_ptr<TextFile> TextFile::create_draft(FileSystem& fs, const std::string& name,
                                                 ControlBytes controls) {
  return std::make_unique<TextFile>(DraftFile::create(fs, name), controls);
}

void OutputFile::fail(int err) const {
  fail_with_errno(err, step_on("Writing", name_));
}

OutputFile::OutputFile(FileSystem& fs, int fd, std::string name)
    : fs_(fs), fd_(fd), name_(std::move(name)) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Left as far as it was written; a failure here has already been shown,
  // or the run is already ending on one (out of memory among them).
  try {
    flush();
  } catch (...) {
  }
  fs_.close(fd_);
}

void OutputFile::write_line_in_parts(std::string_view line) {
  write(line);
  write("\r\n");
}

void OutputFile::write(std::string_view bytes) {
  // Many lines at once (a run copied from a file): written from where they
  // are, not copied into the buffer first.
  if (bytes.size() >= kFileBufferBytes / 8) {
    flush();
    write_all(bytes);
    return;
  }
  while (!bytes.empty()) {
    if (held_ == buffer_.size()) flush();
    const std::size_t n = std::min(bytes.size(), buffer_.size() - held_);
    std::memcpy(buffer_.data() + held_, bytes.data(), n);
    held_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < held_) {
    long n = fs_.write(fd_, buffer_.data() + done, held_ - done);
    if (n <= 0) {
      // What was not written stays, for a later flush.
      std::memmove(buffer_.data(), buffer_.data() + done, held_ - done);
      held_ -= done;
      fail(n < 0 ? static_cast<int>(-n) : ENOSPC);
    }
    done += static_cast<std::size_t>(n);
  }
  held_ = 0;
}

void OutputFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    long n = fs_.write(fd_, bytes.data(), bytes.size());
    if (n <= 0) fail(n < 0 ? static_cast<int>(-n) : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::sync() {
  flush();
  int r = fs_.fsync(fd_);
  if (r < 0) fail(-r);
}

void OutputFile::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  fd_ = -1;
  int r = fs_.close(fd);
  if (r < 0) fail(-r);
}

}  // namespace pakstat
