#include "analysis/transfers.h"

#include <gtest/gtest.h>

#include "analysis/harness.h"

namespace pakstat {
namespace {

using testing::Harness;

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
      EXPECT_EQ(h.user(2)[f], f == c.field ? 1 : 0) << f;
    EXPECT_EQ(h.printed().empty(), c.field >= 0);
  }
}

TEST(DecodeFileTransfer, CountsForTheSlotHoldingTheTaskNow) {
  Harness h;
  h.feed("920303 10150D  QX1A");  // task 0: the first slot holding no task
  EXPECT_EQ(h.user(5)[up_ascii], 1);
  h.feed("920303 10152 A1CONNECTED to QX1A");
  h.feed("920303 10202U  QX1A");
  EXPECT_EQ(h.user(6)[down_ascii], 1);
  EXPECT_EQ(h.user(2)[down_ascii], 0);
}

TEST(DecodeFileTransfer, ReportsATaskThatNoSlotHoldsAndCountsNothing) {
  Harness h;
  h.feed("920303 10157DB QX1A YAPP");
  EXPECT_EQ(h.printed(), "TASKID 7 NOT FOUND (FILE TRANSFER) 1 \r\n" + std::string(29, ' ') +
                             "920303 10157DB QX1A YAPP\r\n");
  for (int slot = 1; slot <= h.state.NUSERS; ++slot)
    EXPECT_EQ(h.user(slot)[up_yapp], 0);
}

}  // namespace
}  // namespace pakstat
