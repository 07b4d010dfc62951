// A table of figures as a heat map: every cell shows its number as text and
// is shaded by it, on one scale for the whole table, with a legend of the
// shades. Plain values in, markup out.
#pragma once

#include <string>
#include <vector>

namespace pakstat {

struct HeatMap {
  std::string id;
  std::string caption_html;
  std::string corner_html;                     // the head of the row heads' column
  std::vector<std::string> column_heads_html;  // one a column
  std::vector<std::string> row_heads_html;     // one a row
  std::vector<bool> rows_marked;               // rows whose head is marked (weekends)
  std::vector<std::vector<float>> cells;       // [row][column]
  std::vector<float> row_totals;
  std::vector<float> column_totals;
  float total = 0;
};

constexpr int kHeatLevels = 5;

// The shade of a value: 0 for none, 1 to kHeatLevels by its share of the
// largest value.
int heat_level(float value, float largest);

// The legend and the table, each cell of class "hN" holding its number.
std::string heat_map_html(const HeatMap& map);

}  // namespace pakstat
