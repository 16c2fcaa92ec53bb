#pragma once
// Shift-cycle assignments (key "shift_cycle_assignment"): an employee on a
// shift cycle from a start to an end date (both inclusive; an end of 0 covers
// no date) with a start offset in the cycle's units; a child collection of the
// employee ordered by start, end, cycle and offset. Their exceptions (key
// "shift_cycle_exception") cancel the cycle shift of one date in one plan
// type; a child collection of the assignment ordered by plan type, then date.
//
// The cycle shift of a date d on or after the start is the element at position
// (phase at start + d - start) remainder n, n the cycle's length in days,
// unless its shift type is not valid on the date's day index, an exception
// cancels it, or the employee's restriction code for the shift type and day
// index is 2. A cycle of length 0 or less yields no cycle shifts.

#include "DatedItems.h"
#include "Item.h"
#include "qmt_data_shift_cycles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace qmt_data {

class CShiftCycle;
class CShiftCycleAssignment;

class CShiftCycleException final : public CItem<IShiftCycleException, IShiftCycleExceptions>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CShiftCycleException* a, const CShiftCycleException* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_planType, m_date}; }
    std::int32_t GroupKey() const { return m_planType; }
    void SetGroupKey(std::int32_t planType) { m_planType = planType; }

    const char16_t* GetTypeKey() override { return u"shift_cycle_exception"; }
    bool References(IItem* other) override;

    IShiftCycleAssignment* GetShiftCycleAssignment() override { return m_collection->GetOwner(); }
    IShiftCycle* GetShiftCycle() override;
    IEmployee* GetEmployee() override;
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    std::int32_t GetPlanType() override { return m_planType; }
    void SetPlanType(std::int32_t planType) override { m_planType = planType; }
    void CopyFrom(IShiftCycleException* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::uint32_t m_date = 0;
    std::int32_t m_planType = 0;
};

class CShiftCycleExceptions final : public CDatedItems<CShiftCycleException, IShiftCycleException,
                                                       IShiftCycleExceptions, IShiftCycleAssignment>
{
public:
    using CDatedItems::CDatedItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) override
    {
        return CopyInGroupRange(nullptr, from, to, planType);
    }
    std::uint32_t GetItemsInRange(IShiftCycleException** out, std::uint32_t from, std::uint32_t to,
                                  std::int32_t planType) override
    {
        return CopyInGroupRange(out, from, to, planType);
    }
    IShiftCycleException* FindByDate(std::uint32_t date, std::int32_t planType) override
    {
        return FindOnDate(date, planType);
    }
};

// One cycle shift: the date and the element that falls on it.
struct CycleShift
{
    CShiftCycleAssignment* assignment = nullptr;
    IShiftCycleElement* element = nullptr;
    std::uint32_t date = 0;
};
using CycleShifts = std::vector<CycleShift>;

class CShiftCycleAssignment final : public CItem<IShiftCycleAssignment, IShiftCycleAssignments>
{
public:
    CShiftCycleAssignment(IEntityContext* context, IShiftCycleAssignments* collection, CItemsBase* items);

    struct Less
    {
        bool operator()(const CShiftCycleAssignment* a, const CShiftCycleAssignment* b) const
        {
            if (a->m_start != b->m_start)
                return a->m_start < b->m_start;
            if (a->m_end != b->m_end)
                return a->m_end < b->m_end;
            if (a->m_shiftCycle != b->m_shiftCycle)
                return std::less<const IShiftCycle*>()(a->m_shiftCycle, b->m_shiftCycle);
            return a->m_startOffset < b->m_startOffset;
        }
    };
    std::tuple<std::uint32_t, std::uint32_t, const IShiftCycle*, std::int32_t> SortKey() const
    {
        return {m_start, m_end, m_shiftCycle, m_startOffset};
    }

    const char16_t* GetTypeKey() override { return u"shift_cycle_assignment"; }
    bool References(IItem* other) override;

    IShiftCycleExceptions* GetExceptions() override { return &m_exceptions; }
    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IShiftCycle* GetShiftCycle() override { return m_shiftCycle; }
    void SetShiftCycle(IShiftCycle* shiftCycle) override { m_shiftCycle = shiftCycle; }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    std::int32_t GetStartOffset() override { return m_startOffset; }
    void SetStartOffset(std::int32_t offset) override { m_startOffset = offset; }
    std::uint32_t GetCycleDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                   bool ignoreExceptions) override;
    std::uint32_t GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements, std::uint32_t from,
                               std::uint32_t to, std::int32_t planType, bool ignoreExceptions) override;
    bool MoveStart(std::uint32_t date) override;
    IShiftCycleException* CreateException(std::uint32_t date, std::int32_t planType) override;
    void CopyFrom(IShiftCycleAssignment* other) override;

    CItemsBase* GetChildCollection(std::int32_t typeNumber) override;
    CShiftCycleExceptions& Exceptions() { return m_exceptions; }
    // The cycle position of the start date (may be negative for a negative
    // offset); 0 without a usable cycle.
    std::int64_t GetPhaseAtStart() const;
    // Appends the cycle shifts of [from, to] in date order; returns the size.
    std::size_t CollectCycleDays(CycleShifts& list, std::uint32_t from, std::uint32_t to,
                                 std::int32_t planType, bool ignoreExceptions);

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // The cycle, when it has a length of at least one day.
    const CShiftCycle* UsableCycle() const;

    IShiftCycle* m_shiftCycle = nullptr;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::int32_t m_startOffset = 0;
    CShiftCycleExceptions m_exceptions;
};

class CShiftCycleAssignments final
    : public CChildItems<CShiftCycleAssignment, IShiftCycleAssignment, IShiftCycleAssignments, IEmployee>
{
public:
    using CChildItems::CChildItems;
    using DaySet = std::set<std::uint32_t>;
    using TypeCounts = std::map<IShiftType*, std::uint32_t>;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return GetItemsInRange(nullptr, from, to);
    }
    std::uint32_t GetItemsInRange(IShiftCycleAssignment** out, std::uint32_t from, std::uint32_t to) override;
    std::uint32_t GetCycleDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType) override
    {
        return GetCycleDays(nullptr, nullptr, from, to, planType);
    }
    std::uint32_t GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements, std::uint32_t from,
                               std::uint32_t to, std::int32_t planType) override;

    // Every assignment's cycle shifts in collection order, exceptions honoured.
    std::size_t CollectCycleDays(CycleShifts& list, std::uint32_t from, std::uint32_t to,
                                 std::int32_t planType);
    double SumCycleHours(std::uint32_t from, std::uint32_t to, std::int32_t planType);
    std::size_t CollectCycleShiftDays(DaySet& days, std::uint32_t from, std::uint32_t to,
                                      std::int32_t planType);
    std::size_t CountCycleShiftsByType(TypeCounts& counts, std::uint32_t from, std::uint32_t to,
                                       std::int32_t planType);
};

} // namespace qmt_data
