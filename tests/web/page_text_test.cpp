// The text forms of the page and the data file: numbers that read back to
// the same float, and texts from the log that stay text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "web/bar_chart.h"
#include "web/html_text.h"
#include "web/json_value.h"

namespace pakstat {
namespace {

TEST(DataNumbers, AFigureIsWrittenInTheShortestFormThatReadsBackToTheSameFloat) {
  const float values[] = {0.0f,   5.0f,  -3.0f,       12.566667f, 0.1f,     37.2f, 14172.0f / 381,
                          708.6f, 1e-7f, 16777216.0f, 3e20f,      1.0f / 3, -0.0f, 123456.79f};
  for (float v : values) {
    const std::string text = DataJson(figure(v)).dump();
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    // No digit of the text can go without changing the value read back.
    if (text.size() > 2 && text.find('e') == std::string::npos &&
        text.find('.') != std::string::npos) {
      std::string shorter = text.substr(0, text.size() - 1);
      EXPECT_NE(std::strtof(shorter.c_str(), nullptr), v) << text;
    }
  }
  EXPECT_EQ(DataJson(figure(5.0f)).dump(), "5");
  EXPECT_EQ(DataJson(figure(-0.0f)).dump(), "0");
  EXPECT_EQ(DataJson(figure(0.1f)).dump(), "0.1");
  EXPECT_EQ(DataJson(figure(14172.0f / 381)).dump(), "37.19685");
}

TEST(PageText, BytesFromTheLogAreShownAsTheScreenShowsThemAndNeverAsMarkup) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string html;
  };
  const Case cases[] = {
      {"<script>", "&lt;script&gt;"},
      {"</td>", "&lt;/td&gt;"},
      {"a\"b'c&d", "a&quot;b&#39;c&amp;d"},
      {"A\0B"s, "A B"},                                  // NUL shows as a blank
      {"\x1b[2J", "\xe2\x86\x90[2J"},                    // ESC as its arrow
      {"\x01\x7f", "\xe2\x98\xba\xe2\x8c\x82"},          // smiley, house
      {"\xe9\xb0\xff", "\xce\x98\xe2\x96\x91\xc2\xa0"},  // upper half as code page 437
  };
  for (const Case& c : cases)
    EXPECT_EQ(html_from_log(c.bytes), c.html) << c.bytes;
}

TEST(PageText, ALinkToAFileStaysRelativeAndInsideItsAttribute) {
  EXPECT_EQ(href_for_file("PAKSTAT.611.html"), "./PAKSTAT.611.html");
  EXPECT_EQ(href_for_file("javascript:x\" onclick=\"y"), "./javascript%3Ax%22%20onclick%3D%22y");
  EXPECT_EQ(href_for_file("../etc/p w"), "./..%2Fetc%2Fp%20w");
}

TEST(Charts, EveryBarIsThereWithItsFigureInTheTextAlternative) {
  std::vector<Bar> bars;
  for (int h = 0; h < 24; ++h)
    bars.push_back({std::to_string(h), static_cast<float>(h % 5), std::to_string(h % 5)});
  const std::string svg = bar_chart("hours", "Connects by hour", bars);
  int rects = 0;
  for (std::size_t at = svg.find("<rect class=\"bar\""); at != std::string::npos;
       at = svg.find("<rect class=\"bar\"", at + 1))
    ++rects;
  EXPECT_EQ(rects, 24);
  EXPECT_NE(svg.find("<desc id=\"hours-desc\">0: 0; 1: 1; 2: 2; 3: 3; 4: 4; 5: 0;"),
            std::string::npos);
  EXPECT_NE(svg.find("aria-labelledby=\"hours-title hours-desc\""), std::string::npos);
  // The longest bar fills the plot; an empty one has no height.
  EXPECT_NE(svg.find("height=\"120.0\"><title>4: 4</title>"), std::string::npos);
  EXPECT_NE(svg.find("height=\"0.0\"><title>0: 0</title>"), std::string::npos);
}

}  // namespace
}  // namespace pakstat
