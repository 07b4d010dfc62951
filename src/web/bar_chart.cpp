#include "web/bar_chart.h"

#include <algorithm>
#include <cstdio>

#include "web/html_text.h"

namespace pakstat {
namespace {

std::string num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

float largest(const std::vector<Bar>& bars) {
  float top = 0;
  for (const Bar& b : bars)
    top = std::max(top, b.value);
  return top;
}

// The share of the longest bar this one takes, 0 for none or a negative one.
double share(const Bar& bar, float top) {
  return top > 0 && bar.value > 0 ? bar.value / top : 0.0;
}

std::string bar_rect(const Bar& bar, double x, double y, double w, double h) {
  return "<rect class=\"bar\" x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) +
         "\" height=\"" + num(h) + "\"><title>" + bar.label_html + ": " +
         html_escape(bar.value_text) + "</title></rect>";
}

std::string label(double x, double y, std::string_view anchor, const std::string& text_html) {
  return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\">" + text_html + "</text>";
}

// Characters of a label as drawn: entities and UTF-8 sequences count one.
std::size_t drawn_length(std::string_view html) {
  std::size_t n = 0;
  bool entity = false;
  for (char c : html) {
    if (c == '&') entity = true;
    if (!entity && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    if (c == ';' && entity) {
      entity = false;
      ++n;
    }
  }
  return n;
}

std::string column_bars(const std::vector<Bar>& bars, double& width, double& height) {
  constexpr double kLeft = 8, kTop = 14, kPlot = 120;
  // Wide enough for the longest label under its bar.
  std::size_t longest = 0;
  for (const Bar& b : bars)
    longest = std::max(longest, drawn_length(b.label_html));
  const double kStep = std::max(22.0, 6.0 * static_cast<double>(longest) + 8);
  const float top = largest(bars);
  std::string out;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double x = kLeft + static_cast<double>(i) * kStep;
    const double h = kPlot * share(bars[i], top);
    out += bar_rect(bars[i], x + 3, kTop + kPlot - h, kStep - 6, h);
    out += label(x + kStep / 2, kTop + kPlot + 14, "middle", bars[i].label_html);
  }
  width = kLeft * 2 + static_cast<double>(bars.size()) * kStep;
  height = kTop + kPlot + 22;
  return out;
}

std::string row_bars(const std::vector<Bar>& bars, double& width, double& height) {
  constexpr double kStep = 22, kLabel = 110, kPlot = 360, kTop = 4;
  const float top = largest(bars);
  std::string out;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double y = kTop + static_cast<double>(i) * kStep;
    const double w = kPlot * share(bars[i], top);
    out += label(kLabel - 6, y + 15, "end", bars[i].label_html);
    out += bar_rect(bars[i], kLabel, y + 3, w, kStep - 6);
    out += label(kLabel + w + 4, y + 15, "start", html_escape(bars[i].value_text));
  }
  width = kLabel + kPlot + 70;
  height = kTop * 2 + static_cast<double>(bars.size()) * kStep;
  return out;
}

}  // namespace

std::string bar_chart(std::string_view id, std::string_view caption_html,
                      const std::vector<Bar>& bars, BarLayout layout) {
  const std::string ids(id);
  std::string description;
  for (const Bar& b : bars) {
    if (!description.empty()) description += "; ";
    description += b.label_html + ": " + html_escape(b.value_text);
  }
  if (bars.empty()) description = "No figures.";
  double width = 0, height = 0;
  const std::string body = layout == BarLayout::columns ? column_bars(bars, width, height)
                                                        : row_bars(bars, width, height);
  return "<figure class=\"chart\" id=\"" + ids + "\">\n<figcaption>" + std::string(caption_html) +
         "</figcaption>\n<svg role=\"img\" viewBox=\"0 0 " + num(width) + " " + num(height) +
         "\" width=\"" + num(width) + "\" aria-labelledby=\"" + ids + "-title " + ids +
         "-desc\"><title id=\"" + ids + "-title\">" + std::string(caption_html) +
         "</title><desc id=\"" + ids + "-desc\">" + description + "</desc>" + body +
         "</svg>\n</figure>\n";
}

}  // namespace pakstat
