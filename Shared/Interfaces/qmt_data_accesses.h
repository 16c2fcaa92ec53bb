#pragma once
// Grants of a restricted collaborator: employee accesses (key
// "employee_access") and group accesses (key "group_access"). A group access
// also covers the groups below the group that have no access of their own.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IEmployeeAccess : public IItem
{
public:
    virtual IEmployeeAccesses* GetCollection() = 0;
    virtual std::int32_t GetCollaboratorID() = 0;
    virtual void SetCollaboratorID(std::int32_t collaboratorId) = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual void SetEmployee(IEmployee* employee) = 0;
    // AccessLevel: 0 none, 1 read-only, 2 read-and-write.
    virtual std::int32_t GetPermissions() = 0;
    virtual void SetPermissions(std::int32_t permissions) = 0;
    // Copies id, collaborator id, employee and level.
    virtual void CopyFrom(IEmployeeAccess* other) = 0;
};

// In load order.
class IEmployeeAccesses
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployeeAccess* CreateItem() = 0;
    virtual std::uint32_t GetCountOfCollaborator(std::int32_t collaboratorId) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsOfCollaborator(IEmployeeAccess** out, std::int32_t collaboratorId) = 0;
    virtual std::uint32_t GetItems(IEmployeeAccess** out) = 0;
    // The index-th access of the collaborator, or null.
    virtual IEmployeeAccess* GetAtOfCollaborator(std::uint32_t index, std::int32_t collaboratorId) = 0;
    virtual IEmployeeAccess* GetAt(std::uint32_t index) = 0;
    virtual IEmployeeAccess* GetByID(std::int32_t id) = 0;
    // The first access to exactly that employee of the collaborator, or null.
    virtual IEmployeeAccess* Find(IEmployee* employee, std::int32_t collaboratorId) = 0;
    virtual ~IEmployeeAccesses() = default;
};

class IGroupAccess : public IItem
{
public:
    virtual IGroupAccesses* GetCollection() = 0;
    virtual std::int32_t GetCollaboratorID() = 0;
    virtual void SetCollaboratorID(std::int32_t collaboratorId) = 0;
    virtual IGroup* GetGroup() = 0;
    virtual void SetGroup(IGroup* group) = 0;
    virtual std::int32_t GetPermissions() = 0;
    virtual void SetPermissions(std::int32_t permissions) = 0;
    virtual void CopyFrom(IGroupAccess* other) = 0;
};

class IGroupAccesses
{
public:
    virtual IData* GetData() = 0;
    virtual IGroupAccess* CreateItem() = 0;
    virtual std::uint32_t GetCountOfCollaborator(std::int32_t collaboratorId) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsOfCollaborator(IGroupAccess** out, std::int32_t collaboratorId) = 0;
    virtual std::uint32_t GetItems(IGroupAccess** out) = 0;
    virtual IGroupAccess* GetAtOfCollaborator(std::uint32_t index, std::int32_t collaboratorId) = 0;
    virtual IGroupAccess* GetAt(std::uint32_t index) = 0;
    virtual IGroupAccess* GetByID(std::int32_t id) = 0;
    virtual IGroupAccess* Find(IGroup* group, std::int32_t collaboratorId) = 0;
    virtual ~IGroupAccesses() = default;
};

} // namespace qmt_data
