#include "ScheduleItem.h"

#include "ShiftParts.h"

namespace qmt_data {

IEmployee* CScheduleItem::GetEmployee()
{
    switch (m_entry.kind) {
    case KindFixedShift:
        return m_entry.fixedShift != nullptr ? m_entry.fixedShift->GetEmployee() : nullptr;
    case KindModifiedShift:
        return m_entry.modifiedShift != nullptr ? m_entry.modifiedShift->GetEmployee() : nullptr;
    case KindCustomShift:
        return m_entry.customShift != nullptr ? m_entry.customShift->GetEmployee() : nullptr;
    case KindCycleShift:
        return m_entry.assignment != nullptr ? m_entry.assignment->GetEmployee() : nullptr;
    case KindAbsence:
        return m_entry.absence != nullptr ? m_entry.absence->GetEmployee() : nullptr;
    default:
        return nullptr;
    }
}

IShiftType* ShiftTypeOf(const ScheduleEntry& entry)
{
    switch (entry.kind) {
    case KindFixedShift:
        return entry.fixedShift != nullptr ? entry.fixedShift->GetShiftType() : nullptr;
    case KindModifiedShift:
        return entry.modifiedShift != nullptr ? entry.modifiedShift->GetShiftType() : nullptr;
    case KindCycleShift:
        return entry.element != nullptr ? entry.element->GetShiftType() : nullptr;
    default:
        return nullptr;
    }
}

IWorkplace* WorkplaceOf(const ScheduleEntry& entry)
{
    switch (entry.kind) {
    case KindFixedShift:
        return entry.fixedShift != nullptr ? entry.fixedShift->GetWorkplace() : nullptr;
    case KindModifiedShift:
        return entry.modifiedShift != nullptr ? entry.modifiedShift->GetWorkplace() : nullptr;
    case KindCustomShift:
        return entry.customShift != nullptr ? entry.customShift->GetWorkplace() : nullptr;
    case KindCycleShift:
        return entry.element != nullptr ? entry.element->GetWorkplace() : nullptr;
    default:
        return nullptr;
    }
}

IShiftType* CScheduleItem::GetShiftType()
{
    return ShiftTypeOf(m_entry);
}

IWorkplace* CScheduleItem::GetWorkplace()
{
    return WorkplaceOf(m_entry);
}

// An entry without a shift type, custom shift or leave type has no name.
const char16_t* CScheduleItem::GetName()
{
    if (m_entry.customShift != nullptr)
        return m_entry.customShift->GetName();
    if (m_entry.absence != nullptr) {
        ILeaveType* leaveType = m_entry.absence->GetLeaveType();
        return leaveType != nullptr ? leaveType->GetName() : u"";
    }
    IShiftType* shiftType = GetShiftType();
    return shiftType != nullptr ? shiftType->GetName() : u"";
}

const char16_t* CScheduleItem::GetShortName()
{
    if (m_entry.customShift != nullptr)
        return m_entry.customShift->GetShortName();
    if (m_entry.absence != nullptr) {
        ILeaveType* leaveType = m_entry.absence->GetLeaveType();
        return leaveType != nullptr ? leaveType->GetShortName() : u"";
    }
    IShiftType* shiftType = GetShiftType();
    return shiftType != nullptr ? shiftType->GetShortName() : u"";
}

double CScheduleItem::GetActualHours()
{
    if (m_entry.modifiedShift != nullptr)
        return m_entry.modifiedShift->GetActualHours();
    if (m_entry.customShift != nullptr)
        return m_entry.customShift->GetActualHours();
    if (m_entry.absence != nullptr)
        return m_entry.absence->GetChargedHours();
    IShiftType* shiftType = GetShiftType();
    return shiftType != nullptr ? shiftType->GetActualHours(DayIndexOf(m_data, m_entry.date)) : 0.0;
}

ScheduleEntry CScheduleItem::EntryOf(IScheduleItem* item)
{
    ScheduleEntry entry;
    entry.kind = item->GetKind();
    entry.fixedShift = item->GetFixedShift();
    entry.modifiedShift = item->GetModifiedShift();
    entry.customShift = item->GetCustomShift();
    entry.element = item->GetShiftCycleElement();
    entry.absence = item->GetAbsence();
    entry.assignment = item->GetShiftCycleAssignment();
    entry.date = item->GetDate();
    entry.planType = item->GetPlanType();
    return entry;
}

IScheduleItem* CScheduleItem::Clone()
{
    return new CScheduleItem(m_data, EntryOf(this));
}

void CScheduleItem::CopyFrom(IScheduleItem* other)
{
    if (other != nullptr)
        m_entry = EntryOf(other);
}

} // namespace qmt_data
