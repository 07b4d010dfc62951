/*
 * Makes text fit to stand in a page, and file names fit to stand in a link. Log bytes are
 * converted from code page 437 first and escaped second, so the escaping works on the characters
 * that will be shown.
 */
#include "web/html_text.h"

#include "console/cp437.h"

namespace pakstat {

std::string html_escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // A single pass never escapes an ampersand it has just written. Bytes of longer UTF-8 characters
  // match no case and pass unchanged.
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string html_from_log(std::string_view bytes) {
  return html_escape(cp437_to_utf8(bytes));
}

std::string href_for_file(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // Unsigned, so that b >> 4 stays within 0 to 15 as an index; a space becomes %20.
    auto b = static_cast<unsigned char>(c);
    bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                 b == '.' || b == '-' || b == '_';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  // With ":" encoded no name reads as a scheme; "./" makes it a file beside the page.
  return "./" + out;
}

}  // namespace pakstat
