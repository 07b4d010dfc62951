// A failure that ends the run. It carries the message the operator sees; the
// one place that shows it is in main.
#pragma once

#include <stdexcept>
#include <string>

namespace pakstat {

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& message, std::string detail = {})
      : std::runtime_error(message), detail_(std::move(detail)) {}
  // A second line shown under the message (the spooler's own words).
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

// The operator's words for a system error number.
std::string errno_message(int err);

[[noreturn]] void fail_with_errno(int err);

inline const char* const kInputPastEnd = "Input past end of file";

}  // namespace pakstat
