/*
 * Turns plain figures into SVG charts held as strings of markup: columns, rows, or columns grouped
 * by series. scale_ticks picks the gridlines from the largest value, and the last tick becomes the
 * end of the axis, so the longest bar stays inside the plot. The column charts share ColumnFrame,
 * which maps values to heights and draws the grid and axis names, while row_chart does the same
 * sums sideways. Labels arrive already escaped, value texts are escaped here, and svg_open and
 * kSvgClose wrap the finished body.
 */
#include "web/bar_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "web/html_text.h"

namespace pakstat {
namespace {

std::string num(double v) {
  // snprintf cuts an overlong number short instead of running past the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Characters of a label as drawn: entities and UTF-8 sequences count one.
std::size_t drawn_length(std::string_view html) {
  std::size_t n = 0;
  bool entity = false;
  for (char c : html) {
    if (c == '&') entity = true;
    // UTF-8 continuation bytes have the form 10xxxxxx, so this mask skips them and a two-byte
    // letter counts once. Inside an entity nothing counts until its semicolon, so a letter, an
    // escaped ampersand and a letter give 3. The input must be escaped already, since a bare
    // ampersand would stop the count until the next semicolon.
    if (!entity && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    if (c == ';' && entity) {
      entity = false;
      ++n;
    }
  }
  return n;
}

// Widths of the 10 px and 9 px texts, a little generous.
constexpr double kLabelChar = 6.0;
constexpr double kValueChar = 5.6;

// The content goes in as it is, so callers escape it first. The anchor says which part of the text
// sits at x: its start, middle or end.
std::string text(double x, double y, std::string_view anchor, std::string_view cls,
                 const std::string& text_html) {
  return "<text class=\"" + std::string(cls) + "\" x=\"" + num(x) + "\" y=\"" + num(y) +
         "\" text-anchor=\"" + std::string(anchor) + "\">" + text_html + "</text>";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view cls) {
  return "<line class=\"" + std::string(cls) + "\" x1=\"" + num(x1) + "\" y1=\"" + num(y1) +
         "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\"/>";
}

std::string rect(std::string_view cls, double x, double y, double w, double h,
                 const std::string& title_html) {
  std::string out = "<rect class=\"" + std::string(cls) + "\" x=\"" + num(x) + "\" y=\"" + num(y) +
                    "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
  // Browsers show a title inside a shape as its tooltip; a rect without one can close itself.
  if (title_html.empty()) return out + "/>";
  return out + "><title>" + title_html + "</title></rect>";
}

// A tick's value with the decimals its step needs.
std::string tick_text(double value, double step) {
  // Adds places until the step, scaled by that power of ten, is whole to within 1e-9, as binary
  // fractions are rarely exact. A step of 50 needs none and 0.5 needs one. The count depends on
  // the step alone, so all ticks of a scale show the same number of places.
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::nearbyint(step * std::pow(10.0, decimals))) > 1e-9)
    ++decimals;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

double largest(const std::vector<float>& values) {
  // Starting from 0 means that an empty list, or one of negative values only, gives 0, which
  // scale_ticks turns into a scale from 0 to 1. A NaN is passed over, because it fails the
  // comparison in std::max.
  double top = 0;
  for (float v : values)
    top = std::max(top, static_cast<double>(v));
  return top;
}

// The id is also the stem of the ids of the title and description that aria-labelledby points to,
// so it must be unique on the page. The viewBox repeats the width and height, which makes one
// drawing unit one pixel.
std::string svg_open(const std::string& id, std::string_view caption_html,
                     const std::string& description, double width, double height) {
  return "<figure class=\"chart\" id=\"" + id + "\">\n<figcaption>" + std::string(caption_html) +
         "</figcaption>\n<div class=\"scroll\"><svg role=\"img\" viewBox=\"0 0 " + num(width) +
         " " + num(height) + "\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" aria-labelledby=\"" + id + "-title " + id + "-desc\"><title id=\"" + id + "-title\">" +
         std::string(caption_html) + "</title><desc id=\"" + id + "-desc\">" + description +
         "</desc>";
}

const std::string kSvgClose = "</svg></div>\n</figure>\n";

// The plot's frame for columns: gridlines and their values on the left, the
// axes' names on the left and under the labels.
struct ColumnFrame {
  // The 16 px above the plot hold a grouped chart's legend and the figure over a bar that reaches
  // the top.
  double left = 0, top = 16, plot = 130, width = 0, axis_max = 1;
  std::vector<double> ticks;

  ColumnFrame(double top_value, double plot_width) {
    // scale_ticks gives at least two ticks, so back() and ticks[1] - ticks[0] need no check.
    ticks = scale_ticks(top_value);
    axis_max = ticks.back();
    std::size_t widest = 1;
    for (double t : ticks)
      widest = std::max(widest, tick_text(t, ticks[1] - ticks[0]).size());
    // Room for the turned axis name, the widest tick text and a gap: ticks 0, 50 and 100 give 18 +
    // 6 * 3 + 4 = 40.
    left = 18 + kLabelChar * static_cast<double>(widest) + 4;
    width = left + plot_width + 8;
  }
  // In SVG y grows downwards, so larger values give smaller results: on an axis to 100, 0 maps to
  // 146, 50 to 81 and 100 to 16. Negative values are drawn as 0, because a rect can't have a
  // negative height.
  double y_of(double value) const { return top + plot - plot * std::max(0.0, value) / axis_max; }
  // The 44 px under the plot take the label line at 13, the note line at 25 and the axis name at
  // 40.
  double height() const { return top + plot + 44; }

  std::string draw(const ChartAxes& axes) const {
    std::string out;
    for (double t : ticks) {
      const double y = y_of(t);
      // width includes a right margin of 8, so the gridlines stop that much short of it.
      out += line(left, y, width - 8, y, t == 0 ? "baseline" : "grid");
      out += text(left - 4, y + 3.5, "end", "tick", tick_text(t, ticks[1] - ticks[0]));
    }
    // The move comes before the turn, so the name rotates about its own middle, halfway up the
    // plot.
    out += "<text class=\"axis\" transform=\"translate(10 " + num(top + plot / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + axes.up_html + "</text>";
    out += text(left + (width - 8 - left) / 2, top + plot + 40, "middle", "axis", axes.across_html);
    return out;
  }
};

std::string description_of(const std::vector<Bar>& bars) {
  std::string description;
  for (const Bar& b : bars) {
    // The separator goes in front of every entry but the first, so none trails at the end.
    if (!description.empty()) description += "; ";
    description += b.label_html + ": " + html_escape(b.value_text);
  }
  return bars.empty() ? "No figures." : description;
}

std::string column_chart(const std::string& id, std::string_view caption_html,
                         const std::vector<Bar>& bars, const ChartAxes& axes) {
  std::size_t longest_label = 0, longest_value = 0;
  std::vector<float> values;
  for (const Bar& b : bars) {
    longest_label =
        std::max({longest_label, drawn_length(b.label_html), drawn_length(b.note_html)});
    longest_value = std::max(longest_value, b.value_text.size());
    values.push_back(b.value);
  }
  // A column takes its widest label, note or value text plus 6 px, held between 22 and 40. Labels
  // of two characters and values of four give max(12, 22.4) + 6 = 28.4.
  const double step = std::clamp(std::max(kLabelChar * static_cast<double>(longest_label),
                                          kValueChar * static_cast<double>(longest_value)) +
                                     6,
                                 22.0, 40.0);
  const ColumnFrame frame(largest(values), step * static_cast<double>(bars.size()));
  std::string body;
  // SVG paints later elements over earlier ones, so the shaded bands go in first, then the grid,
  // then the bars. The extra 34 px carry a band down behind the label and note lines.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const double x = frame.left + static_cast<double>(i) * step;
    if (bars[i].shaded) body += rect("weekend", x, frame.top, step, frame.plot + 34, "");
  }
  body += frame.draw(axes);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    const double x = frame.left + static_cast<double>(i) * step;
    const double y = frame.y_of(b.value);
    body += rect("bar", x + 3, y, step - 6, frame.top + frame.plot - y,
                 b.label_html + ": " + html_escape(b.value_text));
    // A step of 40 has room for 7 characters (39.2 px). A longer figure is left off the drawing
    // but still stands in the bar's title and in the description.
    if (kValueChar * static_cast<double>(b.value_text.size()) <= step)
      body += text(x + step / 2, y - 3, "middle", "value", html_escape(b.value_text));
    body += text(x + step / 2, frame.top + frame.plot + 13, "middle", "label", b.label_html);
    if (!b.note_html.empty())
      body += text(x + step / 2, frame.top + frame.plot + 25, "middle", "label note", b.note_html);
  }
  return svg_open(id, caption_html, description_of(bars), frame.width, frame.height()) + body +
         kSvgClose;
}

std::string row_chart(const std::string& id, std::string_view caption_html,
                      const std::vector<Bar>& bars, const ChartAxes& axes) {
  constexpr double kStep = 22, kPlot = 300, kTop = 6;
  // Starting at 4 keeps the left margin at 34 px or more, however short the labels are.
  std::size_t longest_label = 4;
  std::vector<float> values;
  for (const Bar& b : bars) {
    longest_label = std::max(longest_label, drawn_length(b.label_html));
    values.push_back(b.value);
  }
  const double left = kLabelChar * static_cast<double>(longest_label) + 10;
  const std::vector<double> ticks = scale_ticks(largest(values));
  const double axis_max = ticks.back();
  const double bottom = kTop + static_cast<double>(bars.size()) * kStep;
  // Bars grow to the right from the left margin: on an axis to 100, a value of 50 ends 150 px from
  // it.
  auto x_of = [&](double v) { return left + kPlot * std::max(0.0, v) / axis_max; };
  std::string body;
  for (double t : ticks) {
    body += line(x_of(t), kTop, x_of(t), bottom, t == 0 ? "baseline" : "grid");
    body += text(x_of(t), bottom + 13, "middle", "tick", tick_text(t, ticks[1] - ticks[0]));
  }
  // The axis names change places in this layout: the measure goes under the plot and the name of
  // what the bars stand for goes to the top left, over the labels.
  body += text(left + kPlot / 2, bottom + 30, "middle", "axis", axes.up_html);
  body += "<text class=\"axis\" x=\"2\" y=\"" + num(kTop - 0.5) +
          "\" dominant-baseline=\"hanging\">" + axes.across_html + "</text>";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    const double y = kTop + static_cast<double>(i) * kStep;
    body += text(left - 6, y + 15, "end", "label", b.label_html);
    body += rect("bar", left, y + 4, x_of(b.value) - left, kStep - 8,
                 b.label_html + ": " + html_escape(b.value_text));
    body += text(x_of(b.value) + 4, y + 15, "start", "value", html_escape(b.value_text));
  }
  // The 70 px on the right leave room for the figure after the longest bar; the 38 px below hold
  // the tick values and the axis name.
  const double width = left + kPlot + 70, height = bottom + 38;
  return svg_open(id, caption_html, description_of(bars), width, height) + body + kSvgClose;
}

}  // namespace

std::string plain_number(float value) {
  if (value == 0) return "0";  // and -0
  char buffer[64];
  // Without a format argument to_chars picks the shorter of the plain and exponent forms. It
  // writes no terminating zero, so the string must be cut at the returned end.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const std::string shortest(static_cast<const char*>(buffer), end);
  const std::size_t e = shortest.find('e');
  // Nothing to rewrite without an exponent; inf and nan leave here too.
  if (e == std::string::npos) return shortest;
  // The shortest digits, written out around their decimal point.
  const bool negative = shortest[0] == '-';
  std::string digits;
  int point = -1;  // digits before the point
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (shortest[i] == '.') {
      point = static_cast<int>(digits.size());
    } else {
      digits += shortest[i];
    }
  }
  if (point < 0) point = static_cast<int>(digits.size());
  // stoi reads the exponent's sign as well. For 1.5e+10 the digits are 15 and point becomes 1 + 10
  // = 11; for 1.5e-07 it becomes 1 - 7 = -6.
  point += std::stoi(shortest.substr(e + 1));
  std::string out = negative ? "-" : "";
  // The point lies at or before the first digit, so zeros fill the gap: point -6 with digits 15
  // gives 0.00000015.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    return out + digits;
  }
  const auto whole = static_cast<std::size_t>(point);
  // The point lies at or past the last digit, so zeros pad the end: point 11 with digits 15 adds
  // nine of them, giving 15000000000.
  if (whole >= digits.size()) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::vector<double> scale_ticks(double top) {
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(top > 0) || !std::isfinite(top)) return {0, 1};
  // About four steps of 1, 2 or 5 times a power of ten.
  const double rough = top / 4;
  // The power of ten at or just below the rough step. For a top of 130 the rough step is 32.5 and
  // the power 10, so 10 and 20 are too small and 50 is taken, giving ticks 0, 50, 100 and 150.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= rough) {
      step = m * power;
      break;
    }
  std::vector<double> ticks;
  // Ends with the first tick at or above top. Multiplying by k, rather than adding step each time,
  // keeps rounding errors from piling up.
  for (int k = 0; ticks.empty() || ticks.back() < top; ++k)
    ticks.push_back(step * k);
  return ticks;
}

std::string bar_chart(std::string_view id, std::string_view caption_html,
                      const std::vector<Bar>& bars, const ChartAxes& axes, BarLayout layout) {
  const std::string ids(id);
  return layout == BarLayout::columns ? column_chart(ids, caption_html, bars, axes)
                                      : row_chart(ids, caption_html, bars, axes);
}

std::string grouped_chart(std::string_view id, std::string_view caption_html,
                          const std::vector<std::string>& group_labels_html,
                          const std::vector<ChartSeries>& series, const ChartAxes& axes) {
  const std::string ids(id);
  std::vector<float> values;
  std::size_t longest_value = 1;
  for (const ChartSeries& s : series)
    for (const std::optional<float>& v : s.values)
      if (v) {
        values.push_back(*v);
        longest_value = std::max(longest_value, plain_number(*v).size());
      }
  const double bar = std::max(14.0, kValueChar * static_cast<double>(longest_value) + 2);
  // Each group has one slot per series and a 10 px gap, half on either side. Two series with
  // figures of three characters give bars of 18.8 and a group of 47.6. The lower limit of 1 keeps
  // a width even with no series.
  const double group = bar * static_cast<double>(std::max<std::size_t>(1, series.size())) + 10;
  const ColumnFrame frame(largest(values), group * static_cast<double>(group_labels_html.size()));
  std::string body = frame.draw(axes), description;
  for (std::size_t s = 0; s < series.size(); ++s) {
    // Colours repeat after four series, as the style sheet defines series0 to series3.
    const std::string colour = "series" + std::to_string(s % 4), cls = "bar " + colour;
    // The legend, above the plot.
    const double lx = frame.left + static_cast<double>(s) * 70;
    // The swatch does without the class bar, so that class marks data bars only.
    body += rect("swatch " + colour, lx, 2, 10, 10, "");
    body += text(lx + 14, 11, "start", "legend", series[s].name_html);
    // Stops at the shorter of the two lists, so a series with too few values leaves its last
    // groups without a bar.
    for (std::size_t g = 0; g < group_labels_html.size() && g < series[s].values.size(); ++g) {
      const std::optional<float>& v = series[s].values[g];
      // A missing value gets no bar, figure or entry in the description, whereas a zero gets all
      // three.
      if (!v) continue;
      const std::string value = plain_number(*v);
      const std::string label = group_labels_html[g] + " " + series[s].name_html;
      const double x =
          frame.left + static_cast<double>(g) * group + 5 + static_cast<double>(s) * bar;
      const double y = frame.y_of(*v);
      body += rect(cls, x + 1, y, bar - 2, frame.top + frame.plot - y, label + ": " + value);
      body += text(x + bar / 2, y - 3, "middle", "value", value);
      if (!description.empty()) description += "; ";
      description += label + ": " + value;
    }
  }
  for (std::size_t g = 0; g < group_labels_html.size(); ++g)
    body += text(frame.left + (static_cast<double>(g) + 0.5) * group, frame.top + frame.plot + 13,
                 "middle", "label", group_labels_html[g]);
  if (description.empty()) description = "No figures.";
  return svg_open(ids, caption_html, description, frame.width, frame.height()) + body + kSvgClose;
}

}  // namespace pakstat
