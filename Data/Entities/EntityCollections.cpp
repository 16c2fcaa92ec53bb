#include "EntityCollections.h"

#include "Access.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "Group.h"
#include "Holiday.h"
#include "LeaveType.h"
#include "ShiftCycle.h"
#include "ShiftType.h"
#include "SurchargeType.h"
#include "WorkingTimeModel.h"
#include "Workplace.h"

namespace qmt_data {
namespace {

template <class TCollection> TCollection* CollectionOf(IEntityContext* data, DataTypeKey type)
{
    if (data == nullptr)
        return nullptr;
    return dynamic_cast<TCollection*>(&data->TopLevel(type));
}

} // namespace

CGroups* GroupsOf(IEntityContext* data)
{
    return CollectionOf<CGroups>(data, TypeGroup);
}

CEmployees* EmployeesOf(IEntityContext* data)
{
    return CollectionOf<CEmployees>(data, TypeEmployee);
}

CGroupAccesses* GroupAccessesOf(IEntityContext* data)
{
    return CollectionOf<CGroupAccesses>(data, TypeGroupAccess);
}

CEmployeeAccesses* EmployeeAccessesOf(IEntityContext* data)
{
    return CollectionOf<CEmployeeAccesses>(data, TypeEmployeeAccess);
}

CHolidays* HolidaysOf(IEntityContext* data)
{
    return CollectionOf<CHolidays>(data, TypeHoliday);
}

CWorkingTimeModels* WorkingTimeModelsOf(IEntityContext* data)
{
    return CollectionOf<CWorkingTimeModels>(data, TypeWorkingTimeModel);
}

CLeaveTypes* LeaveTypesOf(IEntityContext* data)
{
    return CollectionOf<CLeaveTypes>(data, TypeLeaveType);
}

CShiftTypes* ShiftTypesOf(IEntityContext* data)
{
    return CollectionOf<CShiftTypes>(data, TypeShiftType);
}

CShiftCycles* ShiftCyclesOf(IEntityContext* data)
{
    return CollectionOf<CShiftCycles>(data, TypeShiftCycle);
}

CSurchargeTypes* SurchargeTypesOf(IEntityContext* data)
{
    return CollectionOf<CSurchargeTypes>(data, TypeSurchargeType);
}

CWorkplaces* WorkplacesOf(IEntityContext* data)
{
    return CollectionOf<CWorkplaces>(data, TypeWorkplace);
}

} // namespace qmt_data
