#pragma once
// ChildItemDiff.h: what a list page of the staff dialogs posts. A page holds
// the child items as loaded (borrowed from the data module; none for a new
// item or a copy) and its working copies (detached, owned by the page); at
// OK their difference becomes created ("c"), updated ("u") and deleted
// ("d") entries of the dialog's one change document, so the service gets
// only what changed and an unchanged page adds nothing.
//
// Two kinds of page, one operation each:
// - DiffChildItemsByID: items matched by id. Working items with an id of 0
//   or below are new; the others stand for the loaded item of their id.
// - DiffChildItemsByKey: items matched by a key of their own fields (a date,
//   a leave type and year, ...). Both sets hold one item per key; a working
//   item under a loaded item's key is an update of that item, whatever its
//   own id, so removing an item and adding it again is one update.
//
// Traits (ChildItemTraits.h) name the item interface, say whether two items
// carry the same values (Same) and, for key pages, order the keys (KeyLess).
// Entries added to "c" and "u" are new detached copies made through the
// item's own collection; the document owns them. A "d" entry is the loaded
// item itself. Neither collection is changed.

#include <ScheduleDataChanges.h>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qmt_staff {

// A detached copy of the item (its id and every field) made through its own
// collection; null when the item has no collection.
template <typename Item> Item* DetachedCopy(Item* source)
{
    auto* collection = source != nullptr ? source->GetCollection() : nullptr;
    Item* copy = collection != nullptr ? collection->CreateItem() : nullptr;
    if (copy != nullptr)
        copy->CopyFrom(source);
    return copy;
}

// Orders the items of a key page by their key.
template <typename Traits> struct ChildKeyLess
{
    bool operator()(typename Traits::Item* a, typename Traits::Item* b) const
    {
        return Traits::KeyLess(a, b);
    }
};
// The collections of a key page: one item per key, in key order.
template <typename Traits> using ChildItemSet = std::set<typename Traits::Item*, ChildKeyLess<Traits>>;

// Created items in working order, then deleted and updated items in
// ascending id order. A working item with an id above 0 that no loaded item
// has is neither created nor updated; of two items with one id the first
// counts. False when a copy could not be made (the document then holds what
// was added before; the caller does not post it).
template <typename Traits>
bool DiffChildItemsByID(const std::vector<typename Traits::Item*>& loaded,
                        const std::vector<typename Traits::Item*>& working,
                        qmt_rest::CScheduleDataChanges& changes)
{
    using Item = typename Traits::Item;
    using Changes = qmt_rest::CScheduleDataChanges;
    std::map<std::int32_t, Item*> kept;
    for (Item* item : working) {
        if (item == nullptr)
            continue;
        const std::int32_t id = item->GetID();
        if (id > 0) {
            kept.emplace(id, item);
            continue;
        }
        Item* copy = DetachedCopy(item);
        if (copy == nullptr)
            return false;
        Changes::AddItem(changes.created, copy);
    }
    std::map<std::int32_t, Item*> before;
    for (Item* item : loaded) {
        if (item != nullptr)
            before.emplace(item->GetID(), item);
    }
    for (const auto& [id, item] : before) {
        if (kept.count(id) == 0)
            Changes::AddItem(changes.deleted, item);
    }
    for (const auto& [id, item] : before) {
        const auto found = kept.find(id);
        if (found == kept.end() || Traits::Same(item, found->second))
            continue;
        // Copied through the loaded item's collection: the working item's
        // values under the loaded item's id, which both carry.
        Item* copy = DetachedCopy(item);
        if (copy == nullptr)
            return false;
        copy->CopyFrom(found->second);
        Changes::AddItem(changes.updated, copy);
    }
    return true;
}

// Deleted items, then updated, then created ones, each in key order. An
// updated item carries the loaded item's id. False when a copy could not be
// made (the caller does not post the document).
template <typename Traits>
bool DiffChildItemsByKey(const ChildItemSet<Traits>& loaded, const ChildItemSet<Traits>& working,
                         qmt_rest::CScheduleDataChanges& changes)
{
    using Item = typename Traits::Item;
    using Changes = qmt_rest::CScheduleDataChanges;
    std::vector<std::pair<Item*, Item*>> changed;
    for (Item* item : loaded) {
        const auto found = working.find(item);
        if (found == working.end())
            Changes::AddItem(changes.deleted, item);
        else if (!Traits::Same(item, *found))
            changed.emplace_back(item, *found);
    }
    for (const auto& [before, after] : changed) {
        Item* copy = DetachedCopy(before);
        if (copy == nullptr)
            return false;
        copy->CopyFrom(after);
        copy->SetID(before->GetID());
        Changes::AddItem(changes.updated, copy);
    }
    for (Item* item : working) {
        if (loaded.count(item) != 0)
            continue;
        Item* copy = DetachedCopy(item);
        if (copy == nullptr)
            return false;
        Changes::AddItem(changes.created, copy);
    }
    return true;
}

} // namespace qmt_staff
