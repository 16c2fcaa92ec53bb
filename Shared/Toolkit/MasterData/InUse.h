#pragma once
// InUse.h: whether a master-data item is still referred to, asked before a
// deletion so that the question can say so. Each check stops at the first
// reference it finds and compares items by identity.

namespace qmt_data {
class IData;
class ILeaveType;
class IShiftCycle;
class IShiftType;
class IWorkingTimeModel;
class IWorkplace;
} // namespace qmt_data

namespace qmt_masterdata {

// A leave entitlement or an absence (any plan type, any date, also of
// employees who have left) of any employee names the leave type.
bool IsLeaveTypeInUse(qmt_data::IData* data, qmt_data::ILeaveType* leaveType);

// A shift-cycle assignment of any employee names the cycle.
bool IsShiftCycleInUse(qmt_data::IData* data, qmt_data::IShiftCycle* cycle);

// An element of any shift cycle, or a fixed or modified shift of any
// employee in plan type 0 or 1 (any date), has the shift type. Custom shifts
// and absences do not count.
bool IsShiftTypeInUse(qmt_data::IData* data, qmt_data::IShiftType* shiftType);

// An element of any shift cycle, or a fixed, modified or custom shift of any
// employee in plan type 0 or 1 (any date), has the workplace.
bool IsWorkplaceInUse(qmt_data::IData* data, qmt_data::IWorkplace* workplace);

// An individual working time of any employee (any date, also of employees
// who have left) names the model.
bool IsWorkingTimeModelInUse(qmt_data::IData* data, qmt_data::IWorkingTimeModel* model);

} // namespace qmt_masterdata
