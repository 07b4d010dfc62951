// A bar chart as inline SVG, with its figures as the text alternative.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

struct Bar {
  std::string label_html;  // already escaped
  float value = 0;
  std::string value_text;  // the figure as the tables show it
};

enum class BarLayout { columns, rows };

// A figure holding the chart: caption, an SVG image whose title and
// description are the caption and every bar's label and figure, one rect of
// class "bar" per bar (with its own title).
std::string bar_chart(std::string_view id, std::string_view caption_html,
                      const std::vector<Bar>& bars, BarLayout layout = BarLayout::columns);

}  // namespace pakstat
