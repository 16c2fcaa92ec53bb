/*
 * Holds the settings of a leave type in plain members and exposes them through the ILeaveType
 * interface. Most setters store what they are given without checking it, and they do not compare
 * settings with each other. The day flags are the exception: they are reached by an index that is
 * range-checked on both reading and writing. The collection adds only the clean-up of dependent
 * items to what its base provides.
 */
#pragma once
// Leave types (key "leave_type"): a top-level collection in insertion order.
// Removing a leave type removes every employee's absences and entitlements
// of it first.

#include "DayIndex.h"
#include "DisplayItem.h"
#include "FieldTable.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_leave.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qmt_data {

class CLeaveType final : public CDisplayItem<ILeaveType, ILeaveTypes>
{
public:
    using CDisplayItem::CDisplayItem;

    const char16_t* GetTypeKey() override { return u"leave_type"; }
    std::int32_t GetChargeType() override { return m_chargeType; }
    void SetChargeType(std::int32_t chargeType) override { m_chargeType = chargeType; }
    double GetChargeHours() override { return m_chargeHours; }
    void SetChargeHours(double hours) override { m_chargeHours = hours; }
    bool GetEntitled() override { return m_entitled; }
    void SetEntitled(bool entitled) override { m_entitled = entitled; }
    double GetDefaultEntitlementInDays() override { return m_defaultEntitlementInDays; }
    void SetDefaultEntitlementInDays(double days) override { m_defaultEntitlementInDays = days; }
    bool GetEntitlementCarryOver() override { return m_entitlementCarryOver; }
    void SetEntitlementCarryOver(bool carryOver) override { m_entitlementCarryOver = carryOver; }
    bool GetCountAll() override { return m_countAll; }
    void SetCountAll(bool countAll) override { m_countAll = countAll; }
    bool GetNoAbsence() override { return m_noAbsence; }
    void SetNoAbsence(bool noAbsence) override { m_noAbsence = noAbsence; }
    bool GetDeductOvertimeHours() override { return m_deductOvertimeHours; }
    void SetDeductOvertimeHours(bool deduct) override { m_deductOvertimeHours = deduct; }
    std::int32_t GetCategory() override { return m_category; }
    void SetCategory(std::int32_t category) override { m_category = category; }
    // A day index out of range is answered with false, not with an error. The range check must
    // stand first, since a negative index cast to std::size_t would reach far past the array.
    bool IsValidDay(std::int32_t day) override
    {
        return IndexIn(day, DayIndexCount) && m_validDays[std::size_t(day)];
    }
    // An index out of range is ignored and changes no flag.
    void SetValidDay(std::int32_t day, bool valid) override
    {
        if (IndexIn(day, DayIndexCount))
            m_validDays[std::size_t(day)] = valid;
    }
    bool IsHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    void CopyFrom(ILeaveType* other) override;
    // Turns the date into a day index, with holidays taking precedence over weekdays, and then
    // asks IsValidDay.
    bool IsValidOn(std::uint32_t date) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CLeaveType>> Fields();

    std::int32_t m_chargeType = ChargeNone;
    double m_chargeHours = 0.0;
    bool m_entitled = false;
    // Independent of m_entitled: a new leave type already carries 30 days here although it starts
    // as not entitled.
    double m_defaultEntitlementInDays = 30.0;
    bool m_entitlementCarryOver = false;
    bool m_countAll = true;
    bool m_noAbsence = false;
    bool m_deductOvertimeHours = false;
    std::int32_t m_category = 0;
    // A new leave type is valid on every day, holidays included. There must be one true per day
    // index: if DayIndexCount grew, the slots without an initializer would silently start as
    // false.
    std::array<bool, DayIndexCount> m_validDays{true, true, true, true, true, true, true, true};
    bool m_hidden = false;
};

class CLeaveTypes final : public CTopLevelItems<CLeaveType, ILeaveType, ILeaveTypes>
{
public:
    using CTopLevelItems::CTopLevelItems;

protected:
    // Takes away the absences and entitlements that point to the leave type, for all employees.
    void RemoveDependants(CLeaveType* leaveType) override;
};

} // namespace qmt_data
