#pragma once
// CVectorItems: the collection family that keeps its items in a vector in
// insertion order (the full load's document order, then items created by
// later updates at the end). Updating an item in place does not move it.
// CTopLevelItems adds the six operations with which the interfaces of most
// top-level collections begin.

#include "ItemsFrame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qmt_data {

template <class TItem, class TCollection>
class CVectorItems : public CItemsFrame<TItem, TCollection, std::vector<TItem*>>
{
public:
    using CItemsFrame<TItem, TCollection, std::vector<TItem*>>::CItemsFrame;

    void Update(CItemBase* item, const qmt_json::CJSONObject& object) override
    {
        // A refused element leaves every field of the item as it was.
        this->CheckElement(object);
        const std::int32_t oldId = item->GetID();
        item->FromJSON(object, true);
        if (item->GetID() != oldId)
            this->IdChanged(item, oldId);
    }

    template <class TOut> std::int32_t CopyItems(TOut** out) const
    {
        if (out != nullptr)
            std::copy(this->m_items.begin(), this->m_items.end(), out);
        return std::int32_t(this->m_items.size());
    }
    TItem* ItemAt(std::int64_t index) const
    {
        if (index < 0 || std::uint64_t(index) >= this->m_items.size())
            return nullptr;
        return this->m_items[std::size_t(index)];
    }

protected:
    void PlaceInContainer(TItem* item) override { this->m_items.push_back(item); }
    bool EraseFromContainer(TItem* item) override
    {
        const auto found = std::find(this->m_items.begin(), this->m_items.end(), item);
        if (found == this->m_items.end())
            return false;
        this->m_items.erase(found);
        return true;
    }
};

// The top-level collections whose interface begins with GetData, CreateItem,
// GetCount, GetItems, GetAt and GetByID.
template <class TItem, class TItemInterface, class TCollection>
class CTopLevelItems : public CVectorItems<TItem, TCollection>
{
public:
    using CVectorItems<TItem, TCollection>::CVectorItems;

    IData* GetData() override { return this->m_context->Data(); }
    TItemInterface* CreateItem() override { return this->NewItem(); }
    std::int32_t GetCount() override { return std::int32_t(this->Size()); }
    std::int32_t GetItems(TItemInterface** items) override { return this->CopyItems(items); }
    TItemInterface* GetAt(std::int32_t index) override { return this->ItemAt(index); }
    TItemInterface* GetByID(std::int32_t id) override { return static_cast<TItem*>(this->FindByID(id)); }
};

} // namespace qmt_data
