#pragma once
// Fixed shifts (key "fixed_shift"): an employee works a shift type on a date,
// optionally at a workplace, in one plan type. Times and hours are the shift
// type's for the date's day index. A child collection of the employee ordered
// by plan type, then date; several may share both.

#include "DatedItems.h"
#include "Item.h"
#include "qmt_data_shifts.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace qmt_data {

class CFixedShift final : public CItem<IFixedShift, IFixedShifts>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CFixedShift* a, const CFixedShift* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_planType, m_date}; }
    std::int32_t GroupKey() const { return m_planType; }
    void SetGroupKey(std::int32_t planType) { m_planType = planType; }

    const char16_t* GetTypeKey() override { return u"fixed_shift"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IShiftType* GetShiftType() override { return m_shiftType; }
    void SetShiftType(IShiftType* shiftType) override { m_shiftType = shiftType; }
    IWorkplace* GetWorkplace() override { return m_workplace; }
    void SetWorkplace(IWorkplace* workplace) override { m_workplace = workplace; }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    std::int32_t GetPlanType() override { return m_planType; }
    void SetPlanType(std::int32_t planType) override { m_planType = planType; }
    void CopyFrom(IFixedShift* other) override;

    // True when it has a shift type that is valid on its date.
    bool IsValid();

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    IShiftType* m_shiftType = nullptr;
    IWorkplace* m_workplace = nullptr;
    std::uint32_t m_date = 0;
    std::int32_t m_planType = 0;
};

class CFixedShifts final : public CPlanItems<CFixedShift, IFixedShift, IFixedShifts>
{
public:
    using CPlanItems::CPlanItems;
    using DaySet = std::set<std::uint32_t>;
    using TypeCounts = std::map<IShiftType*, std::uint32_t>;

    // Appends the fixed shifts of the range whose shift type is valid on their
    // date; returns the list's size.
    std::size_t CollectValidInRange(List& list, std::uint32_t from, std::uint32_t to, std::int32_t planType);
    // The shift type's hours of the day index of each valid fixed shift.
    double GetHoursInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType);
    std::size_t CollectValidDatesInRange(DaySet& days, std::uint32_t from, std::uint32_t to,
                                         std::int32_t planType);
    std::size_t CountValidByShiftTypeInRange(TypeCounts& counts, std::uint32_t from, std::uint32_t to,
                                             std::int32_t planType);
};

} // namespace qmt_data
