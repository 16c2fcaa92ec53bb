/*
 * Keeps one restriction as a shift type pointer, a day index and a code, and sorts such records
 * within one employee's collection. Less and SortKey use the same two values in the same order, so
 * a change to one needs the same change in the other. Find takes that same pair as its search
 * arguments.
 */
#pragma once
// Shift-type restrictions (key "shift_type_restriction"): a code for one
// shift type on one day index (7: holidays) of an employee. A child collection
// of the employee grouped by shift type (by identity), then by day index.

#include "ChildItems.h"
#include "Item.h"
#include "qmt_data_shifts.h"

#include <cstdint>
#include <functional>
#include <tuple>

namespace qmt_data {

class CShiftTypeRestriction final : public CItem<IShiftTypeRestriction, IShiftTypeRestrictions>
{
public:
    using CItem::CItem;

    struct Less
    {
        // Orders by the address of the shift type, so the sequence of the groups can differ
        // between runs. std::less is used because the built-in < on unrelated pointers gives no
        // dependable order.
        bool operator()(const CShiftTypeRestriction* a, const CShiftTypeRestriction* b) const
        {
            if (a->m_shiftType != b->m_shiftType)
                return std::less<const IShiftType*>()(a->m_shiftType, b->m_shiftType);
            return a->m_weekday < b->m_weekday;
        }
    };
    std::tuple<const IShiftType*, std::int32_t> SortKey() const { return {m_shiftType, m_weekday}; }

    const char16_t* GetTypeKey() override { return u"shift_type_restriction"; }
    bool References(IItem* other) override;

    // The employee is not stored here but taken from the owning collection, so m_collection must
    // be set.
    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    IShiftType* GetShiftType() override { return m_shiftType; }
    void SetShiftType(IShiftType* shiftType) override { m_shiftType = shiftType; }
    std::int32_t GetWeekday() override { return m_weekday; }
    void SetWeekday(std::int32_t weekday) override { m_weekday = weekday; }
    std::int32_t GetRestriction() override { return m_restriction; }
    void SetRestriction(std::int32_t restriction) override { m_restriction = restriction; }
    void CopyFrom(IShiftTypeRestriction* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    IShiftType* m_shiftType = nullptr;
    std::int32_t m_weekday = 0;
    // A new restriction starts with code 1, no shift type and day index 0.
    std::int32_t m_restriction = 1;
};

class CShiftTypeRestrictions final
    : public CChildItems<CShiftTypeRestriction, IShiftTypeRestriction, IShiftTypeRestrictions, IEmployee>
{
public:
    using CChildItems::CChildItems;

    std::int32_t Find(IShiftType* shiftType, std::int32_t weekday) override;
};

} // namespace qmt_data
