// Reading lines from text files and writing text files.
// Lines read end with CR LF or LF alone (a CR on its own belongs to the line);
// a Ctrl-Z ends the file, even inside a line; a last line without a line end
// is still a line. Lines written always end with CR LF.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/aligned_buffer.h"
#include "console/byte_search.h"
#include "console/file_system.h"
#include "console/line_sink.h"

namespace pakstat {

// What readers and writers of text files hold of a file at a time.
constexpr std::size_t kFileBufferBytes = 64 * 1024;

class LineReader {
 public:
  // Opens a file for reading; returns null and sets err (an errno) on failure.
  // Anything but a regular file (a FIFO would never end) ends the run.
  static std::unique_ptr<LineReader> open(FileSystem& fs, const std::string& name, int& err);
  // `name` is what a failure names.
  LineReader(FileSystem& fs, int fd, std::string name = {});
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The place in the file of the next byte to be read.
  std::size_t offset() const { return file_offset_ - (end_ - begin_); }
  // True when no further line can be read. Inline for the common case of a
  // line held in the buffer, which it is asked once or twice per line.
  bool at_end() { return !line_held() && at_end_checked(); }
  // The next line without its line end, valid until the next call. At the end
  // it fails with "Input past end of file". Inline for a line that ends
  // within 64 bytes, held before any Ctrl-Z: nearly every line.
  std::string_view read_line() {
    std::string_view line;
    if (lfs_) return take_found_line();
    if (line_held() && take_short_line(line)) return line;
    if (!read_line_in_full(line)) fail_past_end();
    return line;
  }
  // at_end and read_line in one: false at the end, else the next line.
  bool next_line(std::string_view& line) {
    // Nearly every line: its end was found with the line before.
    if (lfs_) {
      line = take_found_line();
      return true;
    }
    if (line_held()) {
      if (take_short_line(line)) return true;
    } else if (at_end_checked()) {
      return false;
    }
    return read_line_in_full(line);
  }
  // For a file still being written: a line is taken only once its line end
  // is there, and the end of the file is looked for afresh on every read.
  void follow() { following_ = true; }
  // How much of the file has been read, taken or not.
  std::size_t bytes_read() const { return file_offset_; }
  // For copying lines in bulk: the whole lines held before any Ctrl-Z, as
  // the file has them, line ends and all; empty when none is held. The 64
  // bytes after them may be read as well: the buffer has room for a search
  // past any byte held. Valid until the next call of the reader.
  std::string_view held_whole_lines() const {
    if (!line_held()) return {};
    const std::string_view held(buffer_.data() + begin_, ctrl_z_ - begin_);
    const std::size_t lf = find_last_byte(held, '\n');
    return lf == std::string_view::npos ? std::string_view{} : held.substr(0, lf + 1);
  }
  // Takes the first n bytes of held_whole_lines, which end with a line end,
  // as read.
  void skip_held(std::size_t n) {
    begin_ += n;
    lfs_ = 0;
  }
  // After a Ctrl-Z ended the file: reading goes on with the bytes after it,
  // as lines, for a caller that must lose none. False when no Ctrl-Z did.
  bool resume_after_ctrl_z();
  void close();

 private:
  static constexpr std::size_t kBlock = kMaskBytes;  // bytes searched at once

  bool fill();
  // What a failure names as its step: reading the file, when it has a name.
  std::string step() const;
  [[noreturn]] void fail(int err) const;
  // The buffer is not zeroed as it is made: a search past the bytes held
  // finds zeros there all the same.
  void clear_after_end() { std::memset(buffer_.data() + end_, 0, kBlock); }
  // The LFs among the 64 bytes from `at` that lie before limit, as bits.
  // The buffer has room for a block past any byte held.
  std::uint64_t line_ends_in_block(std::size_t at, std::size_t limit) const {
    return byte_mask_before(buffer_.data() + at, limit - at, '\n');
  }
  // The line from `from` to the LF at lf, without its line end.
  std::string_view line_between(std::size_t from, std::size_t lf) const {
    std::size_t len = lf - from;
    if (len > 0 && buffer_.data()[lf - 1] == '\r') --len;
    return {buffer_.data() + from, len};
  }
  // A line held that ends within the next 64 bytes; the line ends after
  // it among them are held for the next lines.
  bool take_short_line(std::string_view& line) {
    lfs_ = line_ends_in_block(begin_, ctrl_z_);
    if (!lfs_) return false;
    line = take_found_line();
    return true;
  }
  std::string_view take_found_line() {
    const unsigned length = static_cast<unsigned>(std::countr_zero(lfs_));
    // In two steps: a shift by 64 is not defined.
    lfs_ = lfs_ >> length >> 1;
    return take_line_to(begin_ + length);
  }
  // Bytes are held before any Ctrl-Z: at_end has nothing to do. begin_
  // never passes ctrl_z_ but when a Ctrl-Z stops the reading, and is at it
  // or past it then, so the one test covers that too.
  bool line_held() const { return begin_ < ctrl_z_; }
  bool at_end_checked();
  // False only when following and the line has no line end yet.
  bool read_line_in_full(std::string_view& line);
  [[noreturn]] void fail_past_end() const;
  // The line that ends with the LF at stop, without its line end.
  std::string_view take_line_to(std::size_t stop) {
    const std::string_view line = line_between(begin_, stop);
    begin_ = stop + 1;
    return line;
  }

  FileSystem& fs_;
  int fd_;
  std::string name_;
  AlignedBuffer buffer_;
  std::size_t file_offset_ = 0;  // of the byte after those held
  std::size_t begin_ = 0;        // first unread byte
  std::size_t end_ = 0;          // end of the bytes held
  std::size_t ctrl_z_ = 0;       // the first Ctrl-Z held at or after begin_, or end_
  bool eof_ = false;             // the file has no more bytes
  bool stopped_ = false;         // a Ctrl-Z was met
  bool following_ = false;       // see follow()
  std::size_t rest_ = 0;         // after a Ctrl-Z: where the bytes after it begin
  // Line ends found ahead: bit i stands for an LF at begin_ + i, before
  // ctrl_z_. Forgotten whenever the bytes held move.
  std::uint64_t lfs_ = 0;
};

// A file created (or replaced) for writing, buffered. Failures are thrown.
class OutputFile : public ByteOutput {
 public:
  // A new file: a regular file of that name is deleted first, anything
  // else ends the run.
  static std::unique_ptr<OutputFile> create(FileSystem& fs, const std::string& name);
  // Opens a file to add to it after its first `size` bytes, dropping any
  // after them: a copy cut short is then made again, never twice.
  static std::unique_ptr<OutputFile> append_after(FileSystem& fs, const std::string& name,
                                                  long size);
  // Opens a file to be changed as `flags` say (see open_board_file); `shown`
  // is the name a failure gives.
  static int open_regular(FileSystem& fs, const std::string& name, int flags,
                          const std::string& shown);
  OutputFile(FileSystem& fs, int fd, std::string name);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes) override;
  // A line and CR LF: for files copied a line at a time.
  void write_line(std::string_view line) {
    if (held_ + line.size() + 2 > buffer_.size()) return write_line_in_parts(line);
    char* at = buffer_.data() + held_;
    copy_bytes(at, line.data(), line.size());
    at[line.size()] = '\r';
    at[line.size() + 1] = '\n';
    held_ += line.size() + 2;
  }
  void close() override;
  void flush();
  void sync();  // flush, then make the bytes durable
  const std::string& name() const { return name_; }
  // Gives the file the owner, group and permission bits of `like`; -errno.
  int take_owner_and_mode(const FileInfo& like) { return fs_.take_owner_and_mode(fd_, like); }

 private:
  [[noreturn]] void fail(int err) const;
  void write_line_in_parts(std::string_view line);
  void write_all(std::string_view bytes);
  // A log line is a few dozen bytes: two overlapping fixed-size copies, not
  // a library call.
  static void copy_bytes(char* to, const char* from, std::size_t n) {
    if (n >= 16 && n <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else {
      std::memcpy(to, from, n);
    }
  }

  FileSystem& fs_;
  int fd_;
  std::string name_;
  // Written only when full, so that a new file is written an aligned
  // buffer at a time.
  AlignedBuffer buffer_{kFileBufferBytes};
  std::size_t held_ = 0;
};

// A text file as a sink: no width, CR LF line ends.
class TextFile : public LineSink {
 public:
  explicit TextFile(std::unique_ptr<OutputFile> file,
                    ControlBytes controls = ControlBytes::as_written)
      : LineSink(*file, 0, controls), file_(std::move(file)) {}
  static std::unique_ptr<TextFile> create(FileSystem& fs, const std::string& name) {
    return std::make_unique<TextFile>(OutputFile::create(fs, name));
  }
  // Written as a draft and put in place whole by close (see draft_file.h).
  static std::unique_ptr<TextFile> create_draft(FileSystem& fs, const std::string& name,
                                                ControlBytes controls = ControlBytes::as_written);
  OutputFile& file() { return *file_; }
  void close() { file_->close(); }

 private:
  std::unique_ptr<OutputFile> file_;
};

}  // namespace pakstat
