/*
 * Checks the rules by which text, numbers and tabs are laid out, comparing the Screen, a Printer
 * with 130-column lines and a LineSink made with 0, which here neither reduces tab targets nor
 * breaks long items. The layout depends on the sink's current column, so the tests first bring it
 * to a chosen place and then compare exact bytes, rows or columns. A StringOutput collects what
 * printer and file write, while the Screen is read back directly.
 */
#include "console/sink.h"

#include <gtest/gtest.h>

#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat {
namespace {

// out comes first because printer is bound to it: members are built in declaration order and
// destroyed in reverse.
struct PrinterFixture {
  StringOutput out;
  Printer printer{out};
};

TEST(CentreLine, StartsAtTheColumnWithTheHalfGoingToTheEvenNeighbour) {
  // The column is half of what the text leaves of 80, with a half rounded to the even number:
  // length 15 gives 32.5 and so 32, length 17 gives 31.5 and also 32.
  const std::pair<int, int> cases[] = {{15, 32}, {17, 32}, {25, 28}, {27, 26},
                                       {30, 25}, {31, 24}, {33, 24}, {0, 40}};
  for (auto [length, column] : cases)
    EXPECT_EQ(centre_column(length), column) << length;

  StringOutput out;
  LineSink file(out, 0);
  centre_line(file, "LOG FILE ERRORS");
  EXPECT_EQ(out.bytes(), std::string(31, ' ') + "LOG FILE ERRORS\r\n");
}

TEST(TabTo, EndsTheLineWhenPastTheTargetAndWritesNothingWhenThere) {
  PrinterFixture p;
  put_text(p.printer, std::string(30, 'x'), Sep::stay);  // column 31
  tab_to(p.printer, 30);
  EXPECT_EQ(p.out.bytes(), std::string(30, 'x') + "\r\n" + std::string(29, ' '));
  EXPECT_EQ(p.printer.column(), 30);
  tab_to(p.printer, 30);
  EXPECT_EQ(p.printer.column(), 30);
  EXPECT_EQ(p.out.bytes().size(), 30u + 2 + 29);
}

TEST(TabTo, TakesTheTargetModuloTheWidthOnScreenAndPrinterButNotOnFiles) {
  Screen screen;
  tab_to(screen, 85);  // column 5 of an 80-column line
  EXPECT_EQ(screen.column(), 5);

  PrinterFixture p;
  // On a 130-column line, 135 leaves 5.
  tab_to(p.printer, 135);
  EXPECT_EQ(p.printer.column(), 5);

  StringOutput out;
  LineSink file(out, 0);
  tab_to(file, 135);
  EXPECT_EQ(file.column(), 135);
  tab_to(file, 0);  // below 1: column 1, so the line ends first
  EXPECT_EQ(out.bytes(), std::string(134, ' ') + "\r\n");
}

TEST(FitRule, MovesALongItemToTheNextLineOnScreenButNotInFiles) {
  Screen screen;
  tab_to(screen, 30);
  // From column 30 the 52 characters would end in column 81, one too far, so the line ends first.
  put_text(screen, std::string(52, 'a'), Sep::stay);
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.row_text(2).substr(0, 52), std::string(52, 'a'));
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));

  StringOutput out;
  LineSink file(out, 0);
  tab_to(file, 30);
  put_text(file, std::string(52, 'a'), Sep::newline);
  EXPECT_EQ(out.bytes(), std::string(29, ' ') + std::string(52, 'a') + "\r\n");

  // An item that fits exactly stays; an empty text always fits.
  Screen s2;
  tab_to(s2, 71);
  put_text(s2, "1234567890", Sep::stay);
  EXPECT_EQ(s2.row(), 1);
  put_text(s2, "", Sep::stay);
  EXPECT_EQ(s2.row(), 1);
  put_number(s2, 5, Sep::stay);  // the waiting column counts as past the end
  EXPECT_EQ(s2.row(), 2);
  EXPECT_EQ(s2.row_text(2).substr(0, 3), " 5 ");
}

TEST(FitRule, AppliesToTheWholeNumberFormWithItsBlank) {
  PrinterFixture p;
  tab_to(p.printer, 128);                // 3 columns left
  put_number(p.printer, 10, Sep::stay);  // " 10 " needs 4
  EXPECT_EQ(p.out.bytes(), std::string(127, ' ') + "\r\n 10 ");
}

TEST(LastColumn, TheCursorWaitsPastTheEndAndALineEndThereAddsNoEmptyLine) {
  PrinterFixture p;
  put_text(p.printer, std::string(130, 'p'), Sep::newline);
  put_text(p.printer, "q", Sep::newline);
  EXPECT_EQ(p.out.bytes(), std::string(130, 'p') + "\r\nq\r\n");

  PrinterFixture wrap;
  put_using(wrap.printer, "#####", 1, Sep::stay);
  // The first field ends in column 5, so 122 blanks lead up to column 128. Of the next field's
  // four leading blanks, three fit before the line breaks.
  tab_to(wrap.printer, 128);
  put_using(wrap.printer, "#####", 2, Sep::stay);  // no fit rule: wraps
  EXPECT_EQ(wrap.out.bytes(), "    1" + std::string(122, ' ') + "   \r\n" + " 2");

  Screen screen;
  put_text(screen, std::string(80, 's'), Sep::stay);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 81);
  end_line(screen);
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

TEST(FormFeed, IsTheFormFeedCharacterAndALineEnd) {
  PrinterFixture p;
  form_feed(p.printer);
  EXPECT_EQ(p.out.bytes(), "\f\r\n");
}

}  // namespace
}  // namespace pakstat
