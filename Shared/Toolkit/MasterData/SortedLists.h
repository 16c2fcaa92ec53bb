#pragma once
// SortedLists.h: the sorted display list of one kind's collection, as every
// list dialog, sort dialog and item picker of the master data shows it.

#include "MasterDataKinds.h"
#include "MasterDataList.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace qmt_masterdata {

// Appends one entry per item, in the given order: the item, its display text
// (templateText: name as insert 1, id as insert 2), its name, position and
// id. Null items are skipped. Answers the number of entries afterwards.
template <typename Item>
std::size_t AppendItemDisplayNames(std::vector<ListEntry>& entries, const std::vector<Item*>& items,
                                   std::u16string_view templateText)
{
    for (Item* item : items) {
        if (item == nullptr)
            continue;
        ListEntry entry;
        entry.item = item;
        const char16_t* name = Kind<Item>::Name(item);
        entry.name = name != nullptr ? name : u"";
        entry.id = item->GetID();
        entry.position = Kind<Item>::Position(item);
        entry.text = DisplayText(templateText, entry.name, entry.id);
        entries.push_back(std::move(entry));
    }
    return entries.size();
}

// The display-list order (position, then the text ignoring letter case in
// the locale, then the id) over entries of AppendItemDisplayNames.
inline void SortItemDisplayNames(std::vector<ListEntry>& entries, const char16_t* localeName)
{
    SortEntries(entries, localeName);
}

// The items of the collection as display entries, the hidden ones dropped
// when asked, in the display-list order.
template <typename Item>
std::vector<ListEntry> SortedList(typename Kind<Item>::Collection* collection,
                                  std::u16string_view templateText, bool dropHidden,
                                  const char16_t* localeName)
{
    std::vector<Item*> items = AllItems<Item>(collection);
    if (dropHidden)
        std::erase_if(items, [](Item* item) { return Kind<Item>::Hidden(item); });
    std::vector<ListEntry> entries;
    AppendItemDisplayNames(entries, items, templateText);
    SortItemDisplayNames(entries, localeName);
    return entries;
}

// The group and its siblings (the child groups of its parent) as display
// entries, in the order of SortEntries; empty for null or the root group.
std::vector<ListEntry> SortedSiblingGroups(qmt_data::IGroup* group, std::u16string_view templateText,
                                           const char16_t* localeName);

} // namespace qmt_masterdata
