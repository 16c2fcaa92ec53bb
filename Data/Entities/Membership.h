#pragma once
// Memberships (key "membership"): an employee's membership in a group over a
// range of days, with a rate. A membership counts for the group and every
// group above it; everybody is a member of the root group. A child collection
// of the employee, ordered by group (identity), start, then end (an open end
// last).

#include "ChildItems.h"
#include "DateInterval.h"
#include "EmploymentPeriod.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_employees.h"

#include <cstdint>
#include <functional>
#include <span>
#include <tuple>
#include <vector>

namespace qmt_data {

class CMembership final : public CItem<IMembership, IMemberships>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CMembership* a, const CMembership* b) const
        {
            if (a->m_group != b->m_group)
                return std::less<const IGroup*>()(a->m_group, b->m_group);
            return a->DateKey() < b->DateKey();
        }
    };
    std::tuple<const IGroup*, std::uint32_t, std::uint64_t> SortKey() const
    {
        return {m_group, m_start, EndSortKey(m_end)};
    }

    const char16_t* GetTypeKey() override { return u"membership"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IGroup* GetGroup() override { return m_group; }
    void SetGroup(IGroup* group) override { m_group = group; }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    std::int32_t GetRate() override { return m_rate; }
    void SetRate(std::int32_t rate) override { m_rate = rate; }
    void CopyFrom(IMembership* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CMembership>> Fields();
    std::tuple<std::uint32_t, std::uint64_t> DateKey() const { return {m_start, EndSortKey(m_end)}; }

    IGroup* m_group = nullptr;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::int32_t m_rate = 100;
};

class CMemberships final : public CChildItems<CMembership, IMembership, IMemberships, IEmployee>
{
public:
    using CChildItems::CChildItems;
    using List = std::vector<CMembership*>;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, bool employedOnly) override
    {
        return GetItemsInRange(nullptr, from, to, employedOnly);
    }
    std::uint32_t GetItemsInRange(IMembership** out, std::uint32_t from, std::uint32_t to,
                                  bool employedOnly) override;
    bool IsMemberOn(IGroup* group, std::uint32_t date) override;
    bool IsMemberOf(IGroup* group) override;
    std::uint32_t GetIntervalCount(IGroup* group, std::uint32_t from, std::uint32_t to,
                                   bool employedOnly) override
    {
        return GetIntervals(nullptr, nullptr, group, from, to, employedOnly);
    }
    std::uint32_t GetIntervals(std::uint32_t* starts, std::uint32_t* ends, IGroup* group, std::uint32_t from,
                               std::uint32_t to, bool employedOnly) override;

    // Appends the memberships whose group is the group or lies below it.
    std::size_t CollectOfGroupTree(List& list, IGroup* group) const;
    // Appends the memberships that count in [from, to] (CountsIn); with
    // `employedOnly` only those whose part of the range meets the employment.
    std::size_t CollectInRange(List& list, std::uint32_t from, std::uint32_t to, bool employedOnly) const;
    // Whether a membership counts in [from, to]: its ends pass the overlap
    // test with the range ((end open or from <= end) and (to open or
    // to >= start)), and, with `employment` (the employee's employment
    // intervals within the range), one of them overlaps the membership cut to
    // the range by the same test. A membership whose start is after its end
    // is taken as it stands: it counts over a range that reaches from its end
    // to its start, never on a single day, and nothing walks its days. A
    // reversed range finds nothing, as everywhere in the module.
    static bool CountsIn(CMembership& membership, std::uint32_t from, std::uint32_t to,
                         const DateIntervals* employment);
    // Adds the days of membership in the group or below it (every day for the
    // root): without `employedOnly` merged and unclipped; with it intersected
    // with the employment within [from, to] and merged with the list.
    std::uint32_t CollectIntervals(DateIntervals& intervals, IGroup* group, std::uint32_t from,
                                   std::uint32_t to, bool employedOnly) const;

private:
    const CEmploymentPeriods& Employment() const;
};

} // namespace qmt_data
