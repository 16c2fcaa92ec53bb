/*
 * Holds the text rules behind the small dialogs: the find history as one stored string and as a
 * list, and the clean-up of names and versions for display. A stored history is split, updated
 * with the new search text and joined again. The functions share no state and return new values.
 */
#include "SmallDialogRules.h"

#include "StringToolkit.h"

#include <algorithm>

namespace qmt_controls {

std::vector<std::u16string> SplitFindHistory(std::u16string_view stored)
{
    std::vector<std::u16string> history;
    stk::SplitString(history, stored, kFindHistorySeparator);
    return history;
}

std::u16string JoinFindHistory(const std::vector<std::u16string>& history)
{
    std::u16string joined;
    for (std::size_t i = 0; i < history.size(); ++i)
    {
        if (i > 0)
            joined += kFindHistorySeparator;
        joined += history[i];
    }
    return joined;
}

std::vector<std::u16string> UpdateFindHistory(std::vector<std::u16string> history, const std::u16string& text,
                                              int maxCount)
{
    const auto same = std::find(history.begin(), history.end(), text);
    // Removing the equal entry before the insertion keeps the text from appearing twice. With a,
    // b, c in the history, a search for c and a maximum of 2, the list becomes c, a, b and is cut
    // to c, a.
    if (same != history.end())
        history.erase(same);
    history.insert(history.begin(), text);
    if (maxCount >= 0 && history.size() > static_cast<std::size_t>(maxCount))
        history.resize(static_cast<std::size_t>(maxCount));
    return history;
}

namespace {
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u00A0';
}
} // namespace

std::u16string TrimmedText(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    // The test against begin stops the loop on text that is all blanks, which gives an empty
    // result.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

std::u16string ApplicationNameBeforeDigit(std::u16string_view appName)
{
    // Without a digit the search ends at the end of the name, so the whole name is kept; a name
    // that starts with a digit gives an empty text.
    const auto digit = std::find_if(appName.begin(), appName.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    return TrimmedText(appName.substr(0, static_cast<std::size_t>(digit - appName.begin())));
}

std::u16string AboutVersionText(std::u16string_view productVersion)
{
    std::u16string version;
    for (char16_t c : productVersion)
    {
        if (c == u' ')
            continue;
        version += c == u',' ? u'.' : c;
    }
    return version;
}

} // namespace qmt_controls
