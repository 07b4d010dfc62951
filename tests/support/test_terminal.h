// A terminal for the tests that read what the program draws, from the
// renderer's frames or from the built program on a pseudo-terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

// A terminal that takes only what the renderer may send: cursor position,
// colour and blink, erase; text as UTF-8 of printable characters. It keeps
// each cell's character and colours; anything else is recorded as a
// problem, with where it stood in the output.
struct TestTerminal {
  struct Cell {
    std::string glyph = " ";
    int fg = -1;  // ECMA-48 colour number, 8-15 for the bright ones; -1 default
    int bg = -1;
    bool blink = false;
  };
  std::array<std::array<Cell, 80>, 25> grid{};
  int row = 1;
  int column = 1;
  Cell pen;
  std::vector<std::string> problems;
  int sgr_count = 0;    // colour sequences taken
  int erase_count = 0;  // screens erased

  std::string row_text(int r) const {
    std::string s;
    for (const Cell& c : grid[r - 1])
      s += c.glyph;
    return s;
  }
  std::string screen_text() const {
    std::string s;
    for (int r = 1; r <= 25; ++r)
      s += row_text(r) + "\n";
    return s;
  }

  void feed(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      unsigned char b = static_cast<unsigned char>(out[i]);
      if (b == 0x1b) {
        i = control_sequence(out, i);
      } else if (b < 0x20 || b == 0x7f) {
        problem(out, i, "raw control byte " + std::to_string(b));
        ++i;
      } else {
        i = character(out, i);
      }
    }
  }

 private:
  void problem(std::string_view out, std::size_t at, const std::string& what) {
    std::string context;
    for (char c : out.substr(at > 20 ? at - 20 : 0, 40)) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u < 0x7f) {
        context += c;
      } else {
        context += '<';
        context += std::to_string(u);
        context += '>';
      }
    }
    problems.push_back(what + " at byte " + std::to_string(at) + " near: " + context);
  }

  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> n{0};
    for (char c : params) {
      if (c == ';')
        n.push_back(0);
      else
        n.back() = n.back() * 10 + (c - '0');
    }
    return n;
  }

  // A colour sequence's numbers: false for one the renderer never sends.
  bool colour(const std::vector<int>& n) {
    ++sgr_count;
    for (int v : n) {
      if (v == 0)
        pen = Cell{};
      else if (v == 5)
        pen.blink = true;
      else if (v >= 30 && v <= 37)
        pen.fg = v - 30;
      else if (v >= 90 && v <= 97)
        pen.fg = v - 90 + 8;
      else if (v >= 40 && v <= 47)
        pen.bg = v - 40;
      else
        return false;
    }
    return true;
  }

  // ESC [ digits-and-semicolons final; nothing else is the program's own.
  std::size_t control_sequence(std::string_view out, std::size_t at) {
    if (at + 1 >= out.size() || out[at + 1] != '[') {
      problem(out, at, "escape not followed by [");
      return at + 1;
    }
    std::size_t i = at + 2;
    while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'))
      ++i;
    if (i >= out.size()) {
      problem(out, at, "unfinished control sequence");
      return i;
    }
    std::string_view params = out.substr(at + 2, i - at - 2);
    char final = out[i];
    std::vector<int> n = numbers(params);
    bool ok = false;
    if (final == 'H') {
      if (params.empty()) {
        row = column = 1;
        ok = true;
      } else if (n.size() == 2 && n[0] >= 1 && n[0] <= 25 && n[1] >= 1 && n[1] <= 80) {
        row = n[0];
        column = n[1];
        ok = true;
      }
    } else if (final == 'J') {
      ok = params == "2";
      if (ok) {
        ++erase_count;
        for (auto& r : grid)
          r.fill(Cell{" ", -1, pen.bg, false});
      }
    } else if (final == 'm') {
      ok = colour(n);
    }
    if (!ok) problem(out, at, "foreign control sequence");
    return i + 1;
  }

  // One UTF-8 character, strictly decoded; C1 controls (U+0080 to U+009F)
  // act on a UTF-8 terminal as well and are problems too.
  std::size_t character(std::string_view out, std::size_t at) {
    unsigned char b = static_cast<unsigned char>(out[at]);
    std::size_t len = b < 0x80             ? 1
                      : (b & 0xE0) == 0xC0 ? 2
                      : (b & 0xF0) == 0xE0 ? 3
                      : (b & 0xF8) == 0xF0 ? 4
                                           : 0;
    if (len == 0 || at + len > out.size()) {
      problem(out, at, "not UTF-8: byte " + std::to_string(b));
      return at + 1;
    }
    unsigned cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char c = static_cast<unsigned char>(out[at + k]);
      if ((c & 0xC0) != 0x80) {
        problem(out, at, "not UTF-8: byte " + std::to_string(b));
        return at + 1;
      }
      cp = cp << 6 | (c & 0x3F);
    }
    constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      problem(out, at, "malformed UTF-8");
    } else if (cp >= 0x80 && cp <= 0x9F) {
      problem(out, at, "C1 control, code point " + std::to_string(cp));
    } else if (column > 80) {
      problem(out, at, "text past column 80");
    } else {
      Cell cell = pen;
      cell.glyph = std::string(out.substr(at, len));
      grid[row - 1][column++ - 1] = cell;
    }
    return at + len;
  }
};

}  // namespace pakstat
