// The report's own words: titles, labels, column headings and the forms of
// its figures. The printed report writes them as they stand; the month's
// page shows the same words (with fuller ones beside them where a column
// needs them).
#pragma once

#include <string>
#include <string_view>

namespace pakstat::labels {

// Words after `blanks` blanks, as the printed sheets place them.
inline std::string indented(std::size_t blanks, std::string_view words) {
  std::string text(blanks, ' ');
  text += words;
  return text;
}

// The headings.
inline constexpr std::string_view kAnalysisFor = "Log File Analysis for ";
inline constexpr std::string_view kMonthOf = "For the Month of ";
inline constexpr std::string_view kFrom = "From ";
inline constexpr std::string_view kTo = " to ";

inline constexpr std::string_view kLineErrorsTitle = "LOG FILE ERRORS";

// The day x hour tables.
inline constexpr std::string_view kConnectsTitle = "Connects for Time of Day and Date";
inline constexpr std::string_view kForwardsTitle = "Forwards for Time of Day and Date";
inline constexpr std::string_view kDayHeading = "Da";
inline constexpr std::string_view kTotalHeading = "Totl";
inline constexpr std::string_view kDayForm = "##";
inline constexpr std::string_view kHourForm = "###";  // the hour, its cells and its total
inline constexpr std::string_view kDayTotalForm = "#####";
inline constexpr std::string_view kEmptyCell = ".";

// A line under a table: label, figure in its form, unit.
struct FigureLine {
  std::string_view label;
  int column;  // where the figure starts on the printed sheet
  std::string_view form;
  std::string_view unit;
};

// The connect totals, in their order (month.h gives the figures in the same).
inline constexpr FigureLine kConnectTotals[] = {
    {"Total System Connect Time", 38, "#####", "minutes"},
    {"Average Time per Connect", 38, "###.#", "minutes"},
    {"Average User Connect Time", 38, "###.#", "minutes"},
    {"Total Log Records Read:", 37, "######", ""},
    {"Total Number of Users", 38, "#####", ""},
    {"System Off Line", 38, "#####", "minutes"},
    {"System Off Line", 38, "#####", "times"},
};
// After the first unit: " (" hours "Hours," minutes "Minutes )".
inline constexpr std::string_view kHoursUnit = "Hours,";
inline constexpr std::string_view kMinutesUnit = "Minutes )";

// The message summary, in its order.
inline constexpr FigureLine kMessageSummary[] = {
    {"Total Messages Handled", 40, "#####", ""},   {"Untagged Messages Handled", 40, "#####", ""},
    {"Private Messages Handled", 40, "#####", ""}, {"Bulletin Messages Handled", 40, "#####", ""},
    {"NTS Messages Handled", 40, "#####", ""},     {"Total Messages Killed", 40, "#####", ""},
    {"Total Messages Forwarded", 40, "#####", ""},
};

// Ports and channels: ports 0-7 and channels 1-10 are shown (port 8 and
// channel 0 are counted but never shown), 1 to 12 channels at once.
inline constexpr int kShownPorts = 8;
inline constexpr int kShownChannels = 10;
inline constexpr int kLevels = 12;
inline constexpr std::string_view kPortsTitle = "Port and Channel Usage Activity";
inline constexpr std::string_view kPort = "Port";
inline constexpr std::string_view kChannel = "Chan";
inline constexpr std::string_view kPortConnects = "Connects";
inline constexpr std::string_view kPortMinutes = "Time (min)";
inline constexpr std::string_view kPortForm = "#####";
inline constexpr std::string_view kLevelsTitle = "Total Simultaneous Channel Activity";
inline constexpr std::string_view kLevelsHeading = "Channels";
inline constexpr std::string_view kLevelConnects = "Conn:";
inline constexpr std::string_view kLevelMinutes = "Time:";
inline constexpr std::string_view kLevelForm = "######";

// File transfers.
inline constexpr std::string_view kTransfersTitle = "File Transfers:";
inline constexpr std::string_view kUpload = "Upload";
inline constexpr std::string_view kDownload = "Download";
inline constexpr std::string_view kProtocols[] = {"ASCII", "XMODEM", "YMODEM", "YAPP"};
inline constexpr std::string_view kTransferHeadings[] = {
    "         /           Upload             \\/           Download           \\",
    "          ASCII   XMODEM  YMODEM   YAPP || ASCII   XMODEM  YMODEM   YAPP",
    "         ------- ------- ------- -------||------- ------- ------- -------",
};
inline constexpr std::string_view kTransferForm = "####### ";
inline constexpr std::string_view kTransfersTotal = "Total:";
inline constexpr std::string_view kAllTransfers = "Total File Transfers:";
inline constexpr std::string_view kAllTransfersForm = "#######";

// The users' statistics: eight port columns, then seven columns of two words.
inline constexpr std::string_view kUsersTitle = "User's Statistics";
inline constexpr std::string_view kPortConnection = "Port Connection";
inline constexpr std::string_view kUserHeadings[] = {
    "            /------Port Connection------\\   Con  Log Link Msgs Msgs Msgs Msgs",
    "            0   1   2   3   4   5   6   7  Time  Off Fail Kill Read Sent  Fwd",
    "           --- --- --- --- --- --- --- --- ----  ---  ---  ---  ---  ---  --- ",
};
struct ColumnWords {
  std::string_view top;
  std::string_view bottom;
};
inline constexpr ColumnWords kUserColumns[] = {{"Con", "Time"},  {"Log", "Off"},   {"Link", "Fail"},
                                               {"Msgs", "Kill"}, {"Msgs", "Read"}, {"Msgs", "Sent"},
                                               {"Msgs", "Fwd"}};
inline constexpr std::string_view kUserPortForm = "####";
inline constexpr std::string_view kUserFigureForm = "#####";

}  // namespace pakstat::labels
