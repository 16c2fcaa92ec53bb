#pragma once
// InUse.h: whether a master-data item is still referred to, asked before a
// deletion so that the question can say so. Each check stops at the first
// reference it finds and compares items by identity.

namespace qmt_data {
class IData;
class ILeaveType;
class IShiftCycle;
} // namespace qmt_data

namespace qmt_masterdata {

// A leave entitlement or an absence (any plan type, any date, also of
// employees who have left) of any employee names the leave type.
bool IsLeaveTypeInUse(qmt_data::IData* data, qmt_data::ILeaveType* leaveType);

// A shift-cycle assignment of any employee names the cycle.
bool IsShiftCycleInUse(qmt_data::IData* data, qmt_data::IShiftCycle* cycle);

} // namespace qmt_masterdata
