/*
 * Copies, loads and saves a leave type and decides whether it may be taken on a given date.
 * Loading and saving share one field table, while the display fields and the per-day flags go
 * through helpers of their own. When a leave type is removed, the employees' items that refer to
 * it are cleared out through the context.
 */
#include "LeaveType.h"

#include "DataTypeKeys.h"

namespace qmt_data {

void CLeaveType::CopyFrom(ILeaveType* other)
{
    if (other == nullptr)
        return;
    CopyDisplayFrom(other);
    SetChargeType(other->GetChargeType());
    SetChargeHours(other->GetChargeHours());
    SetEntitled(other->GetEntitled());
    SetDefaultEntitlementInDays(other->GetDefaultEntitlementInDays());
    SetEntitlementCarryOver(other->GetEntitlementCarryOver());
    SetCountAll(other->GetCountAll());
    SetNoAbsence(other->GetNoAbsence());
    SetDeductOvertimeHours(other->GetDeductOvertimeHours());
    SetCategory(other->GetCategory());
    // Runs over the day indexes, the holiday slot included, not only the seven weekdays.
    for (std::int32_t day = 0; day < std::int32_t(DayIndexCount); ++day)
        SetValidDay(day, other->IsValidDay(day));
    SetHidden(other->IsHidden());
}

bool CLeaveType::IsValidOn(std::uint32_t date)
{
    // A holiday replaces the weekday: for a holiday that falls on a Monday only the holiday flag
    // is asked, and Monday's flag plays no part.
    return IsValidDay(GetData()->IsHoliday(date) ? HolidayIndex : std::int32_t(GetWeekday(date)));
}

std::span<const codec::Field<CLeaveType>> CLeaveType::Fields()
{
    // One table drives both ReadFields and WriteFields, so a member entered here is loaded and
    // saved under the same key. It is static because the returned span points into it.
    static constexpr codec::Field<CLeaveType> fields[] = {
        codec::IntField(u"category", &CLeaveType::m_category),
        codec::DoubleField(u"charge_hours", &CLeaveType::m_chargeHours),
        codec::IntField(u"charge_type", &CLeaveType::m_chargeType),
        codec::BoolField(u"count_all", &CLeaveType::m_countAll),
        codec::BoolField(u"deduct_overtime_hours", &CLeaveType::m_deductOvertimeHours),
        codec::DoubleField(u"default_entitlement_in_days", &CLeaveType::m_defaultEntitlementInDays),
        codec::BoolField(u"entitled", &CLeaveType::m_entitled),
        codec::BoolField(u"entitlement_carry_over", &CLeaveType::m_entitlementCarryOver),
        codec::BoolField(u"hidden", &CLeaveType::m_hidden),
        codec::BoolField(u"no_absence", &CLeaveType::m_noAbsence),
    };
    return fields;
}

void CLeaveType::ReadFields(const qmt_json::CJSONObject& object)
{
    ReadDisplayFields(object);
    codec::ReadFieldTable(object, *this, Fields());
    // The day flags are an array, not a single member, so they stand outside the table;
    // WriteFields has to write the same key by hand.
    ReadDayFlags(object, u"valid_days", m_validDays);
}

void CLeaveType::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    WriteDisplayFields(object);
    codec::WriteFieldTable(object, *this, Fields());
    codec::WriteText(object, u"valid_days", DayFlagsText([this](std::int32_t d) { return IsValidDay(d); }));
}

// Entitlements hold a plain pointer to their leave type, which would dangle if they outlived it.
void CLeaveTypes::RemoveDependants(CLeaveType* leaveType)
{
    // Every employee's absences of the leave type, then its entitlements of it.
    m_context->TopLevel(TypeEmployee).RemoveChildrenReferring(leaveType, {TypeAbsence, TypeLeaveEntitlement});
}

} // namespace qmt_data
