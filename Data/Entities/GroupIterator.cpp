/*
 * Orders sibling groups and steps through a sub-tree without recursion. The path is kept in two
 * stacks that grow and shrink together: m_levels has the sorted siblings at each depth below the
 * start, m_indexes the place reached in them. Next tries the children of the current group first,
 * then the next sibling, then the siblings of the levels above. The visited set filters both ways
 * forward, and Reset must restore it along with the stacks.
 */
#include "GroupIterator.h"

#include "Group.h"

#include <algorithm>

#ifdef VM_DATA_HAS_COLLATION
#include "Collation.h"
#endif

namespace qmt_data {

int CompareGroupNames(const char16_t* localeName, std::u16string_view a, std::u16string_view b)
{
#ifdef VM_DATA_HAS_COLLATION
    return qmt_collation::CompareIgnoreCase(localeName, a, b);
#else
    // Without the collation library: code units, ASCII letters folded.
    (void)localeName;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
    // With equal beginnings the shorter name sorts first: "Nord" comes before "Nordost".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
#endif
}

bool GroupSortsBefore(CGroup* a, CGroup* b, const char16_t* localeName)
{
    if (a->GetPosition() != b->GetPosition())
        return a->GetPosition() < b->GetPosition();
    return CompareGroupNames(localeName, a->GetName(), b->GetName()) < 0;
}

CGroupIterator::CGroupIterator(CGroup* start, const char16_t* localeName)
    : m_start(start), m_current(start), m_localeName(localeName)
{
    m_visited.insert(start);
}

IGroup* CGroupIterator::GetCurrent()
{
    return m_current;
}

IGroup* CGroupIterator::Reset()
{
    m_levels.clear();
    m_indexes.clear();
    m_visited.clear();
    // Without emptying the set, a second walk would find its children already visited and end at
    // once.
    m_visited.insert(m_start);
    m_current = m_start;
    return m_current;
}

std::vector<CGroup*> CGroupIterator::UnvisitedChildren(CGroup* parent) const
{
    std::vector<CGroup*> children;
    auto* groups = static_cast<CGroups*>(parent->GetCollection());
    if (groups == nullptr)
        return children;
    for (CGroup* group : groups->Items())
        if (group->Parent() == parent && m_visited.count(group) == 0)
            children.push_back(group);
    std::sort(children.begin(), children.end(),
              [this](CGroup* a, CGroup* b) { return GroupSortsBefore(a, b, m_localeName); });
    return children;
}

IGroup* CGroupIterator::Next()
{
    if (m_current == nullptr)
        return nullptr;
    std::vector<CGroup*> children = UnvisitedChildren(m_current);
    if (!children.empty()) {
        m_current = children.front();
        // The sorted list is kept from here on, so a sibling added later is not seen at this
        // level.
        m_levels.push_back(std::move(children));
        m_indexes.push_back(0);
        m_visited.insert(m_current);
        return m_current;
    }
    // The start is entered just once, so having no children here means the whole walk is over.
    if (m_current == m_start) {
        m_current = nullptr;
        return nullptr;
    }
    while (!m_levels.empty()) {
        std::vector<CGroup*>& siblings = m_levels.back();
        std::size_t& index = m_indexes.back();
        while (index + 1 < siblings.size()) {
            CGroup* sibling = siblings[++index];
            if (m_visited.count(sibling) != 0)
                continue; // reached already by another way (broken parent links)
            m_current = sibling;
            m_visited.insert(m_current);
            return m_current;
        }
        m_levels.pop_back();
        m_indexes.pop_back();
    }
    // The null current group makes further calls return null until Reset.
    m_current = nullptr;
    return nullptr;
}

} // namespace qmt_data
