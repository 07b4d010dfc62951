/*
 * Prints the transfers table in fixed columns: title and headings, a row for each user with
 * transfers, the column totals, then the grand total. User rows and column totals both go through
 * transfer_cells, which ends the line, so whatever stands left of the cells must be printed first.
 */
#include "report/file_transfers.h"

#include <string>
#include <string_view>

namespace pakstat {
namespace {

using namespace labels;

// Four upload cells, a blank under the "||", four download cells.
void transfer_cells(Sink& sink, const TransferColumns& values) {
  for (int i = 0; i < 4; ++i)
    put_using(sink, kTransferForm, values[i], Sep::stay);
  put_text(sink, " ", Sep::stay);
  for (int i = 4; i < 7; ++i)
    put_using(sink, kTransferForm, values[i], Sep::stay);
  put_using(sink, kTransferForm, values[7], Sep::newline);
}

}  // namespace

void print_file_transfers(Sink& sink, const Month& month) {
  end_line(sink);
  centre_line(sink, kTransfersTitle);
  end_line(sink);
  for (std::string_view heading : kTransferHeadings)
    put_text(sink, heading, Sep::newline);

  for (const UserRow& row : month.users_rows) {
    // A user without transfers gets no row; the totals below are read from the month, not added up
    // from the rows printed.
    if (row.transfers_total == 0) continue;
    put_text(sink, row.user.callsign(), Sep::stay);
    tab_to(sink, 10);
    transfer_cells(sink, row.transfers);
  }

  put_text(sink, kTransferHeadings[2], Sep::newline);
  put_text(sink, indented(2, kTransfersTotal), Sep::stay);
  tab_to(sink, 10);
  transfer_cells(sink, month.transfer_totals);

  // The grand total stands under the last download cell, columns 67-73.
  put_text(sink, std::string(66, ' ') + "-------", Sep::newline);
  std::string label = indented(2, kAllTransfers);
  // Padding to 66 characters makes the figure's field begin at column 67, under the dashes.
  label.resize(66, ' ');
  put_text(sink, label, Sep::stay);
  put_using(sink, kAllTransfersForm, month.transfers_total, Sep::newline);
  form_feed(sink);
}

}  // namespace pakstat
