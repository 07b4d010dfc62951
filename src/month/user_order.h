// The report's order of the users: by callsign.
#pragma once

#include <string_view>
#include <vector>

#include "month/month.h"

namespace pakstat {

// Byte order by unsigned codes; a prefix sorts first.
bool callsign_before(std::string_view a, std::string_view b);

// The report's own sort of the rows (slots 1 to the last, in the table's
// order); it is not a stable one, and rows are ordered exactly as it leaves
// them.
void sort_by_callsign(std::vector<UserRow>& rows);

}  // namespace pakstat
