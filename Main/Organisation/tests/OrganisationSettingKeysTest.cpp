// Every key the organisation dialogs read is listed in the program's table
// of keys with its kind and its default: every list, every item dialog (new
// and on an item of the schedule), the holidays and the shift requirements
// are opened and shown, once with no key set and once with every listed key
// holding a value of another kind than it holds. The store of the tests
// checks each typed read against the table as it happens; the dialogs must
// survive the values of another kind, and every key they read must be in
// the table.

#include "OrganisationTestSupport.h"
#include "HolidaysDlg.h"
#include "LeaveTypeDlg.h"
#include "LeaveTypesDlg.h"
#include "ShiftCycleDlg.h"
#include "ShiftRequirementsDlg.h"
#include "ShiftTypeDlg.h"
#include "SurchargeTypeDlg.h"
#include "WorkingTimeModelDlg.h"
#include "WorkplaceDlg.h"

#include <SettingKeyTable.h>
#include <functional>
#include <qmt_data.h>
#include <vector>

using namespace qmt_organisation;
using namespace organisation_test;

namespace {

class OrganisationSettingKeys : public COrganisationFixture
{
protected:
    // The dialog made by `open`, shown and cancelled.
    void OpenEvery(const std::vector<std::function<void()>>& openers)
    {
        for (const auto& open : openers) {
            qmt_platform::CModalScript script({[](CDialog& dialog) {
                dialog.show();
                dialog.grab();
                return int(qmt_platform::IDCANCEL);
            }});
            open();
        }
    }
    template <typename Dialog> std::function<void()> List()
    {
        return [this] { Dialog(Services(), false).DoModal(); };
    }
    // An item dialog, new and on the schedule's first item of its kind.
    template <typename Dialog, typename Item> std::vector<std::function<void()>> Items(Item* first)
    {
        return {[this] { Dialog(Services(), nullptr, false, false).DoModal(); },
                [this, first] { Dialog(Services(), first, false, false).DoModal(); }};
    }
};

} // namespace

TEST_F(OrganisationSettingKeys, EveryKeyTheDialogsReadIsListedAndReadAsItsKind)
{
    std::vector<std::function<void()>> openers = {
        List<CLeaveTypesDlg>(), List<CShiftCyclesDlg>(),  List<CShiftTypesDlg>(),  List<CSurchargeTypesDlg>(),
        List<CWorkingTimeModelsDlg>(), List<CWorkplacesDlg>(), List<CHolidaysDlg>(),
        [this] { CShiftRequirementsDlg(Services()).DoModal(); },
        [this] { CHolidayDlg(Services()).DoModal(); },
    };
    const auto add = [&](std::vector<std::function<void()>> more) {
        openers.insert(openers.end(), more.begin(), more.end());
    };
    add(Items<CLeaveTypeDlg>(data.GetLeaveTypes()->GetAt(0)));
    add(Items<CShiftTypeDlg>(data.GetShiftTypes()->GetAt(0)));
    add(Items<CShiftCycleDlg>(data.GetShiftCycles()->GetAt(0)));
    add(Items<CSurchargeTypeDlg>(data.GetSurchargeTypes()->GetAt(0)));
    add(Items<CWorkingTimeModelDlg>(data.GetWorkingTimeModels()->GetAt(0)));
    add(Items<CWorkplaceDlg>(data.GetWorkplaces()->GetAt(0)));

    setting_kinds::ForgetReads();
    OpenEvery(openers);
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    setting_kinds::StoreValuesOfAnotherKind(settings);
    setting_kinds::ForgetReads();
    OpenEvery(openers);
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
