#pragma once
// SortedLists.h: the sorted display list of one kind's collection, as every
// list dialog, sort dialog and item picker of the master data shows it.

#include "MasterDataKinds.h"
#include "MasterDataList.h"

namespace qmt_masterdata {

// The items of the collection as display entries (templateText: name as
// insert 1, id as insert 2), the hidden ones dropped when asked, in the
// order of SortEntries.
template <typename Item>
std::vector<ListEntry> SortedList(typename Kind<Item>::Collection* collection, std::u16string_view templateText,
                                  bool dropHidden, const char16_t* localeName)
{
    std::vector<ListEntry> entries;
    for (Item* item : AllItems<Item>(collection)) {
        if (dropHidden && Kind<Item>::Hidden(item))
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
    SortEntries(entries, localeName);
    return entries;
}

// The group and its siblings (the child groups of its parent) as display
// entries, in the order of SortEntries; empty for null or the root group.
std::vector<ListEntry> SortedSiblingGroups(qmt_data::IGroup* group, std::u16string_view templateText,
                                           const char16_t* localeName);

} // namespace qmt_masterdata
