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

#include <typeinfo>

namespace qmt_data {
namespace {

// Items look their references up here for every item a document brings: the
// collection is nearly always of the type itself, which a comparison of type
// information tells far faster than a cast across the hierarchy; a stand-in
// collection of another class is still cast.
template <class TCollection> TCollection* CollectionOf(IEntityContext* data, DataTypeKey type)
{
    if (data == nullptr)
        return nullptr;
    CItemsBase& collection = data->TopLevel(type);
    if (typeid(collection) == typeid(TCollection))
        return static_cast<TCollection*>(&collection);
    return dynamic_cast<TCollection*>(&collection);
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
