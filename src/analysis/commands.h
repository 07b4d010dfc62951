// The commands users give: messages sent, read, killed and forwarded, and
// ASCII uploads and downloads.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/line_context.h"
#include "analysis/task_errors.h"

namespace pakstat {

// Up to length characters right after the colon at column colon. Inline: it
// is read for every command line.
inline std::string_view command_text(std::string_view line, std::size_t colon, std::size_t length) {
  if (colon >= line.size()) return {};
  return line.substr(colon, length);
}

namespace command_tables {

// What a command counts.
enum Counted : signed char {
  kRead,
  kKilled,
  kSentUntagged,
  kSentPrivate,
  kSentNts,
  kSentBulletin,
  kForwarded,
  kAsciiDownload,
  kAsciiUpload,
};

struct Command {
  std::string_view text;
  Counted counted;
};

// Compared in this order; only these spellings of the pairs count.
inline constexpr Command kTwoCharacterCommands[] = {
    {"SP", kSentPrivate},  {"sp", kSentPrivate}, {"SB", kSentBulletin},
    {"sb", kSentBulletin}, {"st", kSentNts},     {"ST", kSentNts},
};

inline constexpr Command kOneCharacterCommands[] = {
    {"R", kRead},         {"r", kRead},          {"k", kKilled},        {"K", kKilled},
    {"S", kSentUntagged}, {"s", kSentUntagged},  {":", kKilled},        {"F", kForwarded},
    {"f", kForwarded},    {"D", kAsciiDownload}, {"d", kAsciiDownload}, {"u", kAsciiUpload},
    {"U", kAsciiUpload},
};

using CounterOf = std::array<signed char, 256>;  // -1 = no command

// What each command character counts, or of each second character after
// the first one: the first row of a table that matches wins.
constexpr CounterOf counters(const auto& table, char first) {
  CounterOf c{};
  c.fill(-1);
  for (const Command& cmd : table) {
    if (cmd.text.size() == 2 && cmd.text[0] != first) continue;
    auto i = static_cast<unsigned char>(cmd.text.back());
    if (c[i] < 0) c[i] = static_cast<signed char>(cmd.counted);
  }
  return c;
}

// Second characters after "S", after "s", and after any other first one.
inline constexpr CounterOf kAfterFirst[3] = {counters(kTwoCharacterCommands, 'S'),
                                             counters(kTwoCharacterCommands, 's'),
                                             counters(kTwoCharacterCommands, 0)};
inline constexpr CounterOf kSingle = counters(kOneCharacterCommands, 0);

// What a command counts, or -1. Users give any command in any order, so
// both tables are read and one answer chosen without a branch.
inline int command_counted(std::string_view pair) {
  if (pair.empty()) return -1;
  const auto first = static_cast<unsigned char>(pair[0]);
  const auto second = static_cast<unsigned char>(pair.size() == 2 ? pair[1] : 0);
  const int row = 2 - 2 * (first == 'S') - (first == 's');
  const int two = kAfterFirst[row][second];
  const int one = kSingle[first];
  const int use_one = two >> 31;  // all ones when two is -1
  return (one & use_one) | (two & ~use_one);
}

}  // namespace command_tables

// Adds `forwards` forwards at the day and hour of a timestamp (a line's
// first 11 characters).
void count_forwards(DayHourTable& table, std::string_view timestamp, long forwards);

// The forwards of the timestamp the reading leaves, to the day x hour table.
// Every line of one timestamp has its day and hour, so they are counted
// together: one forward in ten commands, given in any order, is then no
// branch taken the wrong way each time.
inline void count_pending_forwards(LineContext& ctx, std::string_view timestamp) {
  count_forwards(ctx.state.forwards, timestamp, ctx.forwards_pending);
  ctx.forwards_pending = 0;
}

// Where each count a command adds to lies in a user's record, in bytes from
// its start, taken from a record as the program starts. Users give the
// commands in any order: the count is found by one table read, not chosen
// among the fields by a branch.
inline const std::array<std::ptrdiff_t, command_tables::kAsciiUpload + 1> kCountPlace = [] {
  User user;
  const auto place = [&user](const float& count) {
    return reinterpret_cast<const char*>(&count) - reinterpret_cast<const char*>(&user);
  };
  const MessageCounts& m = user.messages;
  return std::array{place(m.read),
                    place(m.killed),
                    place(m.sent_untagged),
                    place(m.sent_private),
                    place(m.sent_nts),
                    place(m.sent_bulletin),
                    place(m.forwarded),
                    place(user.downloads.ascii),
                    place(user.uploads.ascii)};
}();

// The user's count of what a command counts.
inline float& count_of(User& user, command_tables::Counted counted) {
  return *reinterpret_cast<float*>(reinterpret_cast<char*>(&user) + kCountPlace[counted]);
}
void write_undecodable_command(LineContext& ctx, std::size_t colon);

// Counts the command after the colon at index colon for the user that holds
// the line's task, or writes the line as an error. Inline: half the lines of a busy
// month are commands.
inline void decode_command(LineContext& ctx, std::size_t colon) {
  // The user is looked for first: a line of no user writes only that error.
  const int x = user_of_line(ctx, "NOT FOUND IN LINE", 14, 0);
  if (x == 0) return;
  using namespace command_tables;
  const int counted = command_counted(command_text(ctx.line, colon + 1, 2));
  if (counted < 0) [[unlikely]]
    return write_undecodable_command(ctx, colon + 1);
  count_of(ctx.state.users[x], static_cast<Counted>(counted)) += 1;
  ctx.forwards_pending += counted == kForwarded;
}

}  // namespace pakstat
