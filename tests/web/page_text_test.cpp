// The text forms of the page and the data file: numbers that read back to
// the same float, and texts from the log that stay text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "web/bar_chart.h"
#include "web/heat_map.h"
#include "web/html_text.h"
#include "web/json_value.h"

namespace pakstat {
namespace {

// Two demands are made on each value: the text must read back to the same float, and where it has
// a decimal point and no exponent, it must not be longer than that takes.
TEST(DataNumbers, AFigureIsWrittenInTheShortestFormThatReadsBackToTheSameFloat) {
  const float values[] = {0.0f,   5.0f,  -3.0f,       12.566667f, 0.1f,     37.2f, 14172.0f / 381,
                          708.6f, 1e-7f, 16777216.0f, 3e20f,      1.0f / 3, -0.0f, 123456.79f};
  for (float v : values) {
    const std::string text = DataJson(figure(v)).dump();
    // Negative zero equals zero in this comparison, so the loop accepts a lost sign; the exact
    // text is settled by the check for "0" further down.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    // No digit of the text can go without changing the value read back.
    if (text.size() > 2 && text.find('e') == std::string::npos &&
        text.find('.') != std::string::npos) {
      // For 0.1 this leaves "0.", which reads as 0. Whole numbers are left out because dropping a
      // digit changes their size, and exponent forms because their last digit belongs to the
      // exponent.
      std::string shorter = text.substr(0, text.size() - 1);
      EXPECT_NE(std::strtof(shorter.c_str(), nullptr), v) << text;
    }
  }
  EXPECT_EQ(DataJson(figure(5.0f)).dump(), "5");
  EXPECT_EQ(DataJson(figure(-0.0f)).dump(), "0");
  EXPECT_EQ(DataJson(figure(0.1f)).dump(), "0.1");
  // The quotient is rounded to a float first, and seven digits identify that. Written as a double
  // it would need many more.
  EXPECT_EQ(DataJson(figure(14172.0f / 381)).dump(), "37.19685");
}

// Two conversions meet in html_from_log: bytes become the code page 437 glyphs in UTF-8, and
// characters with a meaning in HTML become entities. Control bytes have glyphs too, so they turn
// into visible signs and are not dropped.
TEST(PageText, BytesFromTheLogAreShownAsTheScreenShowsThemAndNeverAsMarkup) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string html;
  };
  // The s suffix on the NUL case keeps all three bytes; without it the string would end after the
  // A. In the last case 0xE9 becomes a capital theta, 0xB0 a light shade and 0xFF a no-break
  // space.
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

// The leading "./" keeps "javascript:" from being read as a scheme. Encoding the quote as %22
// keeps the attribute open, and encoding the slash as %2F leaves "../etc/p w" as one path segment.
TEST(PageText, ALinkToAFileStaysRelativeAndInsideItsAttribute) {
  EXPECT_EQ(href_for_file("PAKSTAT.611.html"), "./PAKSTAT.611.html");
  EXPECT_EQ(href_for_file("javascript:x\" onclick=\"y"), "./javascript%3Ax%22%20onclick%3D%22y");
  EXPECT_EQ(href_for_file("../etc/p w"), "./..%2Fetc%2Fp%20w");
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa". The part must not be empty, or it would match at every position.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The bar values run 0 to 4 over and over, and hour 6 alone carries the flag.
TEST(Charts, EveryBarIsThereOnARoundScaleWithItsFigure) {
  std::vector<Bar> bars;
  for (int h = 0; h < 24; ++h)
    bars.push_back(
        {std::to_string(h), static_cast<float>(h % 5), std::to_string(h % 5), "", h == 6});
  const std::string svg = bar_chart("hours", "Connects by hour", bars, {"Hour", "Connects"});
  EXPECT_EQ(count(svg, "<rect class=\"bar\""), 24);
  // The flagged hour gets this rectangle besides its bar, as the bars still number 24.
  EXPECT_EQ(count(svg, "<rect class=\"weekend\""), 1);
  EXPECT_NE(svg.find("<desc id=\"hours-desc\">0: 0; 1: 1; 2: 2; 3: 3; 4: 4; 5: 0;"),
            std::string::npos);
  // Both ids are built from the first argument, so charts on one page need different ones.
  EXPECT_NE(svg.find("aria-labelledby=\"hours-title hours-desc\""), std::string::npos);
  // 0 to 4 in steps of 1: five gridlines, each with its value.
  EXPECT_EQ(count(svg, "class=\"tick\""), 5);
  // The anchor attribute is part of the search because the bars' own figures show the same digits.
  for (const char* tick : {">0</text>", ">1</text>", ">4</text>"})
    EXPECT_NE(svg.find("text-anchor=\"end\"" + std::string(tick)), std::string::npos) << tick;
  EXPECT_EQ(count(svg, "class=\"axis\""), 2);
  EXPECT_EQ(count(svg, "class=\"value\""), 24);
  // The longest bar fills the plot; an empty one has no height.
  EXPECT_NE(svg.find("height=\"130.0\"><title>4: 4</title>"), std::string::npos);
  EXPECT_NE(svg.find("height=\"0.0\"><title>0: 0</title>"), std::string::npos);
}

TEST(Charts, TheScaleEndsOnARoundValueAtOrAboveTheLargest) {
  struct Case {
    double top;
    std::vector<double> ticks;
  };
  // Steps are 1, 2 or 5 times a power of ten, and a largest value above zero takes the smallest
  // that covers it in at most four: for 499, steps of 100 would need five, so 200 is used and the
  // scale ends at 600. A largest value of 1000 ends on itself, and 0 still gets a scale of some
  // length.
  const Case cases[] = {{0, {0, 1}},
                        {4, {0, 1, 2, 3, 4}},
                        {499, {0, 200, 400, 600}},
                        {15040, {0, 5000, 10000, 15000, 20000}},
                        {0.7, {0, 0.2, 0.4, 0.6000000000000001, 0.8}},
                        {1000, {0, 500, 1000}}};
  for (const Case& c : cases) {
    const std::vector<double> ticks = scale_ticks(c.top);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.top;
    // Allows for rounding in the last places, as three times 0.2 is not exactly 0.6 in a double.
    for (std::size_t i = 0; i < ticks.size(); ++i)
      EXPECT_DOUBLE_EQ(ticks[i], c.ticks[i]) << c.top;
  }
}

TEST(PageNumbers, AFigureIsShownAsTheNumberItIsWithoutAnExponent) {
  EXPECT_EQ(plain_number(15040.0f), "15040");
  EXPECT_EQ(plain_number(2382.4f), "2382.4");
  EXPECT_EQ(plain_number(14172.0f / 381), "37.19685");
  EXPECT_EQ(plain_number(-0.0f), "0");
  // A float cannot hold 3e20 exactly. The zeros come from moving the point of the shortest digits,
  // not from printing the stored value in full.
  EXPECT_EQ(plain_number(3e20f), "300000000000000000000");
  EXPECT_EQ(plain_number(1e-7f), "0.0000001");
  EXPECT_EQ(plain_number(-1.5e-7f), "-0.00000015");
  EXPECT_EQ(plain_number(1.25e17f), "125000000000000000");
}

// Level 0 is kept for zero; other values fall into five equal parts of the largest. With 50 each
// part is 10 wide, so 10 is still level 1 and 11 begins level 2.
TEST(HeatMaps, EveryCellKeepsItsNumberAndIsShadedOnTheTablesOneScale) {
  EXPECT_EQ(heat_level(0, 50), 0);
  EXPECT_EQ(heat_level(1, 50), 1);
  EXPECT_EQ(heat_level(10, 50), 1);
  EXPECT_EQ(heat_level(11, 50), 2);
  EXPECT_EQ(heat_level(50, 50), 5);
  // The totals fit the cells: rows 0 + 50 and 11 + 3, columns 0 + 11 and 50 + 3, and 64 in all.
  // Shading goes by the largest cell, 50; measured against 64, the 11 would drop to level 1.
  HeatMap map{"grid",        "Connects",         "Day",    {"00", "01"}, {"1 M", "2 T"},
              {false, true}, {{0, 50}, {11, 3}}, {50, 14}, {11, 53},     64};
  const std::string html = heat_map_html(map);
  for (const char* cell :
       {"<td class=\"h0\">0</td>", "<td class=\"h5\">50</td>", "<td class=\"h2\">11</td>",
        "<td class=\"h1\">3</td>", "<tr class=\"marked\">", "<td>64</td>"})
    EXPECT_NE(html.find(cell), std::string::npos) << cell;
  EXPECT_NE(html.find("Shades: <span class=\"h0\">0</span> <span class=\"h1\">1&ndash;10</span> "
                      "<span class=\"h2\">11&ndash;20</span>"),
            std::string::npos)
      << html;
}

}  // namespace
}  // namespace pakstat
