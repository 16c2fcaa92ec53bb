#pragma once
// Shift cycles (key "shift_cycle"): a repeating plan of a number of days or of
// whole weeks, whose positions carry elements (key "shift_cycle_element": a
// shift type and optionally a workplace). Shift-cycle assignments (key
// "shift_cycle_assignment") lay a cycle over an employee's calendar from a
// start to an end date with a start offset in the cycle's units; exceptions
// (key "shift_cycle_exception") cancel the cycle shift of one date in one plan
// type.
//
// Positions of a weekly cycle are 7 × week + weekday (0 Monday), so every week
// of the cycle starts on a Monday. A cycle of length 0 or less yields no cycle
// shifts.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IShiftType;
class IShiftCycle;
class IShiftCycleElement;
class IShiftCycleElements;
class IShiftCycleAssignments;
class IShiftCycleException;
class IShiftCycleExceptions;

class IShiftCycle : public IItem
{
public:
    virtual IShiftCycles* GetCollection() = 0;
    virtual IShiftCycleElements* GetElements() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // Stays valid until it is changed; the setter copies (null: empty).
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    // The number of units.
    virtual std::int32_t GetLength() = 0;
    virtual void SetLength(std::int32_t length) = 0;
    // 1 weeks, any other value days.
    virtual std::int32_t GetUnit() = 0;
    virtual void SetUnit(std::int32_t unit) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // Copies id, position, name, length, unit and hidden; not the elements.
    virtual void CopyFrom(IShiftCycle* other) = 0;
};

// In document order, then cycles created by later updates; never sorted.
class IShiftCycles
{
public:
    virtual IData* GetData() = 0;
    virtual IShiftCycle* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IShiftCycle** out) = 0;
    virtual IShiftCycle* GetAt(std::int32_t index) = 0;
    virtual IShiftCycle* GetByID(std::int32_t id) = 0;
    virtual ~IShiftCycles() = default;
};

class IShiftCycleElement : public IItem
{
public:
    virtual IShiftCycleElements* GetCollection() = 0;
    virtual IShiftCycle* GetShiftCycle() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // Null only in a fresh detached element or one read without a shift type;
    // such an element gives no cycle shift.
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    virtual IWorkplace* GetWorkplace() = 0;
    virtual void SetWorkplace(IWorkplace* workplace) = 0;
    // Copies id, position, shift type and workplace.
    virtual void CopyFrom(IShiftCycleElement* other) = 0;
};

// Ordered by position; elements of one position in load order.
class IShiftCycleElements
{
public:
    virtual IData* GetData() = 0;
    virtual IShiftCycle* GetOwner() = 0;
    virtual IShiftCycleElement* CreateItem() = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItems(IShiftCycleElement** out) = 0;
    virtual IShiftCycleElement* GetAt(std::uint32_t index) = 0;
    virtual IShiftCycleElement* GetByID(std::int32_t id) = 0;
    // The first element at the position, or null (a day off).
    virtual IShiftCycleElement* GetAtPosition(std::int32_t position) = 0;
    virtual ~IShiftCycleElements() = default;
};

class IShiftCycleAssignment : public IItem
{
public:
    virtual IShiftCycleAssignments* GetCollection() = 0;
    virtual IShiftCycleExceptions* GetExceptions() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual IShiftCycle* GetShiftCycle() = 0;
    virtual void SetShiftCycle(IShiftCycle* shiftCycle) = 0;
    // Both inclusive; an end of 0 covers no date.
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    // In the cycle's units: the unit of the cycle the start date falls into.
    virtual std::int32_t GetStartOffset() = 0;
    virtual void SetStartOffset(std::int32_t offset) = 0;
    virtual std::uint32_t GetCycleDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                           bool ignoreExceptions) = 0;
    // The dates and elements of the cycle shifts of [from, to] (0: the start or
    // the end), by date; either array may be null.
    virtual std::uint32_t GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements, std::uint32_t from,
                                       std::uint32_t to, std::int32_t planType, bool ignoreExceptions) = 0;
    // Starts the assignment on the date with the offset that keeps every date's
    // cycle position; false (nothing changed) after the end or without a usable
    // cycle.
    virtual bool MoveStart(std::uint32_t date) = 0;
    // A detached exception of this assignment; the caller releases it.
    virtual IShiftCycleException* CreateException(std::uint32_t date, std::int32_t planType) = 0;
    // Copies id, cycle, start, end and start offset; not the exceptions.
    virtual void CopyFrom(IShiftCycleAssignment* other) = 0;
};

// Ordered by start, end, cycle and start offset; equal ones in load order.
class IShiftCycleAssignments
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IShiftCycleAssignment* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // Those whose [start, end] meets [from, to] (0: open).
    virtual std::uint32_t GetItemsInRange(IShiftCycleAssignment** out, std::uint32_t from,
                                          std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(IShiftCycleAssignment** out) = 0;
    virtual IShiftCycleAssignment* GetAt(std::uint32_t index) = 0;
    virtual IShiftCycleAssignment* GetByID(std::int32_t id) = 0;
    virtual std::uint32_t GetCycleDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    // The cycle shifts of every assignment in order, exceptions honoured.
    virtual std::uint32_t GetCycleDays(std::uint32_t* days, IShiftCycleElement** elements, std::uint32_t from,
                                       std::uint32_t to, std::int32_t planType) = 0;
    virtual ~IShiftCycleAssignments() = default;
};

class IShiftCycleException : public IItem
{
public:
    virtual IShiftCycleExceptions* GetCollection() = 0;
    virtual IShiftCycleAssignment* GetShiftCycleAssignment() = 0;
    virtual IShiftCycle* GetShiftCycle() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual std::int32_t GetPlanType() = 0;
    virtual void SetPlanType(std::int32_t planType) = 0;
    // Copies id, date and plan type.
    virtual void CopyFrom(IShiftCycleException* other) = 0;
};

// Ordered by plan type, then date.
class IShiftCycleExceptions
{
public:
    virtual IData* GetData() = 0;
    virtual IShiftCycleAssignment* GetOwner() = 0;
    virtual IShiftCycleException* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(IShiftCycleException** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType) = 0;
    virtual std::uint32_t GetItems(IShiftCycleException** out) = 0;
    virtual IShiftCycleException* GetAt(std::uint32_t index) = 0;
    virtual IShiftCycleException* GetByID(std::int32_t id) = 0;
    virtual IShiftCycleException* FindByDate(std::uint32_t date, std::int32_t planType) = 0;
    virtual ~IShiftCycleExceptions() = default;
};

} // namespace qmt_data
