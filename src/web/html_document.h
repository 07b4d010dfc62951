// What the month's page and the index share: one self-contained document,
// inline style, no script (the page's policy forbids any), light and dark
// colours from the reader's preference.
#pragma once

#include <string>
#include <string_view>

namespace pakstat {

std::string document_start(std::string_view title_html);
std::string document_end();

// A table cell; the text is markup already escaped.
std::string th_col(std::string_view html);
std::string th_row(std::string_view html);
std::string td(std::string_view html);

}  // namespace pakstat
