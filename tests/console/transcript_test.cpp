#include "console/transcript.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/line_sink.h"
#include "console/sink.h"

namespace pakstat {
namespace {

struct TranscriptFixture : ::testing::Test {
  Screen screen;
  StringOutput out;
  Transcript transcript{out};
  void SetUp() override { screen.set_listener(&transcript); }
};

TEST_F(TranscriptFixture, RowsLeavingTheTopAreWrittenAsTheyLeave) {
  screen.move_cursor(25, 30);
  put_text(screen, "Reading line #", Sep::stay);
  screen.move_cursor(1, 1);
  put_text(screen, "first   ", Sep::newline);
  end_line(screen);  // a blank row
  for (int i = 3; i <= 24; ++i)
    put_text(screen, "row" + std::to_string(i), Sep::newline);
  EXPECT_EQ(out.bytes(), "first\n");
  put_text(screen, "more", Sep::newline);
  EXPECT_EQ(out.bytes(), "first\n\n");
  // Row 25 never scrolls, so it is not in the transcript until the end.
  EXPECT_EQ(out.bytes().find("Reading"), std::string::npos);
}

TEST_F(TranscriptFixture, AClearWritesRowsUpToTheLastNonBlankOne) {
  put_text(screen, "one", Sep::newline);
  end_line(screen);
  put_text(screen, "three", Sep::newline);
  screen.set_colour(14, 1);  // colours leave no trace
  end_line(screen);
  clear_screen(screen);
  EXPECT_EQ(out.bytes(), "one\n\nthree\n");
  clear_screen(screen);  // an empty screen writes nothing
  EXPECT_EQ(out.bytes(), "one\n\nthree\n");
}

TEST_F(TranscriptFixture, TheEndWritesTheFinalScreenWithRow25) {
  put_text(screen, "DONE.", Sep::newline);
  screen.move_cursor(25, 30);
  put_text(screen, "Reading line #", Sep::stay);
  put_number(screen, 1230, Sep::stay);
  transcript.finish(screen);
  std::string expected =
      "DONE.\n" + std::string(23, '\n') + std::string(29, ' ') + "Reading line # 1230\n";
  EXPECT_EQ(out.bytes(), expected);
}

TEST_F(TranscriptFixture, BytesOutsidePrintableAsciiAreGlyphsAndByteZeroIsBlank) {
  screen.write(std::string("a\x1b[2J\x07\x01\xDB\x00z\x00\x00  ", 14));
  screen.line_end();
  transcript.finish(screen);
  EXPECT_EQ(out.bytes(), "a←[2J•☺█ z\n");
}

TEST_F(TranscriptFixture, ARowOfTheLongestGlyphsLeavesWhole) {
  std::string row(80, '\xdb');
  row[0] = '\x01';
  row[79] = '\x7f';
  put_text(screen, row, Sep::stay);
  for (int i = 0; i < 24; ++i)
    end_line(screen);
  std::string expected = "☺";
  for (int i = 1; i < 79; ++i)
    expected += "█";
  expected += "⌂\n";
  EXPECT_EQ(out.bytes(), expected);
  EXPECT_EQ(transcript_line(screen.row_chars(24)), "\n");
}

TEST_F(TranscriptFixture, AFullWidthRowAndAWrappedLine) {
  put_text(screen, std::string(80, 'x') + "yz", Sep::newline);
  transcript.finish(screen);
  EXPECT_EQ(out.bytes(), std::string(80, 'x') + "\nyz\n");
}

TEST(TranscriptLine, IsCutAfterTheLastCharacterWhereverItStands) {
  // Characters whose lowest bit, and whose highest, are the only ones a blank lacks.
  const std::pair<char, std::string> lasts[] = {{'!', "!"}, {'z', "z"}, {'\xdb', "█"}};
  for (const auto& [last, glyph] : lasts) {
    for (std::size_t length = 1; length <= 80; ++length) {
      // Inner blanks stay, trailing ones (byte 0 among them) go.
      std::string text(length - 1, ' ');
      if (length > 1) text.front() = 'a';
      Screen screen;
      screen.write(text + last + std::string(80 - length, '\0').substr(0, 3));
      EXPECT_EQ(transcript_line(screen.row_chars(1)), text + glyph + "\n") << last << length;
    }
  }
  EXPECT_EQ(transcript_line(Screen().row_chars(1)), "\n");
}

// A dumb terminal typed on: the terminal echoes each answer itself, so
// what the transcript writes is the questions and each other row once.
struct LiveTranscript : ::testing::Test {
  Screen screen;
  StringOutput out;
  Transcript transcript{out, &screen};
  void SetUp() override { screen.set_listener(&transcript); }
  // ask_line as the piped keyboard does it, the answer typed and echoed.
  void ask(const std::string& prompt, const std::string& typed, bool line_ended = true) {
    put_text(screen, prompt + "? ", Sep::stay);
    transcript.show_question();
    if (line_ended) echo_typed_line(screen, typed);
    transcript.answered(line_ended);
  }
};

TEST_F(LiveTranscript, QuestionsAreWrittenAsAskedAndNoRowTwice) {
  put_text(screen, "LOG FILE ANALYZER", Sep::newline);
  end_line(screen);
  ask("Callsign of BBS", "QX0BBS");
  EXPECT_EQ(out.bytes(), "LOG FILE ANALYZER\n\nCallsign of BBS? ");
  end_line(screen);
  ask("Name of BBS log file (default is LOG.BB)", "");
  // The default shown after the "? " is not a row of its own.
  move_cursor(screen, cursor_row(screen) - 1, 44);
  put_text(screen, "LOG.BB", Sep::newline);
  end_line(screen);
  ask("Suppress Printer Output", "y");
  EXPECT_EQ(out.bytes(),
            "LOG FILE ANALYZER\n\nCallsign of BBS? \n"
            "Name of BBS log file (default is LOG.BB)? \nSuppress Printer Output? ");
  // The review written over the dialog's rows is new, and stands before its
  // question.
  move_cursor(screen, 3, 1);
  for (int i = 0; i < 6; ++i)
    put_text(screen, std::string(79, ' '), Sep::newline);
  move_cursor(screen, 3, 1);
  put_text(screen, "BBS Station call:  QX0BBS", Sep::newline);
  end_line(screen);
  put_text(screen, "PRINTER OUTPUT SUPPRESSED", Sep::newline);
  end_line(screen);
  std::size_t before = out.bytes().size();
  ask("DO YOU WISH TO CHANGE THE ABOVE", "");
  EXPECT_EQ(out.bytes().substr(before),
            "BBS Station call:  QX0BBS\n\nPRINTER OUTPUT SUPPRESSED\n\n"
            "DO YOU WISH TO CHANGE THE ABOVE? ");
  // At the end only what was not seen.
  before = out.bytes().size();
  put_text(screen, "DONE.", Sep::newline);
  transcript.finish(screen);
  EXPECT_EQ(out.bytes().substr(before), "DONE.\n");
}

TEST_F(LiveTranscript, AnAnswerCutOffByTheEndOfInputEndsItsLine) {
  ask("Callsign of BBS", "", false);
  end_line(screen);  // as a failure is shown, on a row of its own
  put_text(screen, "Input past end of file", Sep::newline);
  transcript.finish(screen);
  EXPECT_EQ(out.bytes(), "Callsign of BBS? \nInput past end of file\n");
}

}  // namespace
}  // namespace pakstat
