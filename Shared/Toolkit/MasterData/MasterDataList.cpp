/*
 * Turns master-data items into ordered display rows and answers, from plain numbers and flags,
 * what a list dialog selects, enables or does next. SortEntries reorders the vector it is given;
 * the other functions change nothing and only return their answer. The result of ListButtonStates
 * is the input of ActionForDoubleClick, so a double click obeys the same read-only and selection
 * rules as the buttons.
 */
#include "MasterDataList.h"

#include <Collation.h>
#include <InsertTemplate.h>
#include <RequestResults.h>
#include <algorithm>

namespace qmt_masterdata {

std::u16string DisplayText(std::u16string_view templateText, std::u16string_view name, std::int32_t id)
{
    return qmt_toolkit::ExpandMessageTemplateOr(templateText, u"%1", {std::u16string(name), id});
}

void SortEntries(std::vector<ListEntry>& entries, const char16_t* localeName)
{
    // One sort key per entry rather than a collator call per comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(qmt_collation::GetSortKeyIgnoreCase(localeName, entries[i].text), i);
    // Indices are sorted instead of the entries, so keys[i] still belongs to entries[i] while the
    // sort runs.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const ListEntry& x = entries[a];
        const ListEntry& y = entries[b];
        if (x.position != y.position)
            return x.position < y.position;
        if (keys[a].first != keys[b].first)
            return keys[a].first < keys[b].first;
        // std::sort is not stable; the id settles ties, so "Night" and "night" at one position
        // come out in a fixed order.
        return x.id < y.id;
    });
    std::vector<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}

int SelectionAfterFill(const std::vector<ListEntry>& entries, std::u16string_view name, int index)
{
    if (entries.empty())
        return -1;
    if (!name.empty()) {
        // Testing before decrementing lets the unsigned index reach 0 and stop there.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].name == name)
                return static_cast<int>(i);
        }
    }
    // The early return for an empty list matters here: std::clamp needs an upper bound not below
    // 0. Of 3 entries, -1 gives 0 and 7 gives 2.
    return std::clamp(index, 0, static_cast<int>(entries.size()) - 1);
}

int SelectionAfterDeletion(int selectedIndex, int countBefore)
{
    // countBefore - 2 is the last index left: of 5 entries, deleting index 4 selects 3 and
    // deleting 2 keeps 2; deleting the only one gives -1, raised to 0.
    return std::max(0, std::min(selectedIndex, countBefore - 2));
}

ListButtons ListButtonStates(bool readOnly, int entryCount, int selectedIndex)
{
    const bool selected = selectedIndex >= 0 && selectedIndex < entryCount;
    ListButtons buttons;
    buttons.create = !readOnly;
    buttons.edit = selected;
    buttons.remove = !readOnly && selected;
    buttons.sort = !readOnly && entryCount >= 2;
    buttons.copy = !readOnly && selected;
    return buttons;
}

DoubleClickAction ActionForDoubleClick(const ListButtons& buttons, bool ctrlDown, bool hasSelection)
{
    if (!hasSelection)
        return DoubleClickAction::Nothing;
    if (ctrlDown && buttons.create)
        return DoubleClickAction::NewAsCopy;
    return buttons.edit ? DoubleClickAction::Edit : DoubleClickAction::Nothing;
}

FollowUp FollowUpForItemDialog(int endCode)
{
    switch (endCode) {
    case 1:
        return FollowUp::Refill;
    case kEndCodeDuplicateRefused:
        return FollowUp::RefreshThenRefill;
    case qmt_results::kEndCodeRelogin:
    case qmt_results::kEndCodeSelectSchedule:
    case qmt_results::kEndCodeReopenSchedule:
        return FollowUp::EndList;
    default:
        return FollowUp::Nothing;
    }
}

int DeleteQuestionId(int baseId, bool hasInUseVariant, bool inUse)
{
    return hasInUseVariant && inUse ? baseId + 1 : baseId;
}

} // namespace qmt_masterdata
