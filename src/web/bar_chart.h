// Bar charts as inline SVG: a scale of round gridlines with their values,
// each bar's value above it where it fits, and every figure in the text
// alternative. Plain values in, markup out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pakstat {

struct Bar {
  std::string label_html;  // already escaped
  float value = 0;
  std::string value_text;  // the figure as the tables show it
  std::string note_html;   // a second label line under the first (a weekday)
  bool shaded = false;     // drawn on a shaded band (a weekend)
};

enum class BarLayout { columns, rows };

struct ChartAxes {
  std::string across_html;  // what the bars stand for: "Hour of day"
  std::string up_html;      // what their length measures: "Connects"
};

// A figure holding the chart: caption, an SVG image whose title and
// description are the caption and every bar's label and figure, one rect of
// class "bar" per bar (with its own title), the scale's values as texts of
// class "tick" and the axes' names as texts of class "axis".
std::string bar_chart(std::string_view id, std::string_view caption_html,
                      const std::vector<Bar>& bars, const ChartAxes& axes,
                      BarLayout layout = BarLayout::columns);

// Columns in groups, one bar a series in each group where it has a value:
// this year beside the last.
struct ChartSeries {
  std::string name_html;
  std::vector<std::optional<float>> values;  // one a group
};

std::string grouped_chart(std::string_view id, std::string_view caption_html,
                          const std::vector<std::string>& group_labels_html,
                          const std::vector<ChartSeries>& series, const ChartAxes& axes);

// A figure in its plain decimal form: no exponent, no rounding of a field,
// the shortest digits that read back to the same float.
std::string plain_number(float value);

// The round values of a scale from 0 to at least `top`: 0, step, 2 step...
std::vector<double> scale_ticks(double top);

}  // namespace pakstat
