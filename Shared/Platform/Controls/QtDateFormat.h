#pragma once
// The display format of a Qt date edit for a letter date format.

#include <string>
#include <string_view>

namespace qmt_controls {

// "d.m.Y" gives "dd.MM.yyyy": Y, y, m, n, d and j become their Qt patterns,
// other letters are quoted, everything else stays. An empty format gives
// "yyyy-MM-dd".
std::u16string QtDateFormat(std::u16string_view letters);

} // namespace qmt_controls
