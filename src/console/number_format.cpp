#include "console/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pakstat {
namespace {

// A decimal value: digits x 10^exponent, no leading or trailing zeros
// (zero has no digits).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  int point_position() const { return static_cast<int>(digits.size()) + exponent; }
};

void strip_trailing_zeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
}

// Drops all but the first `wanted` digits, a 5 or more in the first dropped
// digit rounding the magnitude up.
void round_to_digits(Decimal& d, int wanted) {
  if (wanted < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<int>(d.digits.size()) <= wanted) return;
  bool up = d.digits[wanted] >= '5';
  d.exponent += static_cast<int>(d.digits.size()) - wanted;
  d.digits.resize(wanted);
  if (up) {
    int i = wanted - 1;
    while (i >= 0 && d.digits[i] == '9')
      d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All nines (or no digit wanted): the carry makes a new leading 1.
      d.digits.insert(d.digits.begin(), '1');
      if (wanted > 0) {
        d.digits.pop_back();
        ++d.exponent;
      }
    }
  }
  strip_trailing_zeros(d);
}

// The exact value of a double, then rounded to 7 significant digits: the
// precision of the single-precision values the program prints.
Decimal to_decimal(double value) {
  Decimal d;
  d.negative = std::signbit(value) && value != 0;
  double a = std::fabs(value);
  if (a == 0 || std::isnan(a)) return d;
  if (std::isinf(a)) a = 1.701412e38;  // an overflow shows as the largest single value
  if (a < 1e15 && a == std::floor(a)) {
    // Whole numbers are nearly all the program prints: no need for printf.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(a)).ptr;
    d.digits.assign(digits, end);
    d.exponent = 0;
    strip_trailing_zeros(d);
    round_to_digits(d, 7);
    return d;
  }
  char buf[128];
  // glibc prints the exact binary value; 60 digits leave no carry to fear.
  std::snprintf(buf, sizeof buf, "%.60e", a);
  char* e = buf;
  while (*e != 'e')
    ++e;
  int exp10 = std::atoi(e + 1);
  for (char* p = buf; p < e; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  d.exponent = exp10 - (static_cast<int>(d.digits.size()) - 1);
  strip_trailing_zeros(d);
  round_to_digits(d, 7);
  return d;
}

std::string exponent_text(int exp) {
  std::string s = exp < 0 ? "-" : "+";
  int a = std::abs(exp);
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

}  // namespace

char* whole_number_form(double value, char* end) {
  if (!(value >= -9999999 && value <= 9999999)) return nullptr;
  const long whole = static_cast<long>(value);
  if (static_cast<double>(whole) != value) return nullptr;
  char* p = end;
  *--p = ' ';
  auto n = static_cast<unsigned>(whole < 0 ? -whole : whole);
  // Two digits a step, from a table: the line counter is written before
  // each line error.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; n >= 100; n /= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
  }
  if (n >= 10) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  *--p = static_cast<char>('0' + n);
  *--p = whole < 0 ? '-' : ' ';
  return p;
}

std::string number_form(double value) {
  char whole[kWholeFormRoom];
  char* const end = whole + sizeof whole;
  if (char* start = whole_number_form(value, end)) return std::string(start, end);
  Decimal d = to_decimal(value);
  std::string s = d.negative ? "-" : " ";
  if (d.digits.empty()) return s + "0 ";
  int k = static_cast<int>(d.digits.size());
  int e = d.exponent;
  if (std::abs(e) <= 7 && k + e <= 7) {
    if (e >= 0) {
      s += d.digits + std::string(e, '0');
    } else if (k > -e) {
      s.append(d.digits, 0, k + e).append(".").append(d.digits, k + e);
    } else {
      s.append(".").append(-e - k, '0').append(d.digits);
    }
  } else {
    s += d.digits[0];
    if (k > 1) s.append(".").append(d.digits, 1);
    s.append("E").append(exponent_text(e + k - 1));
  }
  return s + " ";
}

namespace {

struct FieldFormat {
  int before = 0;  // "#" before the point
  int after = 0;   // "#" after it
  bool point = false;
  std::string_view literal;  // what follows the field
};

FieldFormat parse_format(std::string_view format) {
  FieldFormat f;
  std::size_t i = 0;
  while (i < format.size() && format[i] == '#')
    ++f.before, ++i;
  if (i < format.size() && format[i] == '.') {
    f.point = true;
    ++i;
    while (i < format.size() && format[i] == '#')
      ++f.after, ++i;
  }
  f.literal = format.substr(i);
  return f;
}

// Integer and fraction digits of d rounded to q decimal places.
void split_fixed(Decimal d, int q, std::string& integer, std::string& fraction) {
  if (d.exponent < -q) round_to_digits(d, d.point_position() + q);
  int point = d.point_position();
  std::string all = d.digits;
  if (d.exponent > 0) all += std::string(d.exponent, '0');
  if (point <= 0) {
    integer.clear();
    fraction = std::string(-point, '0') + all;
  } else {
    integer = all.substr(0, point);
    fraction = all.substr(point);
  }
  fraction.resize(q, '0');
}

// The bad-overflow form: sign place, p-1 digits, the fraction, an exponent.
std::string overflow_exponent_form(Decimal d, const FieldFormat& f) {
  int mantissa = std::max(f.before - 1, 1);
  round_to_digits(d, mantissa + f.after);
  int exp = d.point_position() - mantissa;
  std::string all = d.digits;
  all.resize(mantissa + f.after, '0');
  std::string s = d.negative ? "-" : " ";
  s += all.substr(0, mantissa);
  if (f.point) s.append(".").append(all, mantissa);
  return s.append("E").append(exponent_text(exp));
}

}  // namespace

std::string using_form(std::string_view format, double value) {
  FieldFormat f = parse_format(format);
  Decimal d = to_decimal(value);
  std::string integer, fraction;
  split_fixed(d, f.after, integer, fraction);
  // The sign is the value's own, even where it rounds to zero.
  std::string sign = d.negative ? "-" : "";
  int used = static_cast<int>(sign.size() + integer.size());
  if (integer.empty() && used < f.before) {
    integer = "0";
    ++used;
  }
  std::string body = sign + integer;
  if (f.point) body.append(".").append(fraction);
  std::string out;
  if (used > f.before + 4) {
    out.assign("%").append(overflow_exponent_form(d, f));
  } else if (used > f.before) {
    out.assign("%").append(body);
  } else {
    out = std::string(f.before - used, ' ') + body;
  }
  out += f.literal;
  return out;
}

}  // namespace pakstat
