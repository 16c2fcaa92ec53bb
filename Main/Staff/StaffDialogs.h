#pragma once
// What the main window reaches of the staff dialogs: the group and employee
// dialogs asked for by the views (messages 6226 and 6227, the item given by
// address), the staff administration by its command, and the keys the
// dialogs keep.

#include "EmployeeDlg.h"
#include "StaffAdministrationDlg.h"

#include <MasterDataListDlg.h>
#include <cstdint>

class QWidget;

namespace qmt_staff {

inline constexpr unsigned kMessageEditGroup = 6226;
// The message by which the views ask for an employee's dialog (a double
// click on an employee's row header), the employee given by address.
inline constexpr unsigned kMessageEditEmployee = 6227;

// The id of the group at the address when it is one of the schedule's live
// groups (found by comparing addresses, so that a stale address is never
// read); 0 for anything else.
std::int32_t GroupIdOfViewMessage(std::uintptr_t item, qmt_data::IData* data);

// Opens the group dialog for the group with that id as the data holds it now
// (after a refresh), if the user's rights let it open, read-only without
// write access; IDCANCEL when it is gone or may not open.
int RunViewGroupDialog(std::int32_t id, const qmt_masterdata::MasterDataServices& services, QWidget* parent);

// The id of the employee at the address when it is one of the schedule's
// employees (found by comparing addresses, so that a stale address is never
// read); 0 for anything else.
std::int32_t EmployeeIdOfViewMessage(std::uintptr_t employee, qmt_data::IData* data);

// Opens the employee's dialog as the data holds it now (after a refresh),
// read-only as the user's rights say; IDCANCEL when it is gone or the user
// may not see its master data.
int RunViewEmployeeDialog(std::int32_t id, const EmployeeDlgServices& services, QWidget* parent);

// Runs the staff administration; its end code.
int RunStaffAdministration(const qmt_masterdata::MasterDataServices& services, StaffAdministrationHooks hooks,
                           QWidget* parent);

// The group the leave runs start with: the first of the groups selected in
// the plan views ("ViewSelectedGroupsByName", else "ViewSelectedGroupsByID";
// the root group when none is valid) in the order of the group tree; null
// without groups.
qmt_data::IGroup* FirstSelectedGroup(qmt_data::IData* data, qmt_settings::ISettings* settings);
// The annual leave statement and the remaining-leave expiry for the first
// selected group; their end codes.
int RunAnnualLeaveStatement(const qmt_masterdata::MasterDataServices& services, QWidget* parent);
int RunRemainingLeaveExpiration(const qmt_masterdata::MasterDataServices& services, QWidget* parent);
// Marks the keys that the staff dialogs keep in the configuration file.
void MarkStaffSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_staff
