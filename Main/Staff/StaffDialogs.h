#pragma once
// StaffDialogs.h: how the main window opens the staff dialogs, so that its
// message handlers only name them.

#include "EmployeeDlg.h"

#include <cstdint>

class QWidget;

namespace qmt_staff {

// The message by which the views ask for an employee's dialog (a double
// click on an employee's row header), the employee given by address.
inline constexpr unsigned kMessageEditEmployee = 6227;

// The id of the employee at the address when it is one of the schedule's
// employees (found by comparing addresses, so that a stale address is never
// read); 0 for anything else.
std::int32_t EmployeeIdOfViewMessage(std::uintptr_t employee, qmt_data::IData* data);

// Opens the employee's dialog as the data holds it now (after a refresh),
// read-only as the user's rights say; IDCANCEL when it is gone or the user
// may not see its master data.
int RunViewEmployeeDialog(std::int32_t id, const EmployeeDlgServices& services, QWidget* parent);

} // namespace qmt_staff
