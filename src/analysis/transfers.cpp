#include "analysis/transfers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/task_errors.h"
#include "console/byte_search.h"

namespace pakstat {

namespace {

// A transfer line whose task no user holds: the message and its colours.
constexpr std::string_view kTransferWithoutUser = "NOT FOUND (FILE TRANSFER)";
constexpr int kTransferWithoutUserFg = 14;
constexpr int kTransferWithoutUserBg = 1;

constexpr unsigned kXmodem = 1, kYmodem = 2, kYapp = 4;

std::uint64_t eight_bytes(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The protocols whose text starts at index i: a bit for each. Which text a
// line names is past guessing, so with eight bytes to read they are all
// compared at once, without a branch.
inline unsigned protocols_at(std::string_view line, std::size_t i) {
  const std::string_view rest = line.substr(i);
  if (rest.size() >= 8) {
    const std::uint64_t w = eight_bytes(rest.data());
    const std::uint64_t six = w & eight_bytes("\xff\xff\xff\xff\xff\xff\0");
    const std::uint64_t four = w & eight_bytes("\xff\xff\xff\xff\0\0\0");
    const auto is = [](std::uint64_t bytes, const char(&text)[8]) -> unsigned {
      return bytes == eight_bytes(text);
    };
    return (is(six, "XMODEM\0") | is(six, "xmodem\0")) * kXmodem +
           (is(six, "YMODEM\0") | is(six, "ymodem\0")) * kYmodem +
           (is(four, "yapp\0\0\0") | is(four, "YAPP\0\0\0")) * kYapp;
  }
  unsigned found = 0;
  if (rest.starts_with("XMODEM") || rest.starts_with("xmodem")) found |= kXmodem;
  if (rest.starts_with("YMODEM") || rest.starts_with("ymodem")) found |= kYmodem;
  if (rest.starts_with("yapp") || rest.starts_with("YAPP")) found |= kYapp;
  return found;
}

bool is_x_or_y(char c) {
  // Setting bit 5 gives x from X or x only, and y from Y or y.
  const char folded = static_cast<char>(c | 0x20);
  return folded == 'x' || folded == 'y';
}

// Bit i set where byte i of the 16 at p is X, x, Y or y.
unsigned x_or_y_in_16(const char* p) {
#if defined(__SSE2__)
  const __m128i folded =
      _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(0x20));
  const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('x')),
                                    _mm_cmpeq_epi8(folded, _mm_set1_epi8('y')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  unsigned mask = 0;
  for (int i = 0; i < 16; ++i)
    if (is_x_or_y(p[i])) mask |= 1u << i;
  return mask;
#endif
}

// Every text named starts with X or Y in either case, so the texts are tried
// only there: one scan of the line, 16 bytes at a time, in place of a search
// for each text.
unsigned protocols_named(std::string_view line) {
  const std::size_t n = line.size();
  unsigned found = 0;
  if (n >= kFewestWithinBytes && n <= kMostWithinBytes) {
    for (std::uint64_t hits = mask_within(line, x_or_y_in_16); hits != 0; hits &= hits - 1)
      found |= protocols_at(line, static_cast<std::size_t>(std::countr_zero(hits)));
    return found;
  }
  if (n < 16) {
    for (std::size_t i = 0; i < n; ++i)
      if (is_x_or_y(line[i])) found |= protocols_at(line, i);
    return found;
  }
  // The last block overlaps the one before: a position tried twice adds nothing.
  for (std::size_t i = 0;; i = std::min(i + 16, n - 16)) {
    for (unsigned hits = x_or_y_in_16(line.data() + i); hits != 0; hits &= hits - 1)
      found |= protocols_at(line, i + static_cast<std::size_t>(std::countr_zero(hits)));
    if (i == n - 16) return found;
  }
}

void write_undecodable(LineContext& ctx, int xfer) {
  // Kind 1 sets its colour on the screen even when the message goes to the
  // printer.
  LineError error = line_error(
      xfer == 1 ? 11 : 12, 1, ctx.lines_read,
      {error_text("FUNCTION ERROR IN LINE"), error_number(static_cast<float>(ctx.lines_read)),
       error_text("UNABLE TO DECODE (FILE XFER)", Sep::newline)});
  error.screen_colour_first = xfer == 1;
  write_error(ctx.errors, error);
}

// The user's count a transfer of kind xfer adds to, or null when it names no
// protocol. Of the protocols named the first of XMODEM, YMODEM, YAPP counts:
// the lowest bit found, its count taken from a table, as the protocol of
// the next transfer is past guessing.
float* transfer_count(User& user, std::string_view line, int xfer) {
  if (xfer == 3) return &user.uploads.ascii;
  if (xfer == 4) return &user.downloads.ascii;
  static constexpr float ProtocolCounts::*kCountOfFirst[] = {
      &ProtocolCounts::xmodem, &ProtocolCounts::ymodem, &ProtocolCounts::yapp};
  const unsigned found = protocols_named(line);
  if (found == 0) return nullptr;
  ProtocolCounts& counts = xfer == 1 ? user.uploads : user.downloads;
  return &(counts.*kCountOfFirst[std::countr_zero(found)]);
}

}  // namespace

void decode_file_transfer(LineContext& ctx, int xfer) {
  const int x =
      user_of_line(ctx, kTransferWithoutUser, kTransferWithoutUserFg, kTransferWithoutUserBg);
  if (x == 0) return;
  float* count = transfer_count(ctx.state.users[x], ctx.line, xfer);
  if (!count) return write_undecodable(ctx, xfer);
  *count += 1;
}

}  // namespace pakstat
