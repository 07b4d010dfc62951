#include "analysis/transfers.h"

#include <gtest/gtest.h>

#include <random>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;

// The eight transfer counts of a user, uploads then downloads.
enum Count {
  up_ascii,
  up_xmodem,
  up_ymodem,
  up_yapp,
  down_ascii,
  down_xmodem,
  down_ymodem,
  down_yapp
};

float transfers_of(const User& u, int which) {
  const float counts[] = {u.uploads.ascii,    u.uploads.xmodem,  u.uploads.ymodem,
                          u.uploads.yapp,     u.downloads.ascii, u.downloads.xmodem,
                          u.downloads.ymodem, u.downloads.yapp};
  return counts[which];
}

TEST(DecodeFileTransfer, CountsByDirectionAndTheFirstProtocolNamed) {
  struct Case {
    const char* rest;  // columns 13 on: the marker, then anything
    int field;         // -1: undecodable
  };
  const Case cases[] = {
      {"D  QX1A YAPP XMODEM", up_ascii},
      {"U  QX1A xmodem", down_ascii},
      {"DB QX1A XMODEM", up_xmodem},
      {"db QX1A ymodem", up_ymodem},
      {"DB QX1A yapp", up_yapp},
      {"DB QX1A YAPP xmodem", up_xmodem},
      {"DB QX1A YMODEM YAPP", up_ymodem},
      {"UB QX1A XMODEM", down_xmodem},
      {"ub QX1A YMODEM", down_ymodem},
      {"UB QX1A YAPP", down_yapp},
      {"DB QX1A", -1},
      {"ub QX1A Xmodem Ymodem Yapp", -1},
      {"DB QX1AXMODEMYAPP", up_xmodem},  // anywhere in the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    Harness h;
    h.feed(std::string("920303 10152") + c.rest);  // task 2: SYSOP
    for (int f = up_ascii; f <= down_yapp; ++f)
      EXPECT_EQ(transfers_of(h.user(2), f), f == c.field ? 1 : 0) << f;
    EXPECT_EQ(h.printed().empty(), c.field >= 0);
  }
}

// The protocol rule read plainly: a search of the whole line for each text.
int plain_protocol_field(std::string_view line, bool up) {
  auto named = [&](std::string_view a, std::string_view b) {
    return line.find(a) != std::string_view::npos || line.find(b) != std::string_view::npos;
  };
  if (named("XMODEM", "xmodem")) return up ? up_xmodem : down_xmodem;
  if (named("YMODEM", "ymodem")) return up ? up_ymodem : down_ymodem;
  if (named("yapp", "YAPP")) return up ? up_yapp : down_yapp;
  return -1;
}

// The texts at any place, of any line length (the line is read in blocks of
// 16 bytes), cut short or among bytes that differ from X or Y in one bit.
TEST(DecodeFileTransfer, FindsTheProtocolAnywhereInLinesOfAnyLength) {
  using namespace std::literals;
  const std::string_view pieces[] = {"XMODEM"sv, "xmodem"sv, "YMODEM"sv, "ymodem"sv, "yapp"sv,
                                     "YAPP"sv,   "XMODE"sv,  "yap"sv,    "Ymodem"sv, "x"sv,
                                     "Y"sv,      "\x58"sv,   "\xd8"sv,   "\xf9"sv,   "8"sv,
                                     "9"sv,      " "sv,      "\0"sv,     "QX1A"sv};
  std::mt19937 random(11);
  for (int i = 0; i < 4000; ++i) {
    const bool up = i % 2 == 0;
    std::string line = std::string("920303 10152") + (up ? "DB" : "ub");
    const std::size_t count = random() % 10;
    for (std::size_t k = 0; k < count; ++k)
      line += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(line);
    Harness h;
    h.feed(line);
    const int field = plain_protocol_field(line, up);
    for (int f = up_xmodem; f <= down_yapp; ++f)
      ASSERT_EQ(transfers_of(h.user(2), f), f == field ? 1 : 0) << f;
    ASSERT_EQ(h.printed().empty(), field >= 0);
  }
}

TEST(DecodeFileTransfer, CountsForTheSlotHoldingTheTaskNow) {
  Harness h;
  h.feed("920303 10150D  QX1A");  // task 0: the first slot holding no task
  EXPECT_EQ(h.user(5).uploads.ascii, 1);
  h.feed("920303 10152 A1CONNECTED to QX1A");
  h.feed("920303 10202U  QX1A");
  EXPECT_EQ(h.user(6).downloads.ascii, 1);
  EXPECT_EQ(h.user(2).downloads.ascii, 0);
}

TEST(DecodeFileTransfer, WritesATaskThatNoSlotHoldsAsAnErrorAndCountsNothing) {
  Harness h;
  h.feed("920303 10157DB QX1A YAPP");
  EXPECT_EQ(h.printed(), "TASKID 7 NOT FOUND (FILE TRANSFER) 1 \r\n" + std::string(29, ' ') +
                             "920303 10157DB QX1A YAPP\r\n");
  for (int slot = 1; slot <= h.state.users.last_slot(); ++slot)
    EXPECT_EQ(h.user(slot).uploads.yapp, 0);
}

}  // namespace
}  // namespace pakstat
