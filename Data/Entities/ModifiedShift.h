/*
 * Stores one shift as it was actually worked, with its own times and hours beside a link to the
 * shift type it departs from. The sort key puts the plan type before the date, so the shifts of
 * one plan lie together and a range of dates within it is one unbroken run. The collection's
 * counting by shift type depends on that run. Times are kept in a ShiftParts member, to which the
 * part accessors pass straight through.
 */
#pragma once
// Modified shifts (key "modified_shift"): a shift type worked on a date with
// times and hours of its own (up to three parts), optionally at a workplace,
// in one plan type. A child collection of the employee ordered by plan type,
// then date.

#include "DatedItems.h"
#include "Item.h"
#include "ShiftParts.h"
#include "qmt_data_shifts.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace qmt_data {

class CModifiedShift final : public CItem<IModifiedShift, IModifiedShifts>
{
public:
    using CItem::CItem;

    // Compares the items behind the pointers; two shifts with the same plan type and date are
    // equal in order, whatever their shift types.
    struct Less
    {
        bool operator()(const CModifiedShift* a, const CModifiedShift* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_planType, m_date}; }
    // The group key is the leading part of SortKey; the two must keep naming the same member, or a
    // group would no longer be one run.
    std::int32_t GroupKey() const { return m_planType; }
    void SetGroupKey(std::int32_t planType) { m_planType = planType; }

    const char16_t* GetTypeKey() override { return u"modified_shift"; }
    bool References(IItem* other) override;

    // Reached through the collection, so m_collection must be set before this is called;
    // WriteFields calls it too.
    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IShiftType* GetShiftType() override { return m_shiftType; }
    void SetShiftType(IShiftType* shiftType) override { m_shiftType = shiftType; }
    IWorkplace* GetWorkplace() override { return m_workplace; }
    void SetWorkplace(IWorkplace* workplace) override { m_workplace = workplace; }
    std::uint32_t GetDate() override { return m_date; }
    // Only stores the date. It is part of the sort key, and nothing here moves the item to its new
    // place in the order; the same holds for SetPlanType.
    void SetDate(std::uint32_t date) override { m_date = date; }
    std::int32_t GetPartCount() override { return m_parts.count; }
    void SetPartCount(std::int32_t count) override { m_parts.SetCount(count); }
    std::int32_t GetStartAt(std::uint32_t part) override { return m_parts.Start(part); }
    void SetStartAt(std::uint32_t part, std::int32_t minutes) override { m_parts.SetStart(part, minutes); }
    std::int32_t GetEndAt(std::uint32_t part) override { return m_parts.End(part); }
    void SetEndAt(std::uint32_t part, std::int32_t minutes) override { m_parts.SetEnd(part, minutes); }
    double GetActualHours() override { return m_actualHours; }
    // Stored as given and not worked out from the part times, so changing a start or end leaves
    // the hours as they were.
    void SetActualHours(double hours) override { m_actualHours = hours; }
    std::int32_t GetPlanType() override { return m_planType; }
    void SetPlanType(std::int32_t planType) override { m_planType = planType; }
    // Negative when fewer hours were worked than the shift type gives for that day.
    double GetActualHoursDifference() override;
    // False when there is no shift type.
    bool IsShiftTypeValidOnDate() override;
    void CopyFrom(IModifiedShift* other) override;

    const ShiftParts& Parts() const { return m_parts; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // Either pointer may be null, and this class never deletes what they point to.
    IShiftType* m_shiftType = nullptr;
    IWorkplace* m_workplace = nullptr;
    std::uint32_t m_date = 0;
    ShiftParts m_parts;
    double m_actualHours = 0.0;
    std::int32_t m_planType = 0;
};

// TypeCounts is keyed by pointer, so walking it follows addresses and not a stable or readable
// order; sort the result before showing it.
class CModifiedShifts final : public CPlanItems<CModifiedShift, IModifiedShift, IModifiedShifts>
{
public:
    using CPlanItems::CPlanItems;
    using DaySet = std::set<std::uint32_t>;
    using TypeCounts = std::map<IShiftType*, std::uint32_t>;

    // Modified shifts without a shift type are not counted.
    std::size_t CountByShiftTypeInRange(TypeCounts& counts, std::uint32_t from, std::uint32_t to,
                                        std::int32_t planType);
};

} // namespace qmt_data
