/*
 * Copies, loads and saves a modified shift and compares its hours with those its shift type would
 * give. The shift type and workplace are stored as pointers and travel as ids, each with its own
 * rule for having none. The collection tallies shift types over a range of dates within one plan
 * type.
 */
#include "ModifiedShift.h"

#include "EntityCollections.h"
#include "ReferenceField.h"
#include "ShiftType.h"
#include "Workplace.h"

namespace qmt_data {

bool CModifiedShift::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_shiftType != nullptr && other == m_shiftType) ||
            (m_workplace != nullptr && other == m_workplace));
}

void CModifiedShift::CopyFrom(IModifiedShift* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetShiftType(other->GetShiftType());
    SetWorkplace(other->GetWorkplace());
    SetDate(other->GetDate());
    SetPartCount(other->GetPartCount());
    // Copies every slot up to ShiftParts::Max, not only those within the part count.
    for (std::uint32_t p = 0; p < ShiftParts::Max; ++p) {
        SetStartAt(p, other->GetStartAt(p));
        SetEndAt(p, other->GetEndAt(p));
    }
    SetActualHours(other->GetActualHours());
    SetPlanType(other->GetPlanType());
}

// With 7.5 hours here and 8 in the shift type for that day the result is -0.5. Without a shift
// type, or when the type has no parts on that day, the base stays 0 and the result is the full
// 7.5.
double CModifiedShift::GetActualHoursDifference()
{
    double base = 0.0;
    if (m_shiftType != nullptr) {
        const std::int32_t day = DayIndexOf(GetData(), m_date);
        if (m_shiftType->GetPartCount(day) != 0)
            base = m_shiftType->GetActualHours(day);
    }
    return m_actualHours - base;
}

bool CModifiedShift::IsShiftTypeValidOnDate()
{
    return m_shiftType != nullptr && m_shiftType->IsValidOn(m_date);
}

void CModifiedShift::ReadFields(const qmt_json::CJSONObject& object)
{
    // With a first id of 1, an id of 0 clears the shift type, a missing member keeps it and an
    // unknown id throws.
    m_shiftType = ReadReference<IShiftType>(object, u"shift_type_id", ShiftTypesOf(m_context), m_shiftType, 1,
                                            u"Unknown shift type id for modified shift.");
    // Here only null clears. An id of 0 is looked up like any other and throws if no workplace has
    // it.
    m_workplace =
        ReadClearableReference<IWorkplace>(object, u"workplace_id", WorkplacesOf(m_context), m_workplace,
                                           u"Unknown workplace id for modified shift.");
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_parts.Read(object);
    m_actualHours = codec::ReadDouble(object, u"actual_hours", m_actualHours);
    m_planType = codec::ReadInt(object, u"plan_type", m_planType);
}

void CModifiedShift::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    // Written for the receiver only: ReadFields does not read it, as the employee follows from the
    // owning collection.
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"shift_type_id", ReferenceId(m_shiftType));
    // Writes null for no workplace, where the shift type above is written as 0, to match the two
    // rules in ReadFields.
    WriteClearableReference(object, u"workplace_id", m_workplace);
    codec::WriteDate(object, u"date", m_date, false);
    m_parts.Write(object);
    codec::WriteDouble(object, u"actual_hours", m_actualHours);
    codec::WriteInt(object, u"plan_type", m_planType);
}

// Adds to the counts already in the map and returns the number of different shift types in it, not
// of shifts: two early shifts and one late shift in an empty map return 2.
std::size_t CModifiedShifts::CountByShiftTypeInRange(TypeCounts& counts, std::uint32_t from, std::uint32_t to,
                                                     std::int32_t planType)
{
    const auto [first, last] = Range(from, to, planType);
    for (auto it = first; it != last; ++it)
        if (IShiftType* shiftType = (*it)->GetShiftType())
            ++counts[shiftType];
    return counts.size();
}

} // namespace qmt_data
