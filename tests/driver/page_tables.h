// Reading the month's page back in tests: the cells of a table, and the
// report file's lines, compared word by word.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace pakstat {

inline std::string unescape_html(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  return s;
}

// The rows of the body and foot of the table with this id, as cell texts
// without markup.
inline std::vector<std::vector<std::string>> table_rows(const std::string& page,
                                                        const std::string& id) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = page.find("<table id=\"" + id + "\"");
  if (start == std::string::npos) return rows;
  std::size_t end = page.find("</table>", start);
  std::size_t body = page.find("<tbody>", start);
  // A row's tag may have attributes: "<tr>" or "<tr class=...>".
  auto next_row = [&](std::size_t from) {
    for (std::size_t at = page.find("<tr", from); at != std::string::npos;
         at = page.find("<tr", at + 1))
      if (page[at + 3] == '>' || page[at + 3] == ' ') return at;
    return std::string::npos;
  };
  for (std::size_t tr = next_row(body); tr < end; tr = next_row(tr + 1)) {
    std::size_t tr_end = page.find("</tr>", tr);
    std::vector<std::string> cells;
    for (std::size_t c = page.find("<t", page.find('>', tr)); c < tr_end;
         c = page.find("<t", c + 1)) {
      if (page.compare(c, 3, "<th") != 0 && page.compare(c, 3, "<td") != 0) continue;
      std::size_t open_end = page.find('>', c) + 1;
      std::size_t close = page.find(page.compare(c, 3, "<th") == 0 ? "</th>" : "</td>", c);
      std::string text;
      bool in_tag = false;
      for (std::size_t i = open_end; i < close; ++i) {
        if (page[i] == '<') in_tag = true;
        if (!in_tag) text += page[i];
        if (page[i] == '>') in_tag = false;
      }
      cells.push_back(unescape_html(text));
      c = close;
    }
    rows.push_back(cells);
    tr = tr_end;
  }
  return rows;
}

// The words of a text, a lone ":" dropped (the report's column of colons),
// joined by single blanks.
inline std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) {
    if (word == ":") continue;
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

inline std::string words(const std::vector<std::string>& cells, std::size_t from = 0) {
  std::string joined;
  for (std::size_t i = from; i < cells.size(); ++i)
    joined += cells[i] + " ";
  return words(joined);
}

// The report's lines as words, CR LF and form feeds taken away.
inline std::vector<std::string> report_words(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::string clean;
    for (char c : line)
      if (c != '\r' && c != '\f') clean += c;
    lines.push_back(words(clean));
  }
  return lines;
}

}  // namespace pakstat
