// Puts the user table into callsign order before the sections that list users.
#pragma once

#include <string_view>

#include "analysis/state.h"
#include "console/screen.h"

namespace pakstat {

// Byte order by unsigned codes; a prefix sorts first.
bool callsign_before(std::string_view a, std::string_view b);

// Sorts slots 1 to NUSERS by callsign, moving whole records, with a notice
// on the screen while it works.
void sort_users(AnalysisState& state, Screen& screen);

}  // namespace pakstat
