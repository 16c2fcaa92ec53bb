#pragma once
// The rules of the small general dialogs (find, about, custom field names) in
// plain functions that tests reach without a widget.

#include <string>
#include <string_view>
#include <vector>

namespace qmt_controls {

// Separator of the find history's entries in its setting.
inline constexpr char16_t kFindHistorySeparator = u'\uE000';

std::vector<std::u16string> SplitFindHistory(std::u16string_view stored);
std::u16string JoinFindHistory(const std::vector<std::u16string>& history);

// The history after the user searched for `text` (not empty): an entry equal
// to it (case counts) moves to the front, the text is added in front
// otherwise, and the history is cut to maxCount entries (0 leaves it empty;
// a negative maximum sets no limit).
std::vector<std::u16string> UpdateFindHistory(std::vector<std::u16string> history, const std::u16string& text,
                                              int maxCount);

// The about box's default product name: the application name before its
// first digit, trimmed at both ends ("Example 6 Plus" gives "Example").
std::u16string ApplicationNameBeforeDigit(std::u16string_view appName);
// Trims white space at both ends.
std::u16string TrimmedText(std::u16string_view text);
// The version text: blanks removed and commas made full stops ("6, 1, 0, 12"
// gives "6.1.0.12").
std::u16string AboutVersionText(std::u16string_view productVersion);

// The longest custom field name the employee dialog takes.
inline constexpr int kCustomFieldNameMaxChars = 30;
inline constexpr int kCustomFieldCount = 8;

} // namespace qmt_controls
