#pragma once
// How the settings store reads and writes typed values in its raw wide text.
// The readers never fail: text that cannot be read gives a fixed fallback
// value (0, 0.0, today, black), as each function says.

#include <cstdint>
#include <qmt_settings.h>
#include <string>
#include <string_view>
#include <vector>

namespace setting_values {

// White space as the wide-character classification of the C runtime sees it
// (blanks, tabs, line ends and the Unicode spaces).
bool IsSpace(char16_t c);
std::u16string_view Trim(std::u16string_view text);

// False for "off", "false", "no", "n" (ASCII letters in any case), an empty
// text and exactly "0", surrounding white space ignored; every other text is
// true ("00", "2" and "abc" included).
bool ReadBool(std::u16string_view value);
// Base-10 prefix after white space and a sign; 0 without digits; clamped to
// the 32-bit range.
std::int32_t ReadInt(std::u16string_view value);
// The last comma becomes a point; then the longest decimal prefix after white
// space, independent of the user's locale; 0.0 when nothing can be read.
double ReadDouble(std::u16string_view value);
// A Julian day number, 0 when the text is blank or holds no valid date. The
// text is cut into pieces at runs of blanks, "/", "." and "-"; with a point
// they are read as day, month, year, otherwise as year, month, day. Fields
// the text leaves out are today's (one piece is the day, two are day and
// month); a text of exactly eight characters in one piece is YYYYMMDD; a
// year below 100 is a two-digit year (0 to 50 are 2000 to 2050, 51 to 99
// are 1951 to 1999).
int ReadDate(std::u16string_view value);
// Today's local date as a Julian day number.
int Today();
// Decimal digits only: the COLORREF itself (0 when empty); "#RRGGBB": the
// three hexadecimal pairs; otherwise the first three runs of decimal digits
// as red, green and blue, each reduced to 8 bits, missing ones 0.
COLORREF ReadColor(std::u16string_view value);

// Fixed notation with six decimals and a point, whatever the user's locale.
std::u16string WriteDouble(double value);
std::u16string WriteInt(std::int32_t value);
// "YYYYMMDD"; "<invalid>" for day 0, empty for day 1 (no date) and for any
// other day number outside the years 1 to 9999.
std::u16string WriteDate(int day);
// "#RRGGBB" in upper-case hexadecimal.
std::u16string WriteColor(COLORREF color);

// The elements of a list value: no element for an empty value, no empty
// element after a trailing separator, an empty element between two adjacent
// separators.
std::vector<std::u16string> SplitList(std::u16string_view value);

} // namespace setting_values
