// A failure that ends the run. It carries the message the operator sees; the
// one place that shows it is in main.
#pragma once

#include <stdexcept>
#include <string>

namespace pakstat {

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& message, std::string detail = {}, std::string context = {})
      : std::runtime_error(message), detail_(std::move(detail)), context_(std::move(context)) {}
  // A second line shown under the message (the spooler's own words).
  const std::string& detail() const { return detail_; }
  // The file and the step, shown on the row before the message
  // ("Writing LOG.410:").
  const std::string& context() const { return context_; }
  // What to do about it, shown on the row after the detail.
  const std::string& hint() const { return hint_; }
  RunFailure& add_hint(std::string hint) {
    hint_ = std::move(hint);
    return *this;
  }

 private:
  std::string detail_;
  std::string context_;
  std::string hint_;
};

// The operator's words for a system error number.
std::string errno_message(int err);
// The system's own words for it, shown under the operator's where those do
// not tell which error it was ("Too many open files" under "Device I/O
// error"); empty where they do.
std::string system_words(int err);

[[noreturn]] void fail_with_errno(int err);
// The same, with the file and the step it failed at.
[[noreturn]] void fail_with_errno(int err, const std::string& context);

// "Writing LOG.410:": the row shown before a failure's message.
std::string step_on(const std::string& step, const std::string& file);

inline const char* const kDeviceIoError = "Device I/O error";
inline const char* const kOutOfMemory = "Out of memory";
inline const char* const kInputPastEnd = "Input past end of file";
inline const char* const kNotARegularFile = "Not a regular file";
inline const char* const kDeviceFault = "Device fault";

}  // namespace pakstat
