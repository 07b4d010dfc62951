// Text for the pages: everything from the log comes from the air, so it is
// shown as the screen shows it and can never become markup.
#pragma once

#include <string>
#include <string_view>

namespace pakstat {

// UTF-8 text with the five characters of markup escaped.
std::string html_escape(std::string_view utf8);

// The log's bytes as their code page 437 characters (control bytes as their
// glyphs, as on the screen), escaped.
std::string html_from_log(std::string_view bytes);

// A file name as a relative link: every byte but letters, digits and ".-_"
// percent-encoded, so it can name no other place.
std::string href_for_file(std::string_view name);

}  // namespace pakstat
