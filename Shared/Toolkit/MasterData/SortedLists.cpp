/*
 * Builds the sorted display rows of a group and its siblings by reading the child groups of its
 * parent, the group itself being among them.
 */
#include "SortedLists.h"

namespace qmt_masterdata {

std::vector<ListEntry> SortedSiblingGroups(qmt_data::IGroup* group, std::u16string_view templateText,
                                           const char16_t* localeName)
{
    std::vector<ListEntry> entries;
    qmt_data::IGroup* parent = group != nullptr ? group->GetParentGroup() : nullptr;
    if (parent == nullptr)
        return entries;
    // The count sizes the buffer, and the number GetChildGroups returns then trims it; without
    // children the second call is skipped.
    std::vector<qmt_data::IGroup*> children(parent->GetChildGroupCount());
    children.resize(children.empty() ? 0 : parent->GetChildGroups(children.data()));
    for (qmt_data::IGroup* child : children) {
        ListEntry entry;
        entry.item = child;
        const char16_t* name = child->GetName();
        entry.name = name != nullptr ? name : u"";
        entry.id = child->GetID();
        entry.position = child->GetPosition();
        entry.text = DisplayText(templateText, entry.name, entry.id);
        entries.push_back(std::move(entry));
    }
    SortEntries(entries, localeName);
    return entries;
}

} // namespace qmt_masterdata
