/*
 * Checks the text of numbers against tables of worked cases. number_form writes a value in free
 * form, whole_number_form gives the same text for whole numbers in room the caller owns, and
 * using_form fits a value into a field of # marks. The free form keeps at most seven significant
 * digits, so longer values come out rounded.
 */
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pakstat {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

TEST(NumberForm, WritesSignPlaceSevenDigitsAndTrailingBlank) {
  // Seven digits are written plainly, so 9999999 stays and 10000000 takes an exponent. Small
  // values meet the same limit: 1e-7 fits seven decimals, 1.5e-7 would need eight. The f suffix
  // passes a single-precision value; 0.1f still gives .1 because its error lies beyond the seventh
  // digit.
  const NumberCase cases[] = {
      {5, " 5 "},
      {-1, "-1 "},
      {0, " 0 "},
      {0.25f, " .25 "},
      {92.0f / 60.0f, " 1.533333 "},
      {9999999, " 9999999 "},
      {10000000, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
      {1e-7f, " .0000001 "},
      {1.5e-7f, " 1.5E-07 "},
      {10, " 10 "},
      {1200, " 1200 "},
      {1234.5f, " 1234.5 "},
      {-0.5f, "-.5 "},
      {0.1f, " .1 "},
      {99999995, " 1E+08 "},  // the rounding carries into a new digit
      {16777216, " 1.677722E+07 "},
      {-12.6f, "-12.6 "},
      {1e30f, " 1E+30 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(number_form(c.value), c.text) << c.value;
}

TEST(NumberForm, WholeNumbersWrittenWithoutAStringAreTheSame) {
  for (double value :
       {0.0, -0.0, 7.0, -7.0, 10.0, 100.0, 4096.0, 1234560.0, 9999999.0, -9999999.0}) {
    char room[kWholeFormRoom];
    const char* end = room + sizeof room;
    // The text ends exactly at the pointer passed in and the result is its start, so the string is
    // built from that pair.
    const char* start = whole_number_form(value, room + sizeof room);
    ASSERT_NE(start, nullptr) << value;
    EXPECT_EQ(std::string(start, end), number_form(value)) << value;
  }
  // Null is the answer for a fraction, for more than seven digits and for NaN.
  for (double value : {0.5, -1.25, 10000000.0, -10000000.0, 1e30, std::nan("")}) {
    char room[kWholeFormRoom];
    EXPECT_EQ(whole_number_form(value, room + sizeof room), nullptr) << value;
  }
}

struct UsingCase {
  const char* format;
  double value;
  const char* text;
};

TEST(UsingForm, LaysValuesOutInTheirFields) {
  // The places before the point also hold the sign: -1.5 in ###.# is a blank, the minus and the
  // digits. The blank after the marks in "####### " is copied to the text.
  const UsingCase cases[] = {
      {"#####", 12, "   12"},
      {"##", 7, " 7"},
      {"###.#", 12.34f, " 12.3"},
      {"###.#", 5, "  5.0"},
      {"###.#", -1.5f, " -1.5"},
      {"###.#", 0.5f, "  0.5"},
      {"#####", 0, "    0"},
      {"###.#", 2.25f, "  2.3"},   // a half rounds the magnitude up
      {"###.#", -2.25f, " -2.3"},  // away from zero
      {"###.#", 754.0f / 60.0f, " 12.6"},
      {"###.#", -0.04f, " -0.0"},  // the sign of the value before rounding
      {"###", 23, " 23"},
      {"####### ", 4, "      4 "},
      {"#######", 0, "      0"},
      {"######", 123456, "123456"},
      {"###.#", 0.05f, "  0.1"},  // 0.05 to 7 digits first, then half up
      {"###.#", 0, "  0.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(using_form(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(UsingForm, OverflowsWithPercentOrExponentInsideTheField) {
  // A minus needs a place too, so -12345 overflows five. For 1234567890 in ##### the exponent form
  // gives one place to the sign and four to the digits: 1235, with E+06 making up the size.
  const UsingCase cases[] = {
      {"#####", 123456, "%123456"},
      {"###.#", 1000, "%1000.0"},
      {"###.#", 999.96f, "%1000.0"},  // rounding makes it overflow
      {"##", 100, "%100"},
      {"##", 123, "%123"},
      {"#####", -12345, "%-12345"},
      {"#####", 123456789, "%123456800"},  // nine digits still fit p + 4
      {"#####", 1234567890, "% 1235E+06"},
      {"#####", -1234567890, "%-1235E+06"},
      {"###.#", 1234567890, "% 12.3E+08"},
      {"####### ", 123456789, "%123456800 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(using_form(c.format, c.value), c.text) << c.format << " " << c.value;
}

}  // namespace
}  // namespace pakstat
