/*
 * Entries are held through unique_ptr, so a reference from AddEntry stays valid while more entries
 * are appended, until Clear or the destructor deletes them; indicators are plain values, kept to
 * one per corner by SetIndicator.
 */
#include "CellContent.h"

#include <algorithm>

namespace qmt_plan {

CCellContent::~CCellContent()
{
    Clear();
}

void CCellContent::Clear()
{
    entries.clear();
    indicators.clear();
}

std::size_t CCellContent::SetIndicator(int position, COLORREF colour)
{
    const auto same = std::find_if(indicators.begin(), indicators.end(),
                                   [position](const auto& indicator) { return indicator.first == position; });
    if (same != indicators.end())
        indicators.erase(same);
    indicators.emplace_back(position, colour);
    return indicators.size();
}

CCellContentEntry& CCellContent::AddEntry()
{
    entries.push_back(std::make_unique<CCellContentEntry>());
    return *entries.back();
}

} // namespace qmt_plan
