// The commands users give: messages sent, read, killed and forwarded, and
// ASCII uploads and downloads.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/dispatch.h"

namespace pakstat {

// Counts the command after the colon at column colon (1-based) for the user
// that holds the line's task, or reports the line.
void decode_command(LineContext& ctx, std::size_t colon);

// Up to length characters right after the colon at column colon. Inline: it
// is read for every command line.
inline std::string_view command_text(std::string_view line, std::size_t colon, std::size_t length) {
  if (colon >= line.size()) return {};
  return line.substr(colon, length);
}

// One forward at the day and hour of the line.
void count_forward_time(AnalysisState& state, std::string_view line);

}  // namespace pakstat
