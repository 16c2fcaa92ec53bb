#pragma once
// CItemsFrame: what both collection families share: ownership of the items,
// the id index, the largest id, loading, removal and moving between
// collections. A family supplies its container type and how an item is put
// into it and taken out (CVectorItems, COrderedItems).

#include "IdIndex.h"
#include "ItemBase.h"

#include <cstdint>
#include <memory>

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
        std::unique_ptr<TItem> item(NewItem());
        item->FromJSON(object, false);
        TItem* taken = item.release();
        Insert(taken);
        return taken;
    }
    void Remove(CItemBase* item) override
    {
        TItem* typed = static_cast<TItem*>(item);
        TakeOut(typed);
        RemoveDependants(typed);
        delete typed;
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
        if (EraseFromContainer(typed))
            m_index.Remove(typed->GetID());
    }
    void Adopt(CItemBase* item, const qmt_json::CJSONObject& object) override
    {
        // The element is read into a fresh item first: one that is refused
        // (an unknown reference) throws before the moved item is touched, so
        // that the caller can put it back as it was.
        {
            std::unique_ptr<TItem> probe(NewItem());
            probe->FromJSON(object, false);
        }
        TItem* typed = static_cast<TItem*>(item);
        typed->SetCollection(this, this);
        typed->FromJSON(object, false);
        Insert(typed);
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
        m_index.Remove(oldId);
        m_index.Add(static_cast<TItem*>(item), item->GetID());
    }

    // Helpers for the interface operations.
    TItem* NewItem() { return new TItem(m_context, this, this); }
    // The first item with the id in container order, or null.
    TItem* FindItem(std::int32_t id)
    {
        return m_index.Find(id, [this](std::int32_t wanted) -> TItem* {
            for (TItem* item : m_items)
                if (item->GetID() == wanted)
                    return item;
            return nullptr;
        });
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
    void Insert(TItem* item)
    {
        item->SetAttached(true);
        PlaceInContainer(item);
        m_index.Add(item, item->GetID());
        if (item->GetID() > m_largestId)
            m_largestId = item->GetID();
    }
    void DestroyAll()
    {
        TContainer items;
        items.swap(m_items);
        m_index.Clear();
        for (TItem* item : items)
            delete item;
    }

    CIdIndex<TItem> m_index;
    std::int32_t m_largestId = 0;
    bool m_largestIdShortcut = true;
};

} // namespace qmt_data
