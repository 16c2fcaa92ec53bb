#pragma once
// COrderedItems: the collection family that keeps its items in a multiset
// ordered by the entity's comparator (TItem::Less); items with equal keys keep
// their insertion order. An item updated in place whose sort key changed is
// taken out and inserted again after its new equals. The key item is a
// detached item of the entity that range queries fill in as their search key.
// Look-ups by id walk in set order (no largest-id shortcut). The set's nodes
// come from the data object's item pools, as the items do.
//
// TItem provides: struct Less (comparing TItem pointers) and SortKey(), a
// value with == that holds every field the comparator reads.

#include "ItemsFrame.h"

#include <cstdint>
#include <set>

namespace qmt_data {

template <class TItem>
using OrderedItemSet = std::multiset<TItem*, typename TItem::Less, CPoolAllocator<TItem*>>;

template <class TItem, class TCollection>
class COrderedItems : public CItemsFrame<TItem, TCollection, OrderedItemSet<TItem>>
{
    using Frame = CItemsFrame<TItem, TCollection, OrderedItemSet<TItem>>;

public:
    using ItemSet = OrderedItemSet<TItem>;
    using Iterator = typename ItemSet::const_iterator;

    explicit COrderedItems(IEntityContext* context) : Frame(context)
    {
        this->DisableLargestIdShortcut();
        this->m_items = ItemSet(typename TItem::Less(), CPoolAllocator<TItem*>(&context->ItemPools()));
    }
    ~COrderedItems() override { delete m_keyItem; }

    void Update(CItemBase* item, const qmt_json::CJSONObject& object) override
    {
        // A refused element leaves the item, its key and its place as they were.
        this->CheckElement(object);
        TItem* typed = static_cast<TItem*>(item);
        const std::int32_t oldId = typed->GetID();
        const auto oldKey = typed->SortKey();
        const auto position = Locate(typed);
        typed->FromJSON(object, true);
        if (typed->GetID() != oldId)
            this->IdChanged(typed, oldId);
        if (position != this->m_items.end() && !(typed->SortKey() == oldKey)) {
            // Extracting by iterator compares nothing, so the changed key is
            // safe; the node is put back at its new place without allocating,
            // so that the item cannot drop out of its collection here.
            this->m_items.insert(this->m_items.extract(position));
        }
    }

    // The detached search key of range queries, made on first use.
    TItem* KeyItem()
    {
        if (m_keyItem == nullptr)
            m_keyItem = this->NewItem();
        return m_keyItem;
    }
    // Copies the items of [first, last) into `out` (null: count only).
    template <class TOut> static std::int32_t CopyRange(Iterator first, Iterator last, TOut** out)
    {
        std::int32_t count = 0;
        for (; first != last; ++first, ++count)
            if (out != nullptr)
                out[count] = *first;
        return count;
    }
    // The index-th item of [first, last), or null.
    static TItem* RangeAt(Iterator first, Iterator last, std::int64_t index)
    {
        if (index < 0)
            return nullptr;
        for (; first != last; ++first, --index)
            if (index == 0)
                return *first;
        return nullptr;
    }

protected:
    // After equal keys; the hint makes items that arrive in order cheap.
    void PlaceInContainer(TItem* item) override { this->m_items.insert(this->m_items.end(), item); }
    bool EraseFromContainer(TItem* item) override
    {
        const auto found = Locate(item);
        if (found == this->m_items.end())
            return false;
        this->m_items.erase(found);
        return true;
    }

private:
    // The set position of this very item (equal keys are walked by pointer).
    Iterator Locate(TItem* item) const
    {
        auto [first, last] = this->m_items.equal_range(item);
        for (; first != last; ++first)
            if (*first == item)
                return first;
        for (auto it = this->m_items.begin(); it != this->m_items.end(); ++it) // key set directly
            if (*it == item)
                return it;
        return this->m_items.end();
    }

    TItem* m_keyItem = nullptr;
};

} // namespace qmt_data
