/*
 * Checks the table of file transfers: which users get a row, in what order, and how the totals add
 * up. The helper builds a month from a state and returns the printed text, which the tests compare
 * as whole lines. A slot without transfers has no row, whether it is reserved or real.
 */
#include "report/file_transfers.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace pakstat {
namespace {

using fixture::blanks;
using fixture::lines_of;
using fixture::repeat;

// After nine columns for the callsign come cells of seven characters and a blank. The double bar
// covers the blank of the fourth cell and the one between the groups.
const std::string kRule =
    "         ------- ------- ------- -------||------- ------- ------- -------";

std::string transfers(const AnalysisState& state) {
  const Month month = fixture::month_of(state);
  return fixture::written([&](Sink& sink) { print_file_transfers(sink, month); });
}

TEST(FileTransfers, WithoutTransfersOnlyHeadingsAndZeroTotals) {
  auto state = fixture::fresh_state();
  fixture::add_user(*state, "WAKE1");
  // The two rules touch because WAKE1 has no transfers.
  const std::vector<std::string> expected = {
      "",
      blanks(31) + "File Transfers:",
      "",
      "         /           Upload             \\/           Download           \\",
      "          ASCII   XMODEM  YMODEM   YAPP || ASCII   XMODEM  YMODEM   YAPP",
      kRule,
      kRule,
      "  Total: " + repeat("      0 ", 4) + " " + repeat("      0 ", 4),
      blanks(66) + "-------",
      "  Total File Transfers:" + blanks(43) + "      0",
      "\f",
  };
  EXPECT_EQ(lines_of(transfers(*state)), expected);
}

TEST(FileTransfers, ReservedSlotsAppearInCallsignOrderAndTotalsCountEverySlot) {
  auto state = fixture::fresh_state();
  state->users[5].uploads.ascii = 3;                  // the empty callsign
  state->users[1].downloads.xmodem = 2;               // TASKID#1
  int user = fixture::add_user(*state, "N0CALL123");  // 9 characters reach column 9
  // The four counts make a round sum: 3 + 2 + 999995 + 20000000 = 21000000.
  state->users[user].uploads.yapp = 999995;
  state->users[user].downloads.ymodem = 20000000;  // wider than the cell
  state->users[user].connect_minutes = 50;         // not a transfer

  std::string first = transfers(*state);
  auto lines = lines_of(first);
  // Three users with transfers add three rows to the eleven lines of an empty table.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[6], blanks(9) + "      3 " + repeat("      0 ", 3) + " " + repeat("      0 ", 4));
  // The wide count is not cut: it pushes the last cell to the right.
  EXPECT_EQ(lines[7], "N0CALL123" + repeat("      0 ", 3) + " 999995 " + " " +
                          repeat("      0 ", 2) + "%20000000 " + "      0 ");
  EXPECT_EQ(lines[8], "TASKID#1 " + repeat("      0 ", 4) + " " + "      0 " + "      2 " +
                          repeat("      0 ", 2));
  EXPECT_EQ(lines[10], "  Total: " + std::string("      3 ") + repeat("      0 ", 2) + " 999995 " +
                           " " + "      0 " + "      2 " + "%20000000 " + "      0 ");
  EXPECT_EQ(lines[12], "  Total File Transfers:" + blanks(43) + "%21000000");
  EXPECT_EQ(fixture::month_of(*state).transfers_total, 21000000);
  // A second month built from the same state must print the same bytes.
  EXPECT_EQ(transfers(*state), first);
}

}  // namespace
}  // namespace pakstat
