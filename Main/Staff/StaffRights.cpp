/*
 * Turns the current user's permit and the access levels of groups and employees into yes or no
 * answers for the buttons and dialogs. The functions the header declares start from a result that
 * allows nothing and return it when the data or the user is missing, so a right has to be earned
 * by a check. Level 2 counts as write access, and level 0 closes a group. The administration and
 * the views judge the opening of a group through the same helper, so they cannot disagree.
 */
#include "StaffRights.h"

#include "GroupRules.h"

#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_users.h>

namespace qmt_staff {

namespace {

bool IsFull(qmt_data::IUserPermit* user)
{
    return !user->IsReadOnly() && !user->IsRestricted();
}

// May the user open and edit a group with access level `level`, by the
// user's group window restriction.
void GroupOpening(qmt_data::IUserPermit* user, int level, bool& open, bool& edit)
{
    open = level != 0;
    edit = level == 2;
    // Restriction 2 shuts the window for every group, 1 for groups the user cannot write. A group
    // of level 1 thus opens without editing at restriction 0 and not at all at restriction 1.
    const int restriction = user->GetOpenGroupWindowRestriction();
    if (restriction == 2 || (restriction == 1 && level != 2))
        open = edit = false;
}

} // namespace

GroupRights RightsForGroup(qmt_data::IData* data, qmt_data::IUserPermit* user, qmt_data::IGroup* group)
{
    GroupRights rights;
    if (data == nullptr || user == nullptr || group == nullptr)
        return rights;
    const bool full = IsFull(user);
    const bool root = group->IsRoot();
    rights.create = full;
    rights.copy = full && !root;
    rights.remove = full && !root;
    rights.move = full && !root;
    GroupOpening(user, data->GetGroupAccessLevel(group), rights.open, rights.edit);
    qmt_data::IGroup* parent = group->GetParentGroup();
    if (!root && parent != nullptr && !user->IsReadOnly()) {
        const std::vector<qmt_data::IGroup*> siblings = ChildGroups(parent);
        bool writable = true;
        // A restricted user needs level 2 on all children of the parent: levels 2, 2 and 1 leave
        // sort false. An only child has nothing to be sorted against.
        if (user->IsRestricted()) {
            for (qmt_data::IGroup* sibling : siblings)
                writable = writable && data->GetGroupAccessLevel(sibling) == 2;
        }
        rights.sort = siblings.size() > 1 && writable;
    }
    return rights;
}

EmployeeRights RightsForEmployee(qmt_data::IData* data, qmt_data::IUserPermit* user, qmt_data::IEmployee* employee,
                                 const std::vector<qmt_data::IEmployee*>& listed)
{
    EmployeeRights rights;
    if (data == nullptr || user == nullptr)
        return rights;
    const bool restricted = user->IsRestricted();
    rights.create = !user->IsReadOnly() && (!restricted || user->GetCreateEmployees());
    if (!user->IsReadOnly() && listed.size() >= 2) {
        rights.sort = true;
        if (restricted) {
            for (qmt_data::IEmployee* listedEmployee : listed)
                rights.sort = rights.sort && data->GetEmployeeAccessLevel(listedEmployee) == 2;
        }
    }
    // Create and sort do not depend on the selected employee, so they are settled before this
    // return and hold without a selection too.
    if (employee == nullptr)
        return rights;
    const bool writable = data->GetEmployeeAccessLevel(employee) == 2;
    rights.edit = writable && (!restricted || user->GetUpdateEmployeeMasterData());
    rights.remove = writable && (!restricted || user->GetDeleteEmployees());
    rights.open = true;
    // This takes away open and edit but leaves remove alone, so an employee whose dialog stays
    // shut may still be removable.
    const int visibility = user->GetEmployeeMasterDataVisibilityRestriction();
    if (visibility == 2 || (visibility == 1 && employee->GetAccessLevel() != 2))
        rights.open = rights.edit = false;
    return rights;
}

OpenRule GroupDialogFromView(qmt_data::IData* data, qmt_data::IGroup* group)
{
    OpenRule rule;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr || group == nullptr)
        return rule;
    bool edit = false;
    GroupOpening(user, data->GetGroupAccessLevel(group), rule.open, edit);
    rule.readOnly = !edit;
    return rule;
}

bool MayRunLeaveStatements(qmt_data::IData* data)
{
    if (data == nullptr || !data->IsLoaded() || data->GetCurrentCollaboratorID() < 0 || data->IsCurrentUserReadOnly())
        return false;
    qmt_data::IUserPermit* user = data->GetCurrentUser();
    if (user == nullptr || (user->IsRestricted() && !user->GetUpdateEmployeeMasterData()))
        return false;
    qmt_data::ILeaveTypes* leaveTypes = data->GetLeaveTypes();
    // The null test is part of the loop condition, so a missing collection ends in false just like
    // one without an entitled type.
    for (std::int32_t i = 0; leaveTypes != nullptr && i < leaveTypes->GetCount(); ++i) {
        qmt_data::ILeaveType* leaveType = leaveTypes->GetAt(i);
        if (leaveType != nullptr && leaveType->GetEntitled())
            return true;
    }
    return false;
}

} // namespace qmt_staff
