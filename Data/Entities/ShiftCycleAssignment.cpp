/*
 * Projects shift cycles onto the calendar: an assignment ties an employee to a cycle from a start
 * to an end date, and exceptions take single dates out again. The central step is
 * CShiftCycleAssignment::CollectCycleDays, which walks the dates, maps each to a position of the
 * cycle and appends the shifts that pass its checks to a list. The collection runs this for its
 * assignments in turn and derives day lists, hours, day sets and counts by type from the list.
 * Where both start and offset matter, GetPhaseAtStart turns them into a position in days.
 */
#include "ShiftCycleAssignment.h"

#include "DataTypeKeys.h"
#include "DateRange.h"
#include "DayNumber.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "ReferenceField.h"
#include "ShiftCycle.h"
#include "ShiftParts.h"

namespace qmt_data {
namespace {

// Fills two parallel arrays, either of which may be null, and returns the full count in any case.
// The arrays carry no size, so the caller must provide room for the whole list, for instance after
// a first call with both null.
std::uint32_t CopyCycleShifts(const CycleShifts& list, std::uint32_t* days, IShiftCycleElement** elements)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (days != nullptr)
            days[i] = list[i].date;
        if (elements != nullptr)
            elements[i] = list[i].element;
    }
    return std::uint32_t(list.size());
}

} // namespace

bool CShiftCycleException::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetShiftCycleAssignment()) ||
            (GetShiftCycle() != nullptr && other == static_cast<IItem*>(GetShiftCycle())));
}

// An exception has no cycle of its own; this is null while its assignment has none.
IShiftCycle* CShiftCycleException::GetShiftCycle()
{
    return GetShiftCycleAssignment()->GetShiftCycle();
}

IEmployee* CShiftCycleException::GetEmployee()
{
    return GetShiftCycleAssignment()->GetEmployee();
}

void CShiftCycleException::CopyFrom(IShiftCycleException* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetDate(other->GetDate());
    SetPlanType(other->GetPlanType());
}

void CShiftCycleException::ReadFields(const qmt_json::CJSONObject& object)
{
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_planType = codec::ReadInt(object, u"plan_type", m_planType);
}

void CShiftCycleException::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteInt(object, u"plan_type", m_planType);
    codec::WriteInt(object, u"shift_cycle_assignment_id", GetShiftCycleAssignment()->GetID());
}

CShiftCycleAssignment::CShiftCycleAssignment(IEntityContext* context, IShiftCycleAssignments* collection,
                                             CItemsBase* items)
    : CItem(context, collection, items), m_exceptions(context, this)
{
}

bool CShiftCycleAssignment::References(IItem* other)
{
    return other != nullptr && (other == static_cast<IItem*>(GetEmployee()) ||
                                (m_shiftCycle != nullptr && other == m_shiftCycle));
}

// The exceptions of other are not copied, and the employee stays the owner of this collection.
void CShiftCycleAssignment::CopyFrom(IShiftCycleAssignment* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetShiftCycle(other->GetShiftCycle());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
    SetStartOffset(other->GetStartOffset());
}

CItemsBase* CShiftCycleAssignment::GetChildCollection(std::int32_t typeNumber)
{
    return typeNumber == TypeShiftCycleException ? &m_exceptions : nullptr;
}

// Gives the cycle only if it lasts at least one day. The callers divide by its length or day
// count, and a positive DayCount() implies a positive length, so neither division meets a zero.
// The cast relies on the stored cycle being a CShiftCycle.
const CShiftCycle* CShiftCycleAssignment::UsableCycle() const
{
    const auto* cycle = static_cast<const CShiftCycle*>(m_shiftCycle);
    return cycle != nullptr && cycle->DayCount() > 0 ? cycle : nullptr;
}

// The position in the cycle, in days, that falls on m_start. For a cycle of 4 weeks and an offset
// of 5, r is 1; if the weekday of the start is 2, the phase is 1 * 7 + 2 = 9. In a cycle of 10
// days an offset of 13 gives 3, and the weekday plays no part.
std::int64_t CShiftCycleAssignment::GetPhaseAtStart() const
{
    const CShiftCycle* cycle = UsableCycle();
    if (cycle == nullptr)
        return 0;
    // The remainder keeps the sign of the offset: a negative offset gives a
    // negative phase, and no shifts until the position reaches 0.
    const std::int64_t r =
        std::int64_t(m_startOffset) % std::int64_t(const_cast<CShiftCycle*>(cycle)->GetLength());
    return const_cast<CShiftCycle*>(cycle)->GetUnit() == 1 ? r * 7 + std::int64_t(GetWeekday(m_start)) : r;
}

// Appends to list without clearing it and returns its total size, including what was there before.
// A planType matters only for finding exceptions.
std::size_t CShiftCycleAssignment::CollectCycleDays(CycleShifts& list, std::uint32_t from, std::uint32_t to,
                                                    std::int32_t planType, bool ignoreExceptions)
{
    const CShiftCycle* cycle = UsableCycle();
    if (cycle == nullptr)
        return list.size();
    // Clips the question to the assignment. A from of 0 falls back to m_start, and a to of 0 means
    // open, so it falls back to m_end: with m_end 100, a to of 0 or 120 gives 100 and a to of 50
    // stays 50.
    const std::uint32_t first = from > m_start ? from : m_start;
    const std::uint32_t last = to == 0 || to >= m_end ? m_end : to;
    const auto walk = days::WalkableDays(first, last);
    if (!walk)
        return list.size();
    const std::int64_t n = cycle->DayCount();
    auto& elements = const_cast<CShiftCycle*>(cycle)->Elements();
    IShiftTypeRestrictions* restrictions = GetEmployee()->GetShiftTypeRestrictions();
    IData* data = GetData();
    // Counted from walk->start, the first day really visited. With m_start 100, phase 3 and a walk
    // from 105, k is 8, which is position 1 in a cycle of 7 days. The 64-bit signed type keeps a
    // negative phase from wrapping around.
    std::int64_t k = std::int64_t(walk->start) + GetPhaseAtStart() - std::int64_t(m_start);
    // The position advances in the loop header together with the date, so the continue statements
    // below cannot put the two out of step.
    for (std::uint32_t d = walk->start; d <= walk->end; ++d, ++k) {
        IShiftCycleElement* element = elements.GetAtPosition(std::int32_t(k % n));
        IShiftType* shiftType = element != nullptr ? element->GetShiftType() : nullptr;
        if (shiftType == nullptr)
            continue;
        const std::int32_t day = DayIndexOf(data, d);
        if (!shiftType->IsValidOnDay(day))
            continue;
        if (!ignoreExceptions && m_exceptions.FindOnDate(d, planType) != nullptr)
            continue;
        // Only the value 2 drops the shift; other results of Find let it through.
        if (restrictions != nullptr && restrictions->Find(shiftType, day) == 2)
            continue;
        // An entry in the list has an element with a shift type. SumCycleHours and
        // CountCycleShiftsByType rely on this and do not check again.
        list.push_back(CycleShift{this, element, d});
    }
    return list.size();
}

std::uint32_t CShiftCycleAssignment::GetCycleDayCount(std::uint32_t from, std::uint32_t to,
                                                      std::int32_t planType, bool ignoreExceptions)
{
    return GetCycleDays(nullptr, nullptr, from, to, planType, ignoreExceptions);
}

std::uint32_t CShiftCycleAssignment::GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements,
                                                  std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                                  bool ignoreExceptions)
{
    CycleShifts list;
    CollectCycleDays(list, from, to, planType, ignoreExceptions);
    return CopyCycleShifts(list, days, elements);
}

// Moves the start but keeps the dates at their positions in the cycle. It returns false and
// changes nothing if date lies after the end or there is no usable cycle. A date before the
// present start is allowed.
bool CShiftCycleAssignment::MoveStart(std::uint32_t date)
{
    const CShiftCycle* cycle = UsableCycle();
    if (date > m_end || cycle == nullptr)
        return false;
    const std::int64_t n = cycle->DayCount();
    // Must be computed before SetStart, because the phase depends on the old start and offset.
    // With 14 days, phase 9, start 100 and date 90, the result is -1, which the next step turns
    // into 13. In weeks the new offset is then 13 / 7 = 1, and the weekday of the new start
    // supplies the other 6 days.
    std::int64_t p = (GetPhaseAtStart() + std::int64_t(date) - std::int64_t(m_start)) % n;
    if (p < 0)
        p += n;
    // Units other than weeks count in days, as the cycle length does, so that
    // every date keeps its position for every unit.
    const bool weeks = const_cast<CShiftCycle*>(cycle)->GetUnit() == 1;
    SetStart(date);
    SetStartOffset(std::int32_t(weeks ? p / 7 : p));
    return true;
}

IShiftCycleException* CShiftCycleAssignment::CreateException(std::uint32_t date, std::int32_t planType)
{
    IShiftCycleException* exception = m_exceptions.CreateItem();
    exception->SetDate(date);
    exception->SetPlanType(planType);
    return exception;
}

void CShiftCycleAssignment::ReadFields(const qmt_json::CJSONObject& object)
{
    m_end = codec::ReadDate(object, u"end", m_end, false);
    m_shiftCycle =
        ReadReference<IShiftCycle>(object, u"shift_cycle_id", ShiftCyclesOf(m_context), m_shiftCycle, 1,
                                   u"Unknown shift cycle id for shift cycle assigment.");
    m_start = codec::ReadDate(object, u"start", m_start, false);
    m_startOffset = codec::ReadInt(object, u"start_offset", m_startOffset);
}

void CShiftCycleAssignment::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteDate(object, u"end", m_end, false);
    codec::WriteInt(object, u"shift_cycle_id", ReferenceId(m_shiftCycle));
    codec::WriteDate(object, u"start", m_start, false);
    codec::WriteInt(object, u"start_offset", m_startOffset);
}

// Finds the assignments that overlap the range, both ends included; a from or to of 0 leaves that
// side open. An assignment from 10 to 20 is found with from 20 but not with from 21. A null out
// only counts.
std::uint32_t CShiftCycleAssignments::GetItemsInRange(IShiftCycleAssignment** out, std::uint32_t from,
                                                      std::uint32_t to)
{
    std::uint32_t count = 0;
    for (CShiftCycleAssignment* assignment : Items()) {
        if ((from != 0 && from > assignment->GetEnd()) || (to != 0 && to < assignment->GetStart()))
            continue;
        if (out != nullptr)
            out[count] = assignment;
        ++count;
    }
    return count;
}

std::uint32_t CShiftCycleAssignments::GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements,
                                                   std::uint32_t from, std::uint32_t to,
                                                   std::int32_t planType)
{
    CycleShifts list;
    CollectCycleDays(list, from, to, planType);
    return CopyCycleShifts(list, days, elements);
}

// Exceptions are respected here. The entries follow assignment by assignment, so their dates rise
// within one assignment but not necessarily across the list, and overlapping assignments can yield
// the same date twice.
std::size_t CShiftCycleAssignments::CollectCycleDays(CycleShifts& list, std::uint32_t from, std::uint32_t to,
                                                     std::int32_t planType)
{
    for (CShiftCycleAssignment* assignment : Items())
        assignment->CollectCycleDays(list, from, to, planType, false);
    return list.size();
}

// Overlapping assignments add their hours separately. The hours depend on the day index, so they
// are asked for date by date.
double CShiftCycleAssignments::SumCycleHours(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    CycleShifts list;
    CollectCycleDays(list, from, to, planType);
    double hours = 0.0;
    IData* data = GetData();
    for (const CycleShift& shift : list)
        hours += shift.element->GetShiftType()->GetActualHours(DayIndexOf(data, shift.date));
    return hours;
}

// Adds to the caller's set and returns its total size, so days already in it are part of the
// result.
std::size_t CShiftCycleAssignments::CollectCycleShiftDays(DaySet& days, std::uint32_t from, std::uint32_t to,
                                                          std::int32_t planType)
{
    CycleShifts list;
    CollectCycleDays(list, from, to, planType);
    for (const CycleShift& shift : list)
        days.insert(shift.date);
    return days.size();
}

// Returns the number of types in counts, not of shifts: three shifts of one type and two of
// another give 2 if counts was empty. Existing counts are increased, not reset.
std::size_t CShiftCycleAssignments::CountCycleShiftsByType(TypeCounts& counts, std::uint32_t from,
                                                           std::uint32_t to, std::int32_t planType)
{
    CycleShifts list;
    CollectCycleDays(list, from, to, planType);
    for (const CycleShift& shift : list)
        ++counts[shift.element->GetShiftType()];
    return counts.size();
}

} // namespace qmt_data
