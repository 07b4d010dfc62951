#include "driver/timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace pakstat {
namespace {

TEST(Timestamp, ALineSortsBeforeItByUnsignedBytesAndAShorterBeginningFirst) {
  struct Case {
    std::string last, line;
    bool before;
  };
  const Case cases[] = {
      {"260301 1000", "260301 0959", true},
      {"260301 1000", "260301 1000", false},
      {"260301 1000", "260301 1001", false},
      {"260301 1001", "260301 1000", true},  // the last byte decides
      {"260301 10\x81"
       "0",
       "260301 10\x80"
       "9",
       true},  // and the bytes before it, unsigned
      {"260301 10\x80"
       "9",
       "260301 10\x81"
       "0",
       false},
      {"260301 1000", "250301 1000", true},      // the year too
      {"260301 1000", "26030\x80 1000", false},  // byte 128 sorts after the digits
      {"26030\x80 1000", "260301 1000", true},
      {"260301 1000", "2603", true},  // a beginning of the other sorts first
      {"2603", "260301 1000", false},
      {"260301 1000", "", true},
      {"", "", false},
      // A timestamp cut short matches no line of full length, whatever its bytes.
      {"", std::string(11, '\0'), false},
      {"2603", std::string(11, '\xff'), false},
  };
  for (const Case& c : cases) {
    Timestamp last(c.last);
    EXPECT_EQ(last.after(c.line), c.before) << c.last << " / " << c.line;
    EXPECT_EQ(last.same(c.line + "1  cmd:R"), c.line.substr(0, 11) == c.last && c.line.size() >= 11)
        << c.last << " / " << c.line;
    EXPECT_EQ(last.same(c.line), c.line.substr(0, 11) == c.last) << c.last << " / " << c.line;
    EXPECT_EQ(c.line < c.last, c.before);  // the byte order of the text itself
    EXPECT_EQ(last.view(), c.last);
    last.assign(c.line);
    EXPECT_EQ(last.view(), c.line);
    EXPECT_FALSE(last.after(c.line));
  }
}

}  // namespace
}  // namespace pakstat
