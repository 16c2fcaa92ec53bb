// The organisation dialogs against a real velmora-server on loopback: for
// each family the main window's command opens the list, New creates an item
// through its item dialog, the service's answer reaches the data module and
// the refilled list selects it, and Delete removes it again after asking.

#include "OrganisationDialogs.h"
#include "ShiftRequirementsDlg.h"

#include <CheckBoxGroup.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <GridCtrl.h>
#include <NumericEdits.h>
#include <Dialog.h>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_requirements.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_surcharges.h>
#include <qmt_data_working_times.h>
#include <qmt_data_workplaces.h>

using namespace qmt_rest::test;
using namespace qmt_platform;

namespace {

const std::string kUser = "organiser@velmora.test";
const std::string kPassword = "organise it";

// The number of items of the family's collection named "Created".
using CountCreated = int (*)(qmt_data::IData& data);

// Walks the indexes until GetAt returns null, so the collection's end is found without asking for
// its count. The compared text must stay the same as the one the item dialogs are given, or the
// count stays 0.
template <typename Collection> int CountNamed(Collection* items)
{
    int count = 0;
    for (std::int32_t i = 0; auto* item = items->GetAt(std::uint32_t(i)); ++i)
        count += std::u16string_view(item->GetName()) == u"Created" ? 1 : 0;
    return count;
}

// One row of the table that drives the test. The item steps stand in the order in which their
// dialogs open, because the script hands one step to each modal dialog as it appears.
struct Family
{
    const char* name;
    int command;
    // A plain function pointer, so the lambdas in the table must not capture anything; they get
    // the data module as their argument.
    CountCreated count;
    // Fills the item dialog; the times dialog of shift types follows.
    std::vector<CModalScript::Step> itemSteps;
};

// Shared by the families' item dialogs. Control 1041 is used without a check and so must exist in
// each of them, while 1042 may be missing and is then skipped. Returning the dialog's own end
// code, not a fixed IDOK, lets the result show what the click on OK really led to.
int FillNames(CDialog& dialog)
{
    dialog.Control<QLineEdit>(1041)->setText("Created");
    if (auto* shortName = dialog.Control<QLineEdit>(1042))
        shortName->setText("C");
    dialog.ClickControl(IDOK);
    return dialog.GetEndCode();
}

class OrganisationServiceTest : public ::testing::Test
{
protected:
    // Runs once for the suite, so its tests share one server process. The application comes first
    // because widgets need it, and the user is added here so that the login in the test can
    // succeed.
    static void SetUpTestSuite()
    {
        EnsureApplication();
        qmt_controls::RegisterControlClasses(); // as the program does at its start
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kUser, kPassword);
    }
    // Ends the service object with the suite instead of leaving it to the destruction of statics
    // at program exit.
    static void TearDownTestSuite() { s_service.reset(); }

    static inline std::unique_ptr<CServiceProcess> s_service;
};

TEST_F(OrganisationServiceTest, EachFamilyCreatesAndDeletesThroughTheService)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages; // answers the delete questions with OK, which is not Yes
    ASSERT_EQ(rig.client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
    // CreateSchedule fills this buffer and OpenSchedule takes it to open the same schedule. These
    // are ASSERTs because the dialogs below work on the open schedule.
    char16_t apiId[101] = {};
    ASSERT_EQ(rig.client->CreateSchedule(u"{\"name\":\"Organisation\",\"description\":\"\"}", apiId), 0);
    ASSERT_EQ(rig.client->OpenSchedule(apiId, u"Organisation", 0), 0);
    // With the confirmations off, the Delete clicks ask nothing. A question would be answered with
    // OK, which does not count as Yes, and it would also be recorded and break the last
    // expectation of the test.
    rig.settings->SetBool("LeaveTypesDlgConfirmDelete", false);
    rig.settings->SetBool("WorkplacesDlgConfirmDelete", false);
    rig.settings->SetBool("SurchargeTypesDlgConfirmDelete", false);
    rig.settings->SetBool("ShiftTypesDlgConfirmDelete", false);
    rig.settings->SetBool("HolidaysDlgConfirmDelete", false);
    rig.settings->SetBool("ShiftCyclesDlgConfirmDelete", false);
    rig.settings->SetBool("WorkingTimeModelsDlgConfirmDelete", false);
    // Holds plain pointers into the rig, which therefore has to outlive each dialog run below.
    const qmt_masterdata::MasterDataServices services{rig.client.get(), rig.settings.get(), rig.data.get()};

    const Family families[] = {
        {"leave types", qmt_organisation::kCommandLeaveTypes,
         [](qmt_data::IData& d) { return CountNamed(d.GetLeaveTypes()); }, {FillNames}},
        {"workplaces", qmt_organisation::kCommandWorkplaces,
         [](qmt_data::IData& d) { return CountNamed(d.GetWorkplaces()); }, {FillNames}},
        {"surcharge types", qmt_organisation::kCommandSurchargeTypes,
         [](qmt_data::IData& d) { return CountNamed(d.GetSurchargeTypes()); }, {FillNames}},
        {"working-time models", qmt_organisation::kCommandWorkingTimeModels,
         [](qmt_data::IData& d) { return CountNamed(d.GetWorkingTimeModels()); }, {FillNames}},
        {"shift cycles", qmt_organisation::kCommandShiftCycles,
         [](qmt_data::IData& d) { return CountNamed(d.GetShiftCycles()); }, {FillNames}},
        {"shift types", qmt_organisation::kCommandShiftTypes,
         [](qmt_data::IData& d) { return CountNamed(d.GetShiftTypes()); },
         {[](CDialog& dialog) {
              // In this item dialog 1032 opens the times dialog, whereas in the lists the same id
              // is New. The click returns only when the next step has closed the times dialog, and
              // then the names are filled in.
              dialog.ClickControl(1032); // the times dialog with its defaults
              return FillNames(dialog);
          },
          [](CDialog& times) {
              times.ClickControl(IDOK);
              return times.GetEndCode();
          }}},
    };
    for (const Family& family : families) {
        // The list's step runs first and stays active while the item dialogs run inside its click
        // on 1032. When that click returns the item dialog has ended, so the count can be checked
        // at once.
        std::vector<CModalScript::Step> steps{[&](CDialog& list) {
            auto* entries = list.Control<QListWidget>(1019);
            list.ClickControl(1032);
            EXPECT_EQ(family.count(*rig.data), 1) << family.name << ": the answer reached the data module";
            EXPECT_TRUE(entries->currentItem() != nullptr && entries->currentItem()->text() == "Created")
                << family.name << ": the refilled list selects the new item";
            // Nothing is selected by hand here: the deletion works on the entry that the refilled
            // list selected after the creation, so it depends on the check above.
            list.ClickControl(1021);
            EXPECT_EQ(family.count(*rig.data), 0) << family.name << ": deleted";
            return int(IDOK);
        }};
        // Appended behind the list's step because these dialogs open from within it. For shift
        // types the order is list, item dialog, times dialog.
        steps.insert(steps.end(), family.itemSteps.begin(), family.itemSteps.end());
        CModalScript script(steps);
        EXPECT_EQ(qmt_organisation::RunOrganisationDialog(family.command, services, false, nullptr), IDOK)
            << family.name;
        // A remaining step would mean that an expected dialog never opened; for shift types all
        // three steps must have been used.
        EXPECT_EQ(script.Remaining(), 0u) << family.name;
    }

    // Holidays: one recurring holiday is six in one post.
    CModalScript holidays({[&](CDialog& list) {
                               list.ClickControl(1032);
                               EXPECT_EQ(rig.data->GetHolidays()->GetCount(), 6u);
                               auto* rows = list.Control<CCustomListCtrl>(1019);
                               // The data module holds six holidays by now, but the list shows a
                               // single row.
                               EXPECT_TRUE(rows != nullptr && rows->GetItemCount() == 1) << "this year's";
                               list.ClickControl(1021);
                               // Deleting takes away just the one holiday of the shown row, so 6 -
                               // 1 = 5 stay in the data module.
                               EXPECT_EQ(rig.data->GetHolidays()->GetCount(), 5u);
                               return int(IDOK);
                           },
                           [](CDialog& holiday) {
                               // The name is an editable combo box here, not a line edit, which is
                               // why FillNames cannot serve this dialog.
                               holiday.Control<QComboBox>(1041)->setEditText("Created");
                               holiday.ClickControl(1037);
                               holiday.ClickControl(IDOK);
                               return holiday.GetEndCode();
                           }});
    EXPECT_EQ(qmt_organisation::RunOrganisationDialog(qmt_organisation::kCommandHolidays, services, false, nullptr),
              IDOK);

    // Shift requirements: a root group and a shift type on Monday and
    // Tuesday; a drag across the whole row sets both days in one post, and
    // a minimum of 0 deletes them again.
    ASSERT_EQ(rig.client->PostScheduleData(
                  uR"({"group": {"c": [{"name": "Root"}]}, "shift_type": {"c": [{"name": "Early",
                      "short_name": "E", "monday_part_count": 1, "tuesday_part_count": 1}]}})",
                  u"", nullptr),
              0);
    // Stops the test here, since the loop below dereferences the root group.
    ASSERT_NE(rig.data->GetGroups()->GetRootGroup(), nullptr);
    // The order matters: the pass with 2 stores the requirements that the pass with 0 then
    // removes.
    for (const char* value : {"2", "0"}) {
        CModalScript requirements({[&](CDialog& dialog) {
            auto& grid = *dialog.Control<CGridCtrl>(qmt_organisation::CShiftRequirementsDlg::GridId);
            dialog.Control<CIntEdit>(qmt_organisation::CShiftRequirementsDlg::ValueId)->setText(value);
            // Stands in for the mouse drag: the selection is written straight into the grid's
            // fields, row 0 from column 1 to column 8, and the dialog's handler is then called by
            // hand. The value is already in its edit field at that point.
            grid.m_selectionRow = 0;
            grid.m_anchorColumn = 1;
            grid.m_currentColumn = 8;
            static_cast<qmt_organisation::CShiftRequirementsDlg&>(dialog).OnGridSelection();
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        EXPECT_EQ(qmt_organisation::RunOrganisationDialog(qmt_organisation::kCommandShiftRequirements, services,
                                                          false, nullptr),
                  IDOK);
        qmt_data::IShiftRequirements* stored = rig.data->GetGroups()->GetRootGroup()->GetShiftRequirements();
        // The range covers the whole row, but only Monday and Tuesday have a part, one each, so a
        // minimum of 2 gives 1 + 1 = 2 requirements. The value is wrapped in a std::string because
        // comparing the bare pointers would compare addresses, not text.
        EXPECT_EQ(stored->GetCount(), std::string(value) == "2" ? 2u : 0u) << value;
        if (stored->GetCount() > 0) {
            EXPECT_EQ(stored->GetAt(0)->GetMinimum(), 2);
        }
    }
    EXPECT_TRUE(messages.ids.empty()) << "no failure was reported";
}

} // namespace
