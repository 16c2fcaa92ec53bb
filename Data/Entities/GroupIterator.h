#pragma once
// CGroupIterator: the depth-first walk over a group and every group below it,
// each group before its children, siblings ordered by position and then by
// name in a locale, ignoring case. Children are found anew from the parent
// links at every step. A group is never visited twice, so a walk that starts
// on a group whose descendants' parent links form a cycle still ends.

#include "qmt_data_groups.h"

#include <cstddef>
#include <set>
#include <string_view>
#include <vector>

namespace qmt_data {

class CGroup;

class CGroupIterator final : public IGroupIterator
{
public:
    // `localeName` (null: the user's default locale) is kept as a pointer.
    CGroupIterator(CGroup* start, const char16_t* localeName);

    IGroup* GetCurrent() override;
    IGroup* Next() override;
    IGroup* Reset() override;
    std::uint32_t GetDepth() override { return std::uint32_t(m_levels.size()); }
    void Release() override { delete this; }

private:
    std::vector<CGroup*> UnvisitedChildren(CGroup* parent) const;

    CGroup* m_start;
    CGroup* m_current;
    std::vector<std::vector<CGroup*>> m_levels;
    std::vector<std::size_t> m_indexes;
    const char16_t* m_localeName;
    std::set<const CGroup*> m_visited;
};

// Sibling order: a before b when its position is smaller, or with equal
// positions when its name sorts first in the locale, ignoring case.
bool GroupSortsBefore(CGroup* a, CGroup* b, const char16_t* localeName);

// Compares two group names in the locale (null: the user's default), ignoring
// case: negative, 0 or positive.
int CompareGroupNames(const char16_t* localeName, std::u16string_view a, std::u16string_view b);

} // namespace qmt_data
