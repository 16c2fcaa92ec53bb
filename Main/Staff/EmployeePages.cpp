#include "EmployeePage.h"

namespace qmt_staff {

// One line per page as it arrives; the rest answer null, and the employee
// dialog leaves them out of its page list.
std::unique_ptr<IEmployeePage> CreateEmployeePage(int index, const EmployeePageSetup& setup)
{
    (void)setup;
    switch (index) {
    default:
        return nullptr;
    }
}

} // namespace qmt_staff
