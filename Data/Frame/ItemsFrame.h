#pragma once
// CItemsFrame: what both collection families share: ownership of the items,
// the id index, the largest id, loading, removal and moving between
// collections. A family supplies its container type and how an item is put
// into it and taken out (CVectorItems, COrderedItems).
//
// Items that LoadItem makes (every item a document brings) live in the data
// object's item pools; items made by CreateItem or as search keys are plain
// heap objects that their holder releases. The id index is built on the first
// look-up, from the whole collection at once, and kept up to date from then
// on until the next Clear: a full load fills most collections without ever
// looking an id up in them.

#include "IdIndex.h"
#include "ItemBase.h"
#include "ItemPool.h"

#include <cstdint>
#include <memory>
#include <new>

namespace qmt_data {

template <class TItem, class TCollection, class TContainer>
class CItemsFrame : public TCollection, public CItemsBase
{
public:
    explicit CItemsFrame(IEntityContext* context) : m_context(context) {}
    ~CItemsFrame() override { DestroyAll(); }
    CItemsFrame(const CItemsFrame&) = delete;
    CItemsFrame& operator=(const CItemsFrame&) = delete;

    // CItemsBase
    void Clear() override
    {
        DestroyAll();
        m_largestId = 0;
    }
    CItemBase* LoadItem(const qmt_json::CJSONObject& object) override
    {
        TItem* item = NewPooledItem();
        try {
            item->FromJSON(object, false);
            Insert(item);
        } catch (...) {
            DestroyItem(item);
            throw;
        }
        return item;
    }
    void Remove(CItemBase* item) override
    {
        TItem* typed = static_cast<TItem*>(item);
        TakeOut(typed);
        RemoveDependants(typed);
        DestroyItem(typed);
    }
    CItemBase* FindByID(std::int32_t id) override
    {
        if (m_largestIdShortcut && id > m_largestId)
            return nullptr;
        return FindItem(id);
    }
    void TakeOut(CItemBase* item) override
    {
        TItem* typed = static_cast<TItem*>(item);
        if (EraseFromContainer(typed) && m_indexBuilt)
            m_index.Remove(typed->GetID());
    }
    void Adopt(CItemBase* item, const qmt_json::CJSONObject& object) override
    {
        TItem* typed = static_cast<TItem*>(item);
        typed->SetCollection(this, this);
        typed->FromJSON(object, false);
        Insert(typed);
    }
    // Reads an element into a fresh detached item and drops it. An element
    // that the entity refuses (a member that is not a number, an unknown
    // reference) throws here, before any item of the data is touched: an
    // item read in place would keep what it had read before the refused
    // member (a new date or year, its sort key) at its old place, where
    // searches by key miss it and the items beside it. Whether an element is
    // refused depends on the element and the referenced collections only,
    // never on the values the item had.
    void CheckElement(const qmt_json::CJSONObject& object) override
    {
        TItem probe(m_context, this, this);
        probe.FromJSON(object, false);
    }
    void PutBack(CItemBase* item) override
    {
        TItem* typed = static_cast<TItem*>(item);
        typed->SetCollection(this, this);
        Insert(typed);
    }
    void ForEach(const std::function<void(CItemBase*)>& function) override
    {
        for (TItem* item : m_items)
            function(item);
    }
    std::size_t Size() const override { return m_items.size(); }
    void IdChanged(CItemBase* item, std::int32_t oldId) override
    {
        if (!m_indexBuilt)
            return;
        m_index.Remove(oldId);
        AddToIndex(static_cast<TItem*>(item));
    }

    // Helpers for the interface operations.
    // A detached item on the heap, which its holder releases.
    TItem* NewItem() { return new TItem(m_context, this, this); }
    // The first item with the id in container order, or null.
    TItem* FindItem(std::int32_t id)
    {
        if (!m_indexBuilt && !BuildIndex())
            return Walk(id);
        return m_index.Find(id, [this](std::int32_t wanted) { return Walk(wanted); });
    }
    const TContainer& Items() const { return m_items; }

protected:
    // Removes, elsewhere in the data, the items that depend on an item that is
    // being removed (the item is already out of the container).
    virtual void RemoveDependants(TItem* /*item*/) {}
    // Puts an attached item into the container at its place.
    virtual void PlaceInContainer(TItem* item) = 0;
    // Takes this very item out of the container; false when it is not there.
    virtual bool EraseFromContainer(TItem* item) = 0;
    void DisableLargestIdShortcut() { m_largestIdShortcut = false; }

    IEntityContext* m_context;
    TContainer m_items;

private:
    // Puts the item into the container and the index; throws, leaving the
    // item out of both, when the container cannot take it.
    void Insert(TItem* item)
    {
        PlaceInContainer(item);
        item->SetAttached(true);
        if (m_indexBuilt)
            AddToIndex(item);
        if (item->GetID() > m_largestId)
            m_largestId = item->GetID();
    }
    TItem* NewPooledItem()
    {
        static_assert(alignof(TItem) <= CSlabPool::kAlignment, "a pooled item needs no stricter alignment");
        CSlabPool& pool = m_context->ItemPools().ForSize(sizeof(TItem));
        void* slot = pool.Allocate();
        TItem* item = nullptr;
        try {
            item = new (slot) TItem(m_context, this, this);
        } catch (...) {
            pool.Free(slot);
            throw;
        }
        item->SetPooled();
        return item;
    }
    void DestroyItem(TItem* item)
    {
        if (!item->IsPooled()) {
            delete item;
            return;
        }
        // The pool the item came from, also when it was moved here from
        // another collection of its type.
        CSlabPool& pool = m_context->ItemPools().Existing(sizeof(TItem));
        item->~TItem();
        pool.Free(item);
    }
    void DestroyAll()
    {
        // Taken out first: destroying items (and their child collections)
        // must not see a half-emptied container.
        TContainer items(std::move(m_items));
        m_items.clear();
        m_index.Clear();
        m_indexBuilt = false;
        for (TItem* item : items)
            DestroyItem(item);
    }
    TItem* Walk(std::int32_t id) const
    {
        for (TItem* item : m_items)
            if (item->GetID() == id)
                return item;
        return nullptr;
    }
    // Fills the index from the whole collection at once; false (the index
    // stays unbuilt and look-ups walk) when there is no memory for it.
    bool BuildIndex() noexcept
    {
        try {
            m_index.Clear();
            m_index.Reserve(m_items.size());
            for (TItem* item : m_items)
                m_index.Add(item, item->GetID());
            m_indexBuilt = true;
        } catch (const std::bad_alloc&) {
            m_index.Clear();
        }
        return m_indexBuilt;
    }
    // Adds an attached item to a built index; without memory for it the
    // index is dropped and built again by the next look-up.
    void AddToIndex(TItem* item) noexcept
    {
        try {
            m_index.Add(item, item->GetID());
        } catch (const std::bad_alloc&) {
            m_index.Clear();
            m_indexBuilt = false;
        }
    }

    CIdIndex<TItem> m_index;
    bool m_indexBuilt = false;
    std::int32_t m_largestId = 0;
    bool m_largestIdShortcut = true;
};

} // namespace qmt_data
