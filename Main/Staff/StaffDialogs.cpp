#include "StaffDialogs.h"

#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <vector>

namespace qmt_staff {

std::int32_t EmployeeIdOfViewMessage(std::uintptr_t employee, qmt_data::IData* data)
{
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    if (employees == nullptr || employee == 0)
        return 0;
    std::vector<qmt_data::IEmployee*> all(static_cast<std::size_t>(std::max(employees->GetCount(), 0)));
    all.resize(static_cast<std::size_t>(std::max(employees->GetItems(all.data()), 0)));
    for (qmt_data::IEmployee* live : all) {
        if (reinterpret_cast<std::uintptr_t>(live) == employee)
            return live->GetID();
    }
    return 0;
}

int RunViewEmployeeDialog(std::int32_t id, const EmployeeDlgServices& services, QWidget* parent)
{
    qmt_data::IData* data = services.services.data;
    qmt_data::IEmployee* employee =
        data != nullptr && data->GetEmployees() != nullptr ? data->GetEmployees()->GetByID(id) : nullptr;
    const EmployeeDialogAccess access = AccessToEmployeeDialog(data, employee);
    if (!access.open)
        return qmt_platform::IDCANCEL;
    CEmployeeDlg dialog(services, employee, false, access.readOnly, parent);
    if (!dialog.IsUsable())
        return qmt_platform::IDCANCEL;
    return dialog.DoModal();
}

} // namespace qmt_staff
