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

class LineSink : public Sink {
 public:
  static constexpr int kPrinterWidth = 130;

  LineSink(ByteOutput& out, int width) : out_(out), width_(width) {}

  int width() const override { return width_; }
  int column() const override { return column_; }
  void write(std::string_view text) override;
  void line_end() override;

 private:
  ByteOutput& out_;
  int width_;
  int column_ = 1;

 protected:
  ByteOutput& out() { return out_; }
};

// The line printer: 130 columns. finish() ends the print job, so that a
// spooler failure is known before the run goes on.
class Printer : public LineSink {
 public:
  explicit Printer(ByteOutput& port) : LineSink(port, kPrinterWidth) {}
  void finish() { out().close(); }
};

// Collects the bytes in memory: the printer of tests.
class StringOutput : public ByteOutput {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void close() override { closed_ = true; }
  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closed_; }

 private:
  std::string bytes_;
  bool closed_ = false;
};

}  // namespace pakstat
