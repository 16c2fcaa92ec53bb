/*
 * Keeps the shifts an employee works on given dates and evaluates them by range and plan type. A
 * fixed shift counts only while its shift type is valid on its date. CollectValidInRange applies
 * that rule and feeds the date and shift type summaries, while GetHoursInRange applies it itself
 * because it also needs the day index. The shift type and workplace are plain pointers to items
 * held elsewhere.
 */
#include "FixedShift.h"

#include "EntityCollections.h"
#include "ReferenceField.h"
#include "ShiftParts.h"
#include "ShiftType.h"
#include "Workplace.h"

#include <string_view>

namespace qmt_data {

// Covers the owner as well as both pointers, so a search for users of an employee, shift type or
// workplace finds this shift.
bool CFixedShift::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_shiftType != nullptr && other == m_shiftType) ||
            (m_workplace != nullptr && other == m_workplace));
}

// Copies the pointers, so both shifts then share one shift type and workplace. The employee stays
// that of the item's own collection.
void CFixedShift::CopyFrom(IFixedShift* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetShiftType(other->GetShiftType());
    SetWorkplace(other->GetWorkplace());
    SetDate(other->GetDate());
    SetPlanType(other->GetPlanType());
}

bool CFixedShift::IsValid()
{
    return m_shiftType != nullptr && m_shiftType->IsValidOn(m_date);
}

void CFixedShift::ReadFields(const qmt_json::CJSONObject& object)
{
    // The most numerous items of a schedule: the keys' lengths are known
    // when compiling instead of counted for every item.
    using namespace std::string_view_literals;
    m_shiftType = ReadReference<IShiftType>(object, u"shift_type_id"sv, ShiftTypesOf(m_context), m_shiftType, 1,
                                            u"Unknown shift type id for fixed shift.");
    m_workplace = ReadClearableReference<IWorkplace>(object, u"workplace_id"sv, WorkplacesOf(m_context),
                                                     m_workplace, u"Unknown workplace id for fixed shift.");
    // The current date and plan type are passed along as the values to fall back on.
    m_date = codec::ReadDate(object, u"date"sv, m_date, false);
    m_planType = codec::ReadInt(object, u"plan_type"sv, m_planType);
}

void CFixedShift::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"shift_type_id", ReferenceId(m_shiftType));
    WriteClearableReference(object, u"workplace_id", m_workplace);
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteInt(object, u"plan_type", m_planType);
}

// Appends without clearing, so the returned size includes what was there before: a list of 2 and a
// range of 3 shifts, one of them invalid, gives 4.
std::size_t CFixedShifts::CollectValidInRange(List& list, std::uint32_t from, std::uint32_t to,
                                              std::int32_t planType)
{
    const auto [first, last] = Range(from, to, planType);
    for (auto it = first; it != last; ++it)
        if ((*it)->IsValid())
            list.push_back(*it);
    return list.size();
}

double CFixedShifts::GetHoursInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    double hours = 0.0;
    const auto [first, last] = Range(from, to, planType);
    for (auto it = first; it != last; ++it) {
        IShiftType* shiftType = (*it)->GetShiftType();
        if (shiftType == nullptr)
            continue;
        // The day index decides both whether the type is valid and which hours apply, so it is
        // worked out once for each shift. Shifts without a type or with an invalid one add
        // nothing.
        const std::int32_t day = DayIndexOf(GetData(), (*it)->GetDate());
        if (shiftType->IsValidOnDay(day))
            hours += shiftType->GetActualHours(day);
    }
    return hours;
}

std::size_t CFixedShifts::CollectValidDatesInRange(DaySet& days, std::uint32_t from, std::uint32_t to,
                                                   std::int32_t planType)
{
    List list;
    CollectValidInRange(list, from, to, planType);
    // The set drops repeated dates: two valid shifts on one date add a single day. Days already in
    // the set stay and are part of the returned size.
    for (CFixedShift* shift : list)
        days.insert(shift->GetDate());
    return days.size();
}

std::size_t CFixedShifts::CountValidByShiftTypeInRange(TypeCounts& counts, std::uint32_t from,
                                                       std::uint32_t to, std::int32_t planType)
{
    List list;
    CollectValidInRange(list, from, to, planType);
    // The shift type is not null here, because CollectValidInRange drops shifts without one. A new
    // key starts at 0 before it is raised. The result is the number of types, not of shifts: three
    // shifts of two types, in an empty map, return 2.
    for (CFixedShift* shift : list)
        ++counts[shift->GetShiftType()];
    return counts.size();
}

} // namespace qmt_data
