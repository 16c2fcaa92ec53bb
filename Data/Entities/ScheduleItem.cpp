#include "ScheduleItem.h"

#include "ShiftParts.h"

#include <new>
#include <vector>

namespace qmt_data {

namespace {

// The released items' memory of one thread. The addresses are kept apart
// from the slots, so that taking one does not wait for its memory to be read
// (a list through the slots would make each new item wait for the last).
// At most kMaxKept slots (a few megabytes); what is released beyond them
// goes back to the heap.
constexpr std::size_t kMaxKept = 1 << 16;

// Plain pointers and flags, never destroyed themselves: an item released
// while the thread ends (a static object's destructor after the thread's own
// objects went) still finds them and gives its memory back to the heap.
thread_local std::vector<void*>* t_released = nullptr;
thread_local bool t_ended = false;

// Gives the kept memory back when its thread ends.
struct CReleasedItemsOwner
{
    ~CReleasedItemsOwner()
    {
        t_ended = true;
        if (t_released != nullptr)
            for (void* slot : *t_released)
                ::operator delete(slot);
        delete t_released;
        t_released = nullptr;
    }
    bool made = false;
};
thread_local CReleasedItemsOwner t_owner;

void* TakeReleased() noexcept
{
    if (t_released == nullptr || t_released->empty())
        return nullptr;
    void* slot = t_released->back();
    t_released->pop_back();
    return slot;
}

bool KeepReleased(void* memory) noexcept
{
    if (t_ended)
        return false;
    try {
        if (t_released == nullptr) {
            t_owner.made = true; // made for this thread now, so that it frees the memory at the end
            t_released = new std::vector<void*>();
        }
        if (t_released->size() >= kMaxKept)
            return false;
        t_released->push_back(memory);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

void* CScheduleItem::operator new(std::size_t size)
{
    if (size == sizeof(CScheduleItem))
        if (void* memory = TakeReleased())
            return memory;
    return ::operator new(size);
}

void CScheduleItem::operator delete(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
    if (size != sizeof(CScheduleItem) || !KeepReleased(memory))
        ::operator delete(memory);
}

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
