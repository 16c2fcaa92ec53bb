/*
 * Works out how a paged dialog is named, laid out and switched, without touching a window. Pages
 * are collected first, Build turns them into an ordered tree, and InitialPage picks the start from
 * that tree. A page is known throughout by its index in the order added, which sorting leaves
 * alone.
 */
#include "ParentDialogRules.h"

#include "Collation.h"
#include "StringToolkit.h"

#include <algorithm>
#include <map>

namespace qmt_controls {

BracketedName SplitBracketedName(std::u16string_view text)
{
    BracketedName name;
    // For "[02]Pumps" the display is "Pumps" and the key "02Pumps".
    stk::SplitBracketPrefix(name.display, text, true);
    stk::SplitBracketPrefix(name.key, text, false);
    return name;
}

DialogUnitSize PlaceholderDialogUnits(int pixelWidth, int pixelHeight, int unitRight, int unitBottom)
{
    if (unitRight <= 0 || unitBottom <= 0)
        return {};
    // Multiplies before dividing to keep integer truncation small: 300 pixels with an edge of 7
    // give 1200 / 7 = 171, where 300 / 7 * 4 would give 168.
    return {pixelWidth * 4 / unitRight, pixelHeight * 8 / unitBottom};
}

int CPageTreeLayout::AddPage(std::u16string group, std::u16string name)
{
    m_pages.push_back({std::move(group), std::move(name)});
    return static_cast<int>(m_pages.size()) - 1;
}

std::vector<CPageTreeLayout::Group> CPageTreeLayout::Build(const char16_t* localeName) const
{
    // Exact grouping: two group texts that differ only in case are two groups.
    std::map<std::u16string, std::vector<int>> byGroup;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        byGroup[m_pages[i].group].push_back(static_cast<int>(i));

    // Carries each group's sort key beside it, so the key is made once and not at every
    // comparison.
    struct Keyed
    {
        std::string key;
        Group group;
    };
    std::vector<Keyed> groups;
    for (auto& [groupText, indexes] : byGroup)
    {
        const BracketedName groupName = SplitBracketedName(groupText);
        std::vector<std::pair<std::string, Page>> pages;
        for (int index : indexes)
        {
            const BracketedName pageName = SplitBracketedName(m_pages[index].name);
            pages.push_back({qmt_collation::GetSortKeyIgnoreCase(localeName, pageName.key), {index, pageName.display}});
        }
        // Compares the keys alone, as Page has no ordering of its own.
        std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Keyed keyed{qmt_collation::GetSortKeyIgnoreCase(localeName, groupName.key), {groupName.display, {}}};
        for (auto& page : pages)
            keyed.group.pages.push_back(std::move(page.second));
        groups.push_back(std::move(keyed));
    }
    std::sort(groups.begin(), groups.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    std::vector<Group> tree;
    for (Keyed& keyed : groups)
        tree.push_back(std::move(keyed.group));
    return tree;
}

int CPageTreeLayout::InitialPage(const std::vector<Group>& tree, int wanted)
{
    int first = -1;
    for (const Group& group : tree)
        for (const Page& page : group.pages)
        {
            // Remembers the first page in tree order, which need not be index 0, as the fallback
            // while the search goes on.
            if (first < 0)
                first = page.index;
            if (page.index == wanted)
                return wanted;
        }
    return first;
}

// The old page is told before it is hidden, the new one after it is shown. Going from page 3 to a
// group item with a note gives NotifyHiding 3, Hide 3, ShowEmptyNote -1. As the current page
// starts at -1, a first Select(-1) gives no steps.
std::vector<PageStep> CPageSwitcher::Select(int page)
{
    std::vector<PageStep> steps;
    if (page == m_current)
        return steps;
    if (m_current >= 0)
    {
        steps.push_back({PageStep::NotifyHiding, m_current});
        steps.push_back({PageStep::Hide, m_current});
    }
    if (page >= 0)
    {
        steps.push_back({PageStep::Show, page});
        steps.push_back({PageStep::NotifyShown, page});
    }
    if (m_hasEmptyNote)
        steps.push_back({page >= 0 ? PageStep::HideEmptyNote : PageStep::ShowEmptyNote, -1});
    m_current = page;
    return steps;
}

} // namespace qmt_controls
