#include "report/file_transfers.h"

#include <string>
#include <string_view>

namespace pakstat {
namespace {

constexpr std::string_view kCell = "####### ";
constexpr std::string_view kRule =
    "         ------- ------- ------- -------||------- ------- ------- -------";

// Four upload cells, a blank under the "||", four download cells.
void transfer_cells(Sink& sink, const float* values) {
  for (int i = 0; i < 4; ++i)
    put_using(sink, kCell, values[i], Sep::stay);
  put_text(sink, " ", Sep::stay);
  for (int i = 4; i < 7; ++i)
    put_using(sink, kCell, values[i], Sep::stay);
  put_using(sink, kCell, values[7], Sep::newline);
}

}  // namespace

void print_file_transfers(Sink& sink, AnalysisState& state) {
  auto& totals = state.XFTOT;
  for (int i = 1; i <= 9; ++i)
    totals[i] = 0;

  end_line(sink);
  centre_line(sink, "File Transfers:");
  end_line(sink);
  put_text(sink, "         /           Upload             \\/           Download           \\",
           Sep::newline);
  put_text(sink, "          ASCII   XMODEM  YMODEM   YAPP || ASCII   XMODEM  YMODEM   YAPP",
           Sep::newline);
  put_text(sink, kRule, Sep::newline);

  for (int u = 1; u <= state.NUSERS; ++u) {
    const UserRecord& user = state.USER[u];
    // Every slot counts in the totals, printed or not.
    float row_sum = 0;
    for (int f = up_ascii; f <= down_yapp; ++f) {
      row_sum += user[f];
      totals[f - 23] += user[f];
    }
    if (row_sum == 0) continue;
    put_text(sink, state.USER_S[u], Sep::stay);
    tab_to(sink, 10);
    transfer_cells(sink, &user[up_ascii]);
  }

  put_text(sink, kRule, Sep::newline);
  put_text(sink, "  Total:", Sep::stay);
  tab_to(sink, 10);
  transfer_cells(sink, &totals[1]);
  for (int i = 1; i <= 8; ++i)
    totals[9] += totals[i];

  // The grand total stands under the last download cell, columns 67-73.
  put_text(sink, std::string(66, ' ') + "-------", Sep::newline);
  std::string label = "  Total File Transfers:";
  label.resize(66, ' ');
  put_text(sink, label, Sep::stay);
  put_using(sink, "#######", totals[9], Sep::newline);
  form_feed(sink);
}

}  // namespace pakstat
