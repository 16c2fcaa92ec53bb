/*
 * Stores a restriction value for one employee, shift type and weekday, carries it to and from JSON
 * and looks it up. Find searches the ordered items with the collection's key item, so it depends
 * on their being ordered by shift type and then weekday.
 */
#include "ShiftTypeRestriction.h"

#include "EntityCollections.h"
#include "ReferenceField.h"
#include "ShiftType.h"

namespace qmt_data {

bool CShiftTypeRestriction::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_shiftType != nullptr && other == m_shiftType));
}

void CShiftTypeRestriction::CopyFrom(IShiftTypeRestriction* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetShiftType(other->GetShiftType());
    SetWeekday(other->GetWeekday());
    SetRestriction(other->GetRestriction());
}

void CShiftTypeRestriction::ReadFields(const qmt_json::CJSONObject& object)
{
    m_shiftType = ReadReference<IShiftType>(object, u"shift_type_id", ShiftTypesOf(m_context), m_shiftType, 1,
                                            u"Unknown shift type id for shift restriction.");
    m_weekday = codec::ReadInt(object, u"weekday", m_weekday);
    m_restriction = codec::ReadInt(object, u"restriction", m_restriction);
}

void CShiftTypeRestriction::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    // Written for the reader of the document only; ReadFields does not take it back, as the
    // employee comes from GetEmployee().
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"shift_type_id", ReferenceId(m_shiftType));
    codec::WriteInt(object, u"weekday", m_weekday);
    codec::WriteInt(object, u"restriction", m_restriction);
}

std::int32_t CShiftTypeRestrictions::Find(IShiftType* shiftType, std::int32_t weekday)
{
    if (Items().empty())
        return 0;
    CShiftTypeRestriction* key = KeyItem();
    key->SetShiftType(shiftType);
    key->SetWeekday(weekday);
    const auto found = Items().lower_bound(key);
    // lower_bound gives the first item not before the key, which may be another entry: with
    // weekdays 1 and 4 stored, a search for 2 lands on 4 and must yield 0.
    if (found == Items().end() || (*found)->GetShiftType() != shiftType || (*found)->GetWeekday() != weekday)
        return 0;
    return (*found)->GetRestriction();
}

} // namespace qmt_data
