// Text for a sink held until its line ends, so that the sink takes a line of
// several items in one write: a line error is four or five items, and the
// screen takes each write at a cost of its own.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "console/short_copy.h"
#include "console/sink.h"

namespace pakstat {

class HeldLine final : public Sink {
 public:
  explicit HeldLine(Sink& sink) : sink_(sink), width_(sink.width()), column_(sink.column()) {}

  int width() const override { return width_; }
  int column() const override { return column_; }
  void write(std::string_view text) override {
    if (text.empty()) return;
    if (text.size() > held_.size() - length_) release();
    if (text.size() > held_.size()) {
      sink_.write(text);
    } else {
      copy_bytes(held_.data() + length_, text.data(), text.size());
      length_ += text.size();
    }
    column_ = column_after(text.size());
  }
  void line_end() override {
    release();
    sink_.line_end();
    column_ = 1;
  }
  void sheet_break() override {
    release();
    sink_.sheet_break();
    column_ = sink_.column();
  }

  // What is held goes to the sink; call before the sink is used otherwise.
  void release() {
    if (length_ == 0) return;
    sink_.write(std::string_view(held_.data(), length_));
    length_ = 0;
  }

 private:
  // Where the sink's column stands after `count` more characters: it wraps
  // at its width, and waits at width + 1 after the last column.
  int column_after(std::size_t count) const {
    const auto n = static_cast<int>(count);
    if (width_ == 0 || column_ + n <= width_ + 1) return column_ + n;
    return (column_ + n - 2) % width_ + 2;
  }

  Sink& sink_;
  int width_;
  int column_;
  std::array<char, 256> held_;
  std::size_t length_ = 0;
};

}  // namespace pakstat
