// Sinks that write bytes with CR LF line ends: the printer (130 columns) and
// every text file the program writes (no width).
#pragma once

#include <string>
#include <string_view>

#include "console/sink.h"

namespace pakstat {

// Where a line sink's bytes go. Failures are thrown as RunFailure.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void close() = 0;
};

// Where the printer's bytes go: one print job for the run.
class PrintQueue : public ByteOutput {
 public:
  // Asked before any work is done: throws RunFailure ("Device fault" with
  // the queue's own words) when no job can be taken.
  virtual void check_ready() {}
  // The job's name in the queue, given before its first byte.
  virtual void set_title(const std::string&) {}
};

// What a line sink does with control bytes (0-31 and 127) in its text. Its
// own line ends and sheet breaks are written as they are either way.
enum class ControlBytes {
  as_written,  // data read back as written (the settings file)
  as_dots,     // text from the air that a printer or terminal would obey
};

class LineSink : public Sink {
 public:
  static constexpr int kPrinterWidth = 130;

  LineSink(ByteOutput& out, int width, ControlBytes controls = ControlBytes::as_written)
      : out_(out), width_(width), controls_(controls) {}

  int width() const override { return width_; }
  int column() const override { return column_; }
  void write(std::string_view text) override;
  void line_end() override;
  void sheet_break() override;

 private:
  void put(std::string_view text);

  ByteOutput& out_;
  int width_;
  ControlBytes controls_;
  int column_ = 1;

 protected:
  ByteOutput& out() { return out_; }
};

// The line printer: 130 columns. finish() ends the print job, so that a
// spooler failure is known before the run goes on.
class Printer : public LineSink {
 public:
  explicit Printer(ByteOutput& port) : LineSink(port, kPrinterWidth, ControlBytes::as_dots) {}
  void finish() { out().close(); }
};

// Collects the bytes in memory: the printer of tests.
class StringOutput : public PrintQueue {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void close() override { closed_ = true; }
  void set_title(const std::string& title) override { title_ = title; }
  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closed_; }
  const std::string& title() const { return title_; }

 private:
  std::string bytes_;
  bool closed_ = false;
  std::string title_;
};

}  // namespace pakstat
