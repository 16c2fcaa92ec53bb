#pragma once
// StaffRights.h: what the staff administration lets the current user do
// with the selected group and the selected employee, without Qt. The same
// answers decide the buttons, the double clicks and whether a dialog opens
// read-only, so a button that says "Show" never opens an editable dialog.
// Without a current user nothing is allowed.

#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IGroup;
class IUserPermit;
} // namespace qmt_data

namespace qmt_staff {

struct GroupRights
{
    bool create = false; // a new group (below the selected one)
    bool copy = false;   // a new group as a copy of the selected one (not the root)
    bool open = false;   // the group dialog opens
    bool edit = false;   // ... and may save
    bool remove = false;
    bool move = false;
    bool sort = false;   // the selected group among its siblings
};
GroupRights RightsForGroup(qmt_data::IData* data, qmt_data::IUserPermit* user, qmt_data::IGroup* group);

struct EmployeeRights
{
    bool create = false; // also a copy of the selected employee
    bool open = false;   // the employee dialog opens
    bool edit = false;   // ... and may save
    bool remove = false;
    bool sort = false;   // the listed employees
};
// listed: the employees the list shows.
EmployeeRights RightsForEmployee(qmt_data::IData* data, qmt_data::IUserPermit* user, qmt_data::IEmployee* employee,
                                 const std::vector<qmt_data::IEmployee*>& listed);

// The main window's answer to a view asking for a group's dialog: whether it
// opens, and whether it opens read-only.
struct OpenRule
{
    bool open = false;
    bool readOnly = true;
};
OpenRule GroupDialogFromView(qmt_data::IData* data, qmt_data::IGroup* group);

// Whether the main window offers the annual leave statement and the
// remaining-leave expiry: a loaded schedule, a current user who is not
// read-only and, when restricted, may update employee master data, and at
// least one leave type that carries entitlements. (The runs still check
// that the user may change every member of the chosen group.)
bool MayRunLeaveStatements(qmt_data::IData* data);

} // namespace qmt_staff
