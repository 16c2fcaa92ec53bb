#pragma once
// Holidays (key "holiday"): a top-level collection ordered by date; holidays
// of one date keep their load order, and each of them counts wherever
// holidays are counted.

#include "FieldTable.h"
#include "Item.h"
#include "OrderedItems.h"
#include "qmt_data_shift_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qmt_data {

class CHoliday final : public CItem<IHoliday, IHolidays>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CHoliday* a, const CHoliday* b) const { return a->m_date < b->m_date; }
    };
    std::uint32_t SortKey() const { return m_date; }

    const char16_t* GetTypeKey() override { return u"holiday"; }

    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name != nullptr ? name : u""; }
    std::int32_t GetTimeOfDay() override { return m_timeOfDay; }
    void SetTimeOfDay(std::int32_t timeOfDay) override { m_timeOfDay = timeOfDay; }
    void CopyFrom(IHoliday* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CHoliday>> Fields();

    std::uint32_t m_date = 0;
    std::u16string m_name;
    std::int32_t m_timeOfDay = 0;
};

class CHolidays final : public COrderedItems<CHoliday, IHolidays>
{
public:
    using COrderedItems::COrderedItems;

    IData* GetData() override { return m_context->Data(); }
    IHoliday* CreateItem() override { return NewItem(); }
    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override;
    std::uint32_t GetCount() override { return std::uint32_t(Size()); }
    std::uint32_t GetItemsInRange(IHoliday** out, std::uint32_t from, std::uint32_t to) override;
    std::uint32_t GetItems(IHoliday** out) override;
    IHoliday* GetAt(std::uint32_t index) override;
    IHoliday* GetByID(std::int32_t id) override { return FindItem(id); }
    IHoliday* FindByDate(std::uint32_t date) override;

    // The holidays with from <= date <= to (to 0: no upper bound), as set
    // positions; a reversed range is empty.
    std::pair<Iterator, Iterator> Range(std::uint32_t from, std::uint32_t to);
};

} // namespace qmt_data
