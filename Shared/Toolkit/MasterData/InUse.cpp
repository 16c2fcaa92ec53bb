#include "InUse.h"

#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>

namespace qmt_masterdata {

namespace {

// Calls `visit` for every employee until it answers true.
template <typename Visit> bool AnyEmployee(qmt_data::IData* data, Visit visit)
{
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    if (employees == nullptr)
        return false;
    for (std::int32_t index = 0; qmt_data::IEmployee* employee = employees->GetAt(index); ++index) {
        if (visit(employee))
            return true;
    }
    return false;
}

// Whether any child item of the collection answers true.
template <typename Collection, typename Test> bool AnyChild(Collection* children, Test test)
{
    if (children == nullptr)
        return false;
    for (std::uint32_t index = 0; auto* child = children->GetAt(index); ++index) {
        if (test(child))
            return true;
    }
    return false;
}

} // namespace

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

bool IsShiftCycleInUse(qmt_data::IData* data, qmt_data::IShiftCycle* cycle)
{
    if (cycle == nullptr)
        return false;
    return AnyEmployee(data, [&](qmt_data::IEmployee* employee) {
        return AnyChild(employee->GetShiftCycleAssignments(),
                        [&](qmt_data::IShiftCycleAssignment* a) { return a->GetShiftCycle() == cycle; });
    });
}

} // namespace qmt_masterdata
