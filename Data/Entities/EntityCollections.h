#pragma once
// The module's own top-level collections of groups, employees and accesses,
// found through the data object. Null when the data object holds another
// collection in that place (the module's tests install stand-ins).

#include "EntityContext.h"

namespace qmt_data {

class CEmployeeAccesses;
class CEmployees;
class CGroupAccesses;
class CGroups;
class CHolidays;
class CLeaveTypes;
class CShiftCycles;
class CShiftTypes;
class CSurchargeTypes;
class CWorkingTimeModels;
class CWorkplaces;

CGroups* GroupsOf(IEntityContext* data);
CEmployees* EmployeesOf(IEntityContext* data);
CGroupAccesses* GroupAccessesOf(IEntityContext* data);
CEmployeeAccesses* EmployeeAccessesOf(IEntityContext* data);
CHolidays* HolidaysOf(IEntityContext* data);
CWorkingTimeModels* WorkingTimeModelsOf(IEntityContext* data);
CLeaveTypes* LeaveTypesOf(IEntityContext* data);
CShiftTypes* ShiftTypesOf(IEntityContext* data);
CShiftCycles* ShiftCyclesOf(IEntityContext* data);
CWorkplaces* WorkplacesOf(IEntityContext* data);
CSurchargeTypes* SurchargeTypesOf(IEntityContext* data);

} // namespace qmt_data
