// Every key the staff dialogs read is listed in the program's table of keys
// with its kind and its default: the staff administration, the group dialog
// (new and on a group) and the employee dialog (new and on an employee, every
// page shown) are opened, once with no key set and once with every listed
// key holding a value of another kind than it holds. The store of the tests
// checks each typed read against the table as it happens; the dialogs must
// survive the values of another kind, and every key they read must be in
// the table.

#include "EmployeeDlg.h"
#include "EmployeePage.h"
#include "GroupDlg.h"
#include "StaffAdministrationDlg.h"
#include "StaffDialogTestSupport.h"

#include <SettingKeyTable.h>
#include <functional>
#include <vector>

using namespace qmt_staff;
using qmt_platform::CModalScript;

namespace {

class StaffSettingKeys : public staff_test::CStaffDialogTest
{
protected:
    std::vector<std::function<void()>> Openers()
    {
        const auto shown = [](CDialog& dialog) {
            dialog.show();
            dialog.grab();
            return int(qmt_platform::IDCANCEL);
        };
        const auto everyPage = [](CDialog& dialog) {
            auto& employee = static_cast<CEmployeeDlg&>(dialog);
            dialog.show();
            for (int page = 0; page < kEmployeePageCount; ++page) {
                employee.ShowPage(page);
                dialog.grab();
            }
            return int(qmt_platform::IDCANCEL);
        };
        return {
            [this, shown] {
                CModalScript script({shown});
                CStaffAdministrationDlg(Services(m_staff), {}).DoModal();
            },
            [this, shown] {
                CModalScript script({shown});
                CGroupDlg(Services(m_staff), m_staff.Group(1), nullptr, true, false).DoModal();
            },
            [this, shown] {
                CModalScript script({shown});
                qmt_data::IGroup* group = m_staff.Group(2);
                CGroupDlg(Services(m_staff), group->GetParentGroup(), group, false, false).DoModal();
            },
            [this, everyPage] {
                CModalScript script({everyPage});
                CEmployeeDlg({Services(m_staff), {}}, nullptr, true, false).DoModal();
            },
            [this, everyPage] {
                CModalScript script({everyPage});
                CEmployeeDlg({Services(m_staff), {}}, m_staff.Employee(1), false, false).DoModal();
            },
        };
    }

    staff_test::CStaffData m_staff;
};

} // namespace

TEST_F(StaffSettingKeys, EveryKeyTheDialogsReadIsListedAndReadAsItsKind)
{
    ASSERT_TRUE(m_staff.loaded);
    setting_kinds::ForgetReads();
    for (const auto& open : Openers())
        open();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    setting_kinds::StoreValuesOfAnotherKind(settings);
    setting_kinds::ForgetReads();
    for (const auto& open : Openers())
        open();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
