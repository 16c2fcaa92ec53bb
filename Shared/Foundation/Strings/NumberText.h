#pragma once
// NumberText.h: the one place where numbers become text and text becomes
// numbers for the program's own edits and formats. Everything here works in
// the "C" conventions (a '.' as the decimal point, no digit grouping),
// whatever locale the process or the user runs in: a German session must not
// write "2,5" where a point is expected. Callers that show the user's
// decimal separator swap it in and out themselves.

#include <cstdint>
#include <string>
#include <string_view>

namespace stk {

// The integer in decimal digits, with '-' for a negative value ("%i").
std::u16string FormatInteger(std::int64_t value);
// The integer with at least `width` digits, zero-padded ("%02d" for width 2);
// the sign comes in front of the padding.
std::u16string FormatInteger(std::int64_t value, int width);

// The value with `precision` significant digits in the shortest of plain and
// exponent notation, trailing zeros dropped ("%.<precision>g"): precision 10
// gives 0.3 for 0.1 + 0.2 and 1e+12 for one million million. A precision
// below 1 counts as 1, above 99 as 99. Infinity and NaN give "inf", "-inf"
// and "nan".
std::u16string FormatDouble(double value, int precision);

// Reads the longest number at the start of the text as the C library's
// strtod does in the "C" locale: leading white space, an optional sign,
// digits with one '.', an optional exponent; reading stops at the first
// other character. Every digit counts, however long the number (the value
// is the one std::from_chars gives for its whole text), in time linear in its
// length and memory of a fixed size. 0 when nothing can be read, and 0 for a
// number beyond the range of double, infinity and NaN (an edit never takes
// those).
double ParseLeadingDouble(std::u16string_view text);

// The leading whole number as _wtoi reads it (white space, sign, digits),
// saturated to the 32-bit range; 0 without digits.
std::int32_t ParseLeadingInteger(std::u16string_view text);

} // namespace stk
