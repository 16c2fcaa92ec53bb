/*
 * Copies leave entitlements, moves them between memory and JSON, and finds the one for a leave
 * type and year. Plain values go through a field table, while the leave type is held as a pointer
 * and stored as an id. The employee comes from the owning collection, so its id is written but not
 * read.
 */
#include "LeaveEntitlement.h"

#include "EntityCollections.h"
#include "LeaveType.h"
#include "ReferenceField.h"

namespace qmt_data {

bool CLeaveEntitlement::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_leaveType != nullptr && other == m_leaveType));
}

void CLeaveEntitlement::CopyFrom(ILeaveEntitlement* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetLeaveType(other->GetLeaveType());
    SetYear(other->GetYear());
    SetEntitlement(other->GetEntitlement());
    SetRemainingFromPreviousYear(other->GetRemainingFromPreviousYear());
    SetInDays(other->IsInDays());
}

std::span<const codec::Field<CLeaveEntitlement>> CLeaveEntitlement::Fields()
{
    static constexpr codec::Field<CLeaveEntitlement> fields[] = {
        codec::DoubleField(u"entitlement", &CLeaveEntitlement::m_entitlement),
        codec::BoolField(u"in_days", &CLeaveEntitlement::m_inDays),
        codec::DoubleField(u"remaining_from_previous_year", &CLeaveEntitlement::m_remaining),
        codec::IntField(u"year", &CLeaveEntitlement::m_year),
    };
    return fields;
}

void CLeaveEntitlement::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // The id has to be resolved against the context's leave types, so it is handled apart from the
    // table.
    m_leaveType = ReadReference<ILeaveType>(object, u"leave_type_id", LeaveTypesOf(m_context), m_leaveType, 1,
                                            u"Unknown leave type id for leave entitlement.");
}

void CLeaveEntitlement::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"leave_type_id", ReferenceId(m_leaveType));
}

ILeaveEntitlement* CLeaveEntitlements::Find(ILeaveType* leaveType, std::int32_t year)
{
    // An entitlement without a leave type is found by none.
    if (leaveType == nullptr)
        return nullptr;
    // Both values the search is checked against are set on the key item before the lookup.
    CLeaveEntitlement* key = KeyItem();
    key->SetLeaveType(leaveType);
    key->SetYear(year);
    const auto found = Items().lower_bound(key);
    // lower_bound gives the first entry not ordered before the key, which may be for another type
    // or year. If a search for 2024 lands on an entry for 2025, the result is null.
    if (found == Items().end() || (*found)->GetLeaveType() != leaveType || (*found)->GetYear() != year)
        return nullptr;
    return *found;
}

} // namespace qmt_data
