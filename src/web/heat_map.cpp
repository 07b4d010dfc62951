/*
 * Builds an HTML table whose cells are shaded by their size, with a legend above it. A first pass
 * finds the largest cell; heat_level then turns each cell's share of it into a level, which
 * becomes the class the style sheet colours. The totals come ready-made in HeatMap and are printed
 * unshaded.
 */
#include "web/heat_map.h"

#include <algorithm>
#include <cmath>

#include "web/bar_chart.h"
#include "web/html_document.h"

namespace pakstat {
namespace {

std::string shaded_cell(float value, float largest) {
  return "<td class=\"h" + std::to_string(heat_level(value, largest)) + "\">" +
         plain_number(value) + "</td>";
}

// What each shade stands for: the whole counts it covers.
std::string legend(const std::string& id, float largest) {
  std::string out =
      "<p class=\"legend\" id=\"" + id + "-legend\">Shades: <span class=\"h0\">0</span>";
  for (int level = 1; level <= kHeatLevels && largest > 0; ++level) {
    // Each level starts just after the previous one ends. With a largest value of 12 the ranges
    // are 1-2, 3-4, 5-7, 8-9 and 10-12.
    const double from = std::floor(static_cast<double>(largest) * (level - 1) / kHeatLevels) + 1;
    const double to = std::floor(static_cast<double>(largest) * level / kHeatLevels);
    // A level can cover no whole number: with a largest value of 3, levels 1 and 3 are left out.
    if (to < from) continue;
    out += " <span class=\"h" + std::to_string(level) + "\">";
    if (to > from) out += plain_number(static_cast<float>(from)) + "&ndash;";
    out += plain_number(static_cast<float>(to)) + "</span>";
  }
  return out + "</p>\n";
}

}  // namespace

int heat_level(float value, float largest) {
  if (!(value > 0) || !(largest > 0)) return 0;
  // Rounding up gives even a tiny share level 1; 5 out of 12 gives ceil(2.08) = 3, matching the
  // legend.
  const int level = static_cast<int>(std::ceil(value / largest * kHeatLevels));
  return std::clamp(level, 1, kHeatLevels);
}

std::string heat_map_html(const HeatMap& map) {
  float largest = 0;
  for (const std::vector<float>& row : map.cells)
    for (float v : row)
      largest = std::max(largest, v);
  std::string out = legend(map.id, largest);
  out += "<div class=\"scroll\"><table id=\"" + map.id + "\" class=\"heat\">\n<caption>" +
         map.caption_html + "</caption>\n<thead><tr>" + th_col(map.corner_html);
  for (const std::string& head : map.column_heads_html)
    out += th_col(head);
  out += th_col("Total") + "</tr></thead>\n<tbody>\n";
  for (std::size_t r = 0; r < map.cells.size(); ++r) {
    // rows_marked may be shorter than cells, but row_heads_html and row_totals are read without a
    // check and need an entry for every row.
    const bool marked = r < map.rows_marked.size() && map.rows_marked[r];
    out += marked ? "<tr class=\"marked\">" : "<tr>";
    out += th_row(map.row_heads_html[r]);
    for (float v : map.cells[r])
      out += shaded_cell(v, largest);
    out += td(plain_number(map.row_totals[r])) + "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr>" + th_row("Total");
  for (float v : map.column_totals)
    out += td(plain_number(v));
  out += td(plain_number(map.total)) + "</tr></tfoot>\n</table></div>\n";
  return out;
}

}  // namespace pakstat
