#include "driver/line_facts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pakstat {
namespace {

// Lines of November and December, whole or cut short anywhere in their
// timestamp, in any order: the facts found for each in turn are those of the
// line and the one before it alone.
TEST(FactsFinder, FindsWhatEachLineAndTheOneBeforeTell) {
  const std::string stamps[] = {"261130 2359", "261130 2358", "261201 0000",
                                "261130 2359", "261301 0000", "2611",
                                "2612",        "26113",       "",
                                "261130 2359", "261130 2",    "261201 00",
                                "2612011",     "261201 0001"};
  const std::string texts[] = {"", "A  cmd:R 1", " D1CONNECTED to QX2LLL", "Lx"};
  std::mt19937 rng(31);
  std::uniform_int_distribution<std::size_t> stamp(0, std::size(stamps) - 1),
      text(0, std::size(texts) - 1);
  for (float month : {11.0f, 12.0f}) {
    FactsFinder finder("261130 2359", month);
    Timestamp before("261130 2359");
    for (int i = 0; i < 20000; ++i) {
      std::string line = stamps[stamp(rng)];
      if (line.size() == 11) line += texts[text(rng)];
      const LineFacts want = facts_of(line, before, month);
      const LineFacts got = finder.next(line);
      ASSERT_EQ(got.marks, want.marks) << i << " [" << line << "]";
      ASSERT_EQ(got.route.route, want.route.route) << i;
      ASSERT_EQ(got.route.kind, want.route.kind) << i;
      ASSERT_EQ(got.route.counter, want.route.counter) << i;
      before.assign(line.substr(0, 11));
    }
  }
}

}  // namespace
}  // namespace pakstat
