#pragma once
// The module's own top-level collections of groups, employees and accesses,
// found through the data object. Null when the data object holds another
// collection in that place (the module's tests install stand-ins).

#include "qmt_data_item.h"

namespace qmt_data {

class CEmployeeAccesses;
class CEmployees;
class CGroupAccesses;
class CGroups;

CGroups* GroupsOf(IData* data);
CEmployees* EmployeesOf(IData* data);
CGroupAccesses* GroupAccessesOf(IData* data);
CEmployeeAccesses* EmployeeAccessesOf(IData* data);

} // namespace qmt_data
