#pragma once
// CChildItems: an ordered child collection held by an owning item (an
// employee or a group), with the operations that every child collection
// interface shares: GetData, GetOwner, CreateItem, GetCount, GetItems, GetAt
// and GetByID, and the range query over dated items.

#include "DateRange.h"
#include "OrderedItems.h"

#include <cstdint>

namespace qmt_data {

template <class TItem, class TItemInterface, class TCollection, class TOwner>
class CChildItems : public COrderedItems<TItem, TCollection>
{
public:
    CChildItems(IEntityContext* context, TOwner* owner)
        : COrderedItems<TItem, TCollection>(context), m_owner(owner)
    {
    }

    IData* GetData() override { return this->m_context->Data(); }
    TOwner* GetOwner() override { return m_owner; }
    TItemInterface* CreateItem() override { return this->NewItem(); }
    std::uint32_t GetCount() override { return std::uint32_t(this->Size()); }
    std::uint32_t GetItems(TItemInterface** out) override
    {
        return std::uint32_t(this->CopyRange(this->Items().begin(), this->Items().end(), out));
    }
    TItemInterface* GetAt(std::uint32_t index) override
    {
        return this->RangeAt(this->Items().begin(), this->Items().end(), index);
    }
    TItemInterface* GetByID(std::int32_t id) override { return this->FindItem(id); }

protected:
    // The items whose [GetStart(), GetEnd()] overlaps [from, to], in
    // collection order (0 leaves a side open); `out` may be null.
    std::uint32_t CopyInRange(TItemInterface** out, std::uint32_t from, std::uint32_t to)
    {
        std::uint32_t count = 0;
        for (TItem* item : this->Items()) {
            if (!days::Overlaps(item->GetStart(), item->GetEnd(), from, to))
                continue;
            if (out != nullptr)
                out[count] = item;
            ++count;
        }
        return count;
    }

private:
    TOwner* m_owner;
};

} // namespace qmt_data
