// The two ways a number is written: the plain number form and the "#"-field
// formats. Pure functions; the sinks only place the text they return.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pakstat {

// Sign place, the value to 7 significant digits in fixed or exponent form,
// and one trailing blank: 5 -> " 5 ", -1 -> "-1 ", 0.25 -> " .25 ".
std::string number_form(double value);

// Room for the number form of a whole number of at most 7 digits.
constexpr std::size_t kWholeFormRoom = 10;

// number_form of a whole number of at most 7 digits, written so that it ends
// at `end`; returns its start, or nullptr for any other value. The line
// numbers and counts a run writes by the hundred thousand take this way,
// without a string.
char* whole_number_form(double value, char* end);

// The value laid out by a field format such as "#####", "###.#" or
// "####### " (literal characters after the field are copied every time).
std::string using_form(std::string_view format, double value);

}  // namespace pakstat
