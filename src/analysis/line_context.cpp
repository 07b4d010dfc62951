/*
 * Reads a column field as a number when the two inline shortcuts of field_value don't apply:
 * blanks are skipped, one sign is taken, and digits count up to the first other byte, so " -7x"
 * gives -7 and a field without digits 0.
 */
#include "analysis/line_context.h"

#include <cstdint>

namespace pakstat {

float field_value_slow(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  // A field starting past the line's end reads as 0; one that only ends past it is cut short by
  // substr.
  if (last < first || static_cast<std::size_t>(first) > line.size()) return 0;
  std::string_view field = line.substr(first - 1, last - first + 1);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ')
    ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  // Whole numbers in an integer, as far as it holds them exactly.
  constexpr std::size_t kExactDigits = 18;
  std::int64_t whole = 0;
  double value = 0;
  std::size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    int d = field[i] - '0';
    if (digits < kExactDigits) {
      whole = whole * 10 + d;
    } else {
      // The 19th digit moves the sum to double, since 19 digits can overflow the 64-bit integer.
      if (digits == kExactDigits) value = static_cast<double>(whole);
      value = value * 10 + d;
    }
  }
  if (digits <= kExactDigits) value = static_cast<double>(whole);
  return static_cast<float>(negative ? -value : value);
}

}  // namespace pakstat
