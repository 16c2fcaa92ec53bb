#pragma once
// ChildItems.h: the two collections of one list page of the staff dialogs,
// the loaded items (borrowed from the data module, never changed) and the
// working items (detached, owned here and released with the holder), with
// the diff that turns them into the dialog's change document.
//
// CChildItemArray keeps them as arrays (pages matched by id), CChildItemSet
// as ordered sets with one item per key (pages matched by key). New working
// items are made by the page from its scratch owner's child collection (id
// -1) and handed over with Append or Insert.

#include "ChildItemDiff.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qmt_staff {

// A page's working copy of an item: made through the scratch owner's
// collection, with the id -1 for a copy of the whole owner; null when the
// collection made none.
template <typename Item, typename Collection> Item* WorkingCopy(Item* item, bool asCopy, Collection* scratch)
{
    Item* copy = scratch != nullptr ? scratch->CreateItem() : nullptr;
    if (copy == nullptr)
        return nullptr;
    copy->CopyFrom(item);
    if (asCopy)
        copy->SetID(-1);
    return copy;
}

// Releases the working items and empties their collection.
template <typename Items> void ReleaseAll(Items& items)
{
    for (auto* item : items)
        item->ReleaseIfDetached();
    items.clear();
}

template <typename Traits> class CChildItemArray
{
public:
    using Item = typename Traits::Item;

    CChildItemArray() = default;
    CChildItemArray(const CChildItemArray&) = delete;
    CChildItemArray& operator=(const CChildItemArray&) = delete;
    ~CChildItemArray() { ReleaseWorking(); }

    const std::vector<Item*>& Loaded() const { return m_loaded; }
    const std::vector<Item*>& Working() const { return m_working; }
    bool Contains(Item* item) const
    {
        return std::find(m_working.begin(), m_working.end(), item) != m_working.end();
    }

    // Releases every working item held so far, then takes the owner's
    // items: unless asCopy each as a loaded item, and a detached copy of
    // each (made through the scratch collection, id -1 for a copy) as a
    // working item. False when a copy could not be made.
    template <typename Collection>
    bool Load(const std::vector<Item*>& items, bool asCopy, Collection* scratch)
    {
        ReleaseWorking();
        m_loaded.clear();
        for (Item* item : items) {
            if (item == nullptr)
                continue;
            Item* copy = WorkingCopy(item, asCopy, scratch);
            if (copy == nullptr)
                return false;
            if (!asCopy)
                m_loaded.push_back(item);
            m_working.push_back(copy);
        }
        return true;
    }

    // Takes a new working item (owned from here).
    void Append(Item* item)
    {
        if (item != nullptr)
            m_working.push_back(item);
    }
    // Removes the working item and releases it; its former index, -1 when
    // it is not one of them.
    int Remove(Item* item)
    {
        const auto found = std::find(m_working.begin(), m_working.end(), item);
        if (found == m_working.end())
            return -1;
        const int index = static_cast<int>(found - m_working.begin());
        m_working.erase(found);
        item->ReleaseIfDetached();
        return index;
    }
    // Releases the working items and takes these instead (owned from here).
    void ReplaceWorking(std::vector<Item*> items)
    {
        ReleaseWorking();
        m_working = std::move(items);
    }
    // Reorders the working items (their order is the page's to choose).
    template <typename Less> void SortWorking(Less less)
    {
        std::stable_sort(m_working.begin(), m_working.end(), less);
    }

    bool AddChanges(qmt_rest::CScheduleDataChanges& changes) const
    {
        return DiffChildItemsByID<Traits>(m_loaded, m_working, changes);
    }

private:
    void ReleaseWorking() { ReleaseAll(m_working); }

    std::vector<Item*> m_loaded;
    std::vector<Item*> m_working;
};

template <typename Traits> class CChildItemSet
{
public:
    using Item = typename Traits::Item;
    using Set = ChildItemSet<Traits>;

    CChildItemSet() = default;
    CChildItemSet(const CChildItemSet&) = delete;
    CChildItemSet& operator=(const CChildItemSet&) = delete;
    ~CChildItemSet() { ReleaseWorking(); }

    const Set& Loaded() const { return m_loaded; }
    const Set& Working() const { return m_working; }

    // As CChildItemArray::Load; of items with one key only the first is
    // kept, in both sets.
    template <typename Collection>
    bool Load(const std::vector<Item*>& items, bool asCopy, Collection* scratch)
    {
        ReleaseWorking();
        m_loaded.clear();
        for (Item* item : items) {
            if (item == nullptr)
                continue;
            if (!asCopy)
                m_loaded.insert(item);
            Item* copy = WorkingCopy(item, asCopy, scratch);
            if (copy == nullptr)
                return false;
            if (!m_working.insert(copy).second)
                copy->ReleaseIfDetached();
        }
        return true;
    }

    // The working item with the key of `key` (any item whose key fields are
    // set, such as a page's detached key item); null when there is none.
    Item* Find(Item* key) const
    {
        const auto found = m_working.find(key);
        return found != m_working.end() ? *found : nullptr;
    }
    // Takes a new working item (owned from here); false, leaving it to the
    // caller, when its key is taken.
    bool Insert(Item* item) { return item != nullptr && m_working.insert(item).second; }
    // Removes the working item and releases it; false when it is not one of
    // them. A key is never changed in place: the page removes the item and
    // inserts a new one.
    bool Remove(Item* item)
    {
        const auto found = m_working.find(item);
        if (found == m_working.end() || *found != item)
            return false;
        m_working.erase(found);
        item->ReleaseIfDetached();
        return true;
    }

    bool AddChanges(qmt_rest::CScheduleDataChanges& changes) const
    {
        return DiffChildItemsByKey<Traits>(m_loaded, m_working, changes);
    }

private:
    void ReleaseWorking() { ReleaseAll(m_working); }

    Set m_loaded;
    Set m_working;
};

} // namespace qmt_staff
