#include "EntityCollections.h"

#include "Access.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "Group.h"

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

} // namespace qmt_data
