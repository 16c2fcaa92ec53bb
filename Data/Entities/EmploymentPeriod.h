#pragma once
// Employment periods (key "employment_period"): when an employee is employed.
// A child collection of the employee, ordered by start (no start first), then
// end (an open end last). Periods may overlap or touch; CollectIntervals gives
// them merged, which is how every computation limited to employment sees them.

#include "ChildItems.h"
#include "DateInterval.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_employees.h"

#include <cstdint>
#include <span>
#include <string>
#include <tuple>

namespace qmt_data {

// An end as a sort key: an open end (0) after every real end.
inline std::uint64_t EndSortKey(std::uint32_t end)
{
    return end == 0 ? std::uint64_t(1) << 32 : end;
}

class CEmploymentPeriod final : public CItem<IEmploymentPeriod, IEmploymentPeriods>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CEmploymentPeriod* a, const CEmploymentPeriod* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::uint32_t, std::uint64_t> SortKey() const { return {m_start, EndSortKey(m_end)}; }

    const char16_t* GetTypeKey() override { return u"employment_period"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        m_description = description ? description : u"";
    }
    void CopyFrom(IEmploymentPeriod* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CEmploymentPeriod>> Fields();

    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::u16string m_description;
};

class CEmploymentPeriods final
    : public CChildItems<CEmploymentPeriod, IEmploymentPeriod, IEmploymentPeriods, IEmployee>
{
public:
    using CChildItems::CChildItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(nullptr, from, to);
    }
    std::uint32_t GetItemsInRange(IEmploymentPeriod** out, std::uint32_t from, std::uint32_t to) override
    {
        return CopyInRange(out, from, to);
    }
    std::uint32_t GetFirstStart() override;
    std::uint32_t GetLastEnd() override;
    std::uint32_t GetIntervalCount(std::uint32_t from, std::uint32_t to) override
    {
        return GetIntervals(nullptr, nullptr, from, to);
    }
    std::uint32_t GetIntervals(std::uint32_t* starts, std::uint32_t* ends, std::uint32_t from,
                               std::uint32_t to) override;
    bool GetIntervalAt(std::uint32_t* start, std::uint32_t* end, std::uint32_t date) override;

    // Adds the employment within [from, to] to the list: the periods merged,
    // each run that overlaps the range clipped to it (an open end stays open
    // only when `to` is 0). Entries already in the list stay; nothing is
    // merged with them. Returns the list's size.
    std::uint32_t CollectIntervals(DateIntervals& intervals, std::uint32_t from, std::uint32_t to) const;
};

// Copies the starts and ends of an interval list into the arrays that are
// given; returns the number of entries.
std::uint32_t CopyIntervals(const DateIntervals& intervals, std::uint32_t* starts, std::uint32_t* ends);

} // namespace qmt_data
