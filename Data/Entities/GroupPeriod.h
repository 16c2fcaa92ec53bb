#pragma once
// Special periods (key "special_period"): named, coloured spans of days of a
// group. A child collection of the group, ordered by start, then end (both
// unsigned, so an open end 0 comes first). The file is named for what the
// periods belong to: `CSpecialPeriod` and its collection live here.

#include "ChildItems.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_groups.h"

#include <span>
#include <string>
#include <tuple>

namespace qmt_data {

class CSpecialPeriod final : public CItem<ISpecialPeriod, ISpecialPeriods>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CSpecialPeriod* a, const CSpecialPeriod* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::uint32_t, std::uint32_t> SortKey() const { return {m_start, m_end}; }

    const char16_t* GetTypeKey() override { return u"special_period"; }
    bool References(IItem* other) override;

    IGroup* GetGroup() override { return m_collection->GetOwner(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name ? name : u""; }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    std::uint32_t GetColor() override { return m_colour; }
    void SetColor(std::uint32_t colour) override { m_colour = colour; }
    void CopyFrom(ISpecialPeriod* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CSpecialPeriod>> Fields();

    std::u16string m_name;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_colour = 0xE0E8FF; // red FF, green E8, blue E0
};

class CSpecialPeriods final : public CChildItems<CSpecialPeriod, ISpecialPeriod, ISpecialPeriods, IGroup>
{
public:
    using CChildItems::CChildItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(nullptr, from, to);
    }
    std::uint32_t GetItemsInRange(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(out, from, to);
    }
};

} // namespace qmt_data
