#pragma once
// Line layout of DrawText, shared by every device context so that measuring
// and drawing agree whatever the device: line breaks, word breaks and the
// word ellipsis. Widths come from a measuring function in logical units.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_draw {

using MeasureFunction = std::function<int(std::u16string_view)>;

// The lines DrawText shows for a format: one line with DT_SINGLELINE;
// otherwise the text split at line feeds (a carriage return before a line
// feed is dropped), and with DT_WORDBREAK each line broken at blanks so that
// it fits maxWidth. A word wider than maxWidth stands alone on its line and
// is not cut. An empty text gives no line.
std::vector<std::u16string> LayoutTextLines(std::u16string_view text, unsigned format, int maxWidth,
                                            const MeasureFunction& measure);

// A line shortened to fit maxWidth with "..." after the last whole word that
// fits with it. When not even the first word fits, the word itself is cut
// (a surrogate pair stays whole). A line that fits is returned unchanged.
std::u16string ElideAtWord(std::u16string_view line, int maxWidth, const MeasureFunction& measure);

// The same, cutting at any character (DT_END_ELLIPSIS).
std::u16string ElideAtEnd(std::u16string_view line, int maxWidth, const MeasureFunction& measure);

// Number of characters of a text, a surrogate pair counting as one.
int CountCharacters(std::u16string_view text);

} // namespace qmt_draw
