/*
 * Finds four top-level collections by type key and returns each as its concrete class, through one
 * shared template.
 */
#include "EntityCollections.h"

#include "Access.h"
#include "Data.h"
#include "DataTypeKeys.h"
#include "Employee.h"
#include "Group.h"

namespace qmt_data {
namespace {

template <class TCollection> TCollection* CollectionOf(IData* data, DataTypeKey type)
{
    if (data == nullptr)
        return nullptr;
    // The cast to CData is unchecked, so any non-null data must be a CData; the dynamic_cast is
    // checked and gives null on a mismatch.
    return dynamic_cast<TCollection*>(&static_cast<CData*>(data)->TopLevel(type));
}

} // namespace

CGroups* GroupsOf(IData* data)
{
    return CollectionOf<CGroups>(data, TypeGroup);
}

CEmployees* EmployeesOf(IData* data)
{
    return CollectionOf<CEmployees>(data, TypeEmployee);
}

CGroupAccesses* GroupAccessesOf(IData* data)
{
    return CollectionOf<CGroupAccesses>(data, TypeGroupAccess);
}

CEmployeeAccesses* EmployeeAccessesOf(IData* data)
{
    return CollectionOf<CEmployeeAccesses>(data, TypeEmployeeAccess);
}

} // namespace qmt_data
