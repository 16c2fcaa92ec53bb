/*
 * Converts access items to and from JSON and works out what the current user may do. Reading
 * resolves a stored id to an employee or group through the traits, so those collections must be
 * filled before the accesses are read. The rights queries then use the loaded collections: one
 * walks up the group tree, the other scans group accesses before employee accesses.
 */
#include "Access.h"

#include "DataError.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"
#include "qmt_data.h"

namespace qmt_data {

// Null stands for a missing collection as well as an unknown id; ReadFields rejects both with the
// same error.
IEmployee* EmployeeAccessTraits::FindTarget(IEntityContext* data, std::int32_t id)
{
    CEmployees* employees = EmployeesOf(data);
    return employees != nullptr ? static_cast<CEmployee*>(employees->FindByID(id)) : nullptr;
}

IGroup* GroupAccessTraits::FindTarget(IEntityContext* data, std::int32_t id)
{
    CGroups* groups = GroupsOf(data);
    return groups != nullptr ? static_cast<CGroup*>(groups->FindByID(id)) : nullptr;
}

std::u16string_view AccessLevelText(std::int32_t level)
{
    switch (level) {
    case AccessReadOnly:
        return u"read-only";
    case AccessReadWrite:
        return u"read-and-write";
    default:
        return u"none";
    }
}

std::int32_t AccessLevelFromText(std::u16string_view text)
{
    if (text == u"read-only")
        return AccessReadOnly;
    if (text == u"read-and-write")
        return AccessReadWrite;
    return AccessNone;
}

template <class Traits> void CAccess<Traits>::ReadFields(const qmt_json::CJSONObject& object)
{
    m_collaboratorId = codec::ReadInt(object, u"collaborator_id", m_collaboratorId);
    // A missing key leaves the target as it was, but a key that is present must resolve or the
    // read fails.
    if (codec::FindValue(object, Traits::targetKey) != nullptr) {
        Target* target = Traits::FindTarget(this->m_context, object.GetInt(Traits::targetKey, 0));
        if (target == nullptr)
            throw CDataException(Traits::unknownTarget, ErrorInvalidData);
        m_target = target;
    }
    // An absent text keeps the level, so a new access stays at 2. A text in another spelling, such
    // as "Read-Only", sets it to none.
    const std::u16string permissions = codec::ReadText(object, u"permissions", std::u16string());
    if (!permissions.empty())
        m_permissions = AccessLevelFromText(permissions);
}

template <class Traits> void CAccess<Traits>::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"collaborator_id", m_collaboratorId);
    // An access that grants nothing yet names no item.
    if (m_target != nullptr)
        codec::WriteInt(object, Traits::targetKey, m_target->GetID());
    else
        object.AddNull(Traits::targetKey);
    codec::WriteText(object, u"permissions", AccessLevelText(m_permissions));
}

// The template's members are defined in this source file, so each traits type needs its
// instantiation here for other sources to link.
template class CAccess<EmployeeAccessTraits>;
template class CAccess<GroupAccessTraits>;

std::int32_t ResolveGroupAccessLevel(IEntityContext* data, IGroup* group)
{
    IUserPermit* user = data->Data()->GetCurrentUser();
    if (user == nullptr)
        return AccessReadOnly;
    // Full rights are tested before the group is looked at, so such a user gets read-and-write
    // even for a null group.
    if (user->IsFull())
        return AccessReadWrite;
    if (!user->IsRestricted())
        return AccessReadOnly;
    if (group == nullptr || !group->IsInTree())
        return -1;
    CGroupAccesses* accesses = GroupAccessesOf(data);
    if (accesses == nullptr)
        return -1;
    // The nearest access wins even when it grants less: read-only on the group and read-and-write
    // on its parent give read-only. A stored level of none also ends the walk and is returned as
    // it is, not as -1.
    const std::int32_t collaboratorId = user->GetCollaboratorID();
    // Inside the tree the parent links form no cycle, so the walk ends.
    for (IGroup* g = group; g != nullptr; g = g->GetParentGroup())
        if (IGroupAccess* access = accesses->Find(g, collaboratorId))
            return access->GetPermissions();
    return -1;
}

bool AnyAccessGrantsReadWrite(IEntityContext* data)
{
    const CGroupAccesses* groups = GroupAccessesOf(data);
    if (groups != nullptr && groups->AnyGrantsReadWrite())
        return true;
    const CEmployeeAccesses* employees = EmployeeAccessesOf(data);
    return employees != nullptr && employees->AnyGrantsReadWrite();
}

} // namespace qmt_data
