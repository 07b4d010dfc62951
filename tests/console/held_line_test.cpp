#include "console/held_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/line_sink.h"
#include "console/screen.h"
#include "console/transcript.h"

namespace pakstat {
namespace {

// Layouts whose items fit, wrap, start a new line or fill a line exactly.
const std::vector<std::function<void(Sink&)>> kLayouts = {
    [](Sink& s) {
      put_text(s, "DATA CORRUPTED IN LINE", Sep::stay);
      put_number(s, 1234, Sep::stay);
      tab_to(s, 30);
      put_text(s, "261101 0000D  garbled line", Sep::newline);
    },
    [](Sink& s) {
      put_text(s, std::string(25, 'a'), Sep::stay);
      tab_to(s, 20);                                  // past it: a new line
      put_text(s, std::string(70, 'b'), Sep::stay);   // does not fit the rest
      put_text(s, std::string(200, 'c'), Sep::stay);  // wraps twice on the screen
      put_number(s, -7, Sep::newline);
    },
    [](Sink& s) {
      put_text(s, std::string(80, 'd'), Sep::stay);  // waits past the last column
      put_text(s, "e", Sep::stay);
      put_text(s, std::string(300, 'f'), Sep::newline);  // more than is held
      s.sheet_break();
      put_text(s, std::string(129, 'g'), Sep::stay);
      put_number(s, 5, Sep::stay);  // held at the end, in the column it will take
    },
};

TEST(HeldLine, GivesTheScreenPrinterAndFilesWhatWritingEachItemDoes) {
  for (std::size_t i = 0; i < kLayouts.size(); ++i) {
    Screen direct, held;
    kLayouts[i](direct);
    HeldLine line(held);
    kLayouts[i](line);
    line.release();
    EXPECT_EQ(transcript_rows(held), transcript_rows(direct)) << i;
    EXPECT_EQ(held.column(), direct.column()) << i;
    EXPECT_EQ(held.row(), direct.row()) << i;

    for (int width : {LineSink::kPrinterWidth, 0}) {
      StringOutput direct_out, held_out;
      LineSink direct_sink(direct_out, width), held_sink(held_out, width);
      kLayouts[i](direct_sink);
      HeldLine held_line(held_sink);
      kLayouts[i](held_line);
      EXPECT_EQ(held_line.column(), direct_sink.column()) << i << " " << width;
      held_line.release();
      EXPECT_EQ(held_out.bytes(), direct_out.bytes()) << i << " " << width;
      EXPECT_EQ(held_sink.column(), direct_sink.column()) << i << " " << width;
    }
  }
}

}  // namespace
}  // namespace pakstat
