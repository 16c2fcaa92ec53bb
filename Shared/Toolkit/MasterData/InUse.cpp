/*
 * Finds out whether any stored record still refers to a given master-data item. Each check walks
 * the employees by index and takes the relevant child lists of each one whole; shift types and
 * workplaces are looked for in the shift cycles first. A match is an equal pointer, so the item
 * has to come from the same data object that is searched. Missing data, a missing collection or a
 * null item gives false, which callers cannot tell from an item that is not used.
 */
#include "InUse.h"

#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shifts.h>
#include <qmt_data_working_times.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace qmt_masterdata {

namespace {

// Calls `visit` for every employee until it answers true.
template <typename Visit> bool AnyEmployee(qmt_data::IData* data, Visit visit)
{
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    if (employees == nullptr)
        return false;
    // The walk ends at the first null that GetAt returns, so no count is needed.
    for (std::int32_t index = 0; qmt_data::IEmployee* employee = employees->GetAt(index); ++index) {
        if (visit(employee))
            return true;
    }
    return false;
}

// Whether any child item of the collection answers true. The items are
// taken in one call into a buffer that the caller keeps over all owners
// (walking a collection by index costs more than taking it whole).
template <typename Collection, typename Test> bool AnyChild(Collection* children, Test test)
{
    using Item = std::remove_pointer_t<decltype(children->GetAt(0))>;
    // Each thread has one buffer per instantiation, that is per collection type and test type. A
    // test must not lead back into the same instantiation, because the inner call would resize and
    // overwrite the buffer that the outer loop is still reading.
    thread_local std::vector<Item*> buffer;
    if (children == nullptr)
        return false;
    buffer.resize(children->GetCount());
    if (buffer.empty())
        return false;
    // GetItems may deliver fewer items than GetCount announced. With 5 announced and 3 delivered,
    // the last two slots could be null or hold pointers of an earlier owner, so they are cut off.
    // The minimum keeps a larger answer from adding null entries.
    buffer.resize(std::min<std::size_t>(buffer.size(), children->GetItems(buffer.data())));
    for (Item* child : buffer) {
        if (test(child))
            return true;
    }
    return false;
}

// Whether an element of any shift cycle answers true.
template <typename Test> bool AnyCycleElement(qmt_data::IData* data, Test test)
{
    qmt_data::IShiftCycles* cycles = data != nullptr ? data->GetShiftCycles() : nullptr;
    if (cycles == nullptr)
        return false;
    for (std::int32_t index = 0; qmt_data::IShiftCycle* cycle = cycles->GetAt(index); ++index) {
        // A cycle without an element list needs no check here, since AnyChild treats null as
        // empty.
        if (AnyChild(cycle->GetElements(), test))
            return true;
    }
    return false;
}

// The plan types whose shifts count: the plan and its alternative.
template <typename Shift> bool InCountedPlan(Shift* shift)
{
    // A template, so that fixed, modified and custom shifts can share the rule. A shift in plan
    // type 2, for example, does not count as a use.
    const std::int32_t planType = shift->GetPlanType();
    return planType == 0 || planType == 1;
}

} // namespace

// Makes two full passes over the employees, not one combined pass: an entitlement found on the
// last employee still spares reading the absences of all of them.
bool IsLeaveTypeInUse(qmt_data::IData* data, qmt_data::ILeaveType* leaveType)
{
    if (leaveType == nullptr)
        return false;
    // Entitlements of every employee first: there are far fewer of them.
    if (AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
            return AnyChild(employee->GetLeaveEntitlements(),
                            [&](qmt_data::ILeaveEntitlement* e) { return e->GetLeaveType() == leaveType; });
        }))
        return true;
    return AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetAbsences(),
                        [&](qmt_data::IAbsence* absence) { return absence->GetLeaveType() == leaveType; });
    });
}

// Only assignments matter: a cycle that has elements but is assigned to no employee is not in use.
bool IsShiftCycleInUse(qmt_data::IData* data, qmt_data::IShiftCycle* cycle)
{
    if (cycle == nullptr)
        return false;
    return AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetShiftCycleAssignments(),
                        [&](qmt_data::IShiftCycleAssignment* a) { return a->GetShiftCycle() == cycle; });
    });
}

bool IsShiftTypeInUse(qmt_data::IData* data, qmt_data::IShiftType* shiftType)
{
    if (shiftType == nullptr)
        return false;
    // Cycle elements belong to no plan, so a match here counts without a look at a plan type, and
    // it saves the walk over all employees.
    if (AnyCycleElement(data, [&](qmt_data::IShiftCycleElement* e) { return e->GetShiftType() == shiftType; }))
        return true;
    // For each employee the modified shifts are read only if no fixed shift matched. The plan type
    // is asked only of shifts that have the wanted type.
    return AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetFixedShifts(),
                        [&](qmt_data::IFixedShift* s) { return s->GetShiftType() == shiftType && InCountedPlan(s); }) ||
               AnyChild(employee->GetModifiedShifts(), [&](qmt_data::IModifiedShift* s) {
                   return s->GetShiftType() == shiftType && InCountedPlan(s);
               });
    });
}

bool IsWorkplaceInUse(qmt_data::IData* data, qmt_data::IWorkplace* workplace)
{
    if (workplace == nullptr)
        return false;
    if (AnyCycleElement(data, [&](qmt_data::IShiftCycleElement* e) { return e->GetWorkplace() == workplace; }))
        return true;
    // Works as for shift types, with custom shifts as a third list, read last.
    return AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetFixedShifts(),
                        [&](qmt_data::IFixedShift* s) { return s->GetWorkplace() == workplace && InCountedPlan(s); }) ||
               AnyChild(employee->GetModifiedShifts(),
                        [&](qmt_data::IModifiedShift* s) { return s->GetWorkplace() == workplace && InCountedPlan(s); }) ||
               AnyChild(employee->GetCustomShifts(),
                        [&](qmt_data::ICustomShift* s) { return s->GetWorkplace() == workplace && InCountedPlan(s); });
    });
}

bool IsWorkingTimeModelInUse(qmt_data::IData* data, qmt_data::IWorkingTimeModel* model)
{
    if (model == nullptr)
        return false;
    // An employee without individual working times simply answers false, and the walk goes on to
    // the next one.
    return AnyEmployee(data, [model](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetIndividualWorkingTimes(),
                        [model](qmt_data::IIndividualWorkingTime* period) {
                            return period->GetWorkingTimeModel() == model;
                        });
    });
}

} // namespace qmt_masterdata
