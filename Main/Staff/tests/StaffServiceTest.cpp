// The staff dialogs against a real velmora-server on loopback: the staff
// administration edits a group (two fields by control name), creates one
// below it and moves it; the annual leave statement creates next year's
// entitlement; a new employee is created through the employee dialog, then
// the view's request opens it again, two fields change by control name, and
// after OK the service holds the change (the data module has it from the
// service's answer, and a fresh load from the service shows it too).

#include "EmployeeDlg.h"
#include "EmployeeChildMembershipsDlg.h"
#include "LeaveRunDlgs.h"
#include "MembershipDlgs.h"
#include "StaffDialogs.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <NumericEdits.h>
#include <Dialog.h>
#include <QLineEdit>
#include <QTreeWidget>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <CheckControls.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>

using namespace qmt_rest::test;
using namespace qmt_platform;

namespace {

// The account the service is given once for the suite and with which every test logs in, so both
// places must use the same two constants.
const std::string kUser = "planner@velmora.test";
const std::string kPassword = "plan the staff";

// Returns the first group of that name, or null. The loop ends at the null that GetAt gives behind
// the last group, and a group without a name is skipped, because a view must not be built from a
// null pointer. The tests keep their group names distinct so that the first match is the one
// meant.
qmt_data::IGroup* GroupNamed(qmt_data::IData& data, std::u16string_view name)
{
    for (std::int32_t i = 0; qmt_data::IGroup* group = data.GetGroups()->GetAt(i); ++i) {
        if (group->GetName() != nullptr && name == group->GetName())
            return group;
    }
    return nullptr;
}

// Finds the item by the group's address, so the pointer must come from the data the tree was
// filled from. It serves the staff administration and the move dialog, whose trees share one
// control id. A failed assertion leaves only this helper, and the calling step goes on.
void Select(CDialog& dialog, qmt_data::IGroup* group)
{
    auto* tree = dialog.Control<QTreeWidget>(1033);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = FindTreeItemByData(tree, group);
    ASSERT_NE(item, nullptr);
    tree->setCurrentItem(item);
}

// One server process serves the whole suite, while each test brings its own client and works in a
// schedule of its own name, so the tests do not see each other's groups and employees.
class StaffServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt needs its application object before any widget exists, so this comes first. The user
        // must be known to the service before the first login.
        EnsureApplication();
        qmt_controls::RegisterControlClasses();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kUser, kPassword);
    }
    // Ends the process with the suite instead of leaving it to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { s_service.reset(); }

    // Logs in, creates the schedule and opens it, in that order: opening needs the id that
    // creating writes into the buffer. The name goes into the JSON unescaped, so it must hold no
    // quote or backslash. A failed assertion returns to the test, which is not stopped by it.
    void OpenSchedule(ClientRig& rig, const char16_t* name)
    {
        ASSERT_EQ(rig.client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
        char16_t apiId[101] = {};
        const std::u16string create = std::u16string(u"{\"name\":\"") + name + u"\",\"description\":\"\"}";
        ASSERT_EQ(rig.client->CreateSchedule(create.c_str(), apiId), 0);
        ASSERT_EQ(rig.client->OpenSchedule(apiId, name, 0), 0);
    }

    static inline std::unique_ptr<CServiceProcess> s_service;
};

// The first step of the script drives the staff administration, and each of its three button
// clicks opens a dialog that takes the next step. Those steps therefore run inside the first one,
// before the click returns, and the first step is the last to end.
TEST_F(StaffServiceTest, TheStaffAdministrationEditsCreatesAndMovesGroups)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    OpenSchedule(rig, u"Staff");
    // The root is posted alone, because the wards name their parent by an id that is known only
    // once the service has answered.
    ASSERT_EQ(rig.client->PostScheduleData(uR"({"group": {"c": [{"name": "Hospital"}]}})", u"", nullptr), 0);
    qmt_data::IGroup* root = rig.data->GetGroups()->GetRootGroup();
    ASSERT_NE(root, nullptr);
    const std::u16string wards = u"{\"group\": {\"c\": [{\"name\": \"Ward A\", \"position\": 1, \"parent_group_id\": " +
                                 std::u16string(Wide(std::to_string(root->GetID()))) +
                                 u"}, {\"name\": \"Ward B\", \"position\": 2, \"parent_group_id\": " +
                                 std::u16string(Wide(std::to_string(root->GetID()))) + u"}]}}";
    ASSERT_EQ(rig.client->PostScheduleData(wards.c_str(), u"", nullptr), 0);
    // Plain pointers to what the rig owns, so the rig has to outlive every dialog they are given
    // to.
    const qmt_masterdata::MasterDataServices services{rig.client.get(), rig.settings.get(), rig.data.get()};

    CModalScript script({
        [&](CDialog& staff) {
            Select(staff, GroupNamed(*rig.data, u"Ward A"));
            // Returns only after the second step has filled in and closed the group dialog, so the
            // result can be checked on the next line.
            staff.ClickControl(1078); // edit the group
            qmt_data::IGroup* edited = GroupNamed(*rig.data, u"Ward C");
            EXPECT_NE(edited, nullptr) << "the service holds the new name";
            if (edited != nullptr) {
                EXPECT_EQ(std::u16string(edited->GetShortName()), u"WC");
            }
            // Ward C is still selected from the edit, which makes it the parent of the new group.
            // The third step enters the name.
            staff.ClickControl(1077); // a new group below the selected one
            qmt_data::IGroup* night = GroupNamed(*rig.data, u"Night");
            EXPECT_TRUE(night != nullptr && night->GetParentGroup() == GroupNamed(*rig.data, u"Ward C"));
            auto* tree = staff.Control<QTreeWidget>(1033);
            EXPECT_TRUE(tree->currentItem() != nullptr && tree->currentItem()->text(0) == "Night")
                << "the new group is selected by the id the service gave it";
            // Acts on Night, which the creation left selected; the fourth step picks Ward B as the
            // target.
            staff.ClickControl(1034); // move it
            // Looked up again by name, so that the check reads the data as it stands after the
            // move and not through the earlier pointer.
            night = GroupNamed(*rig.data, u"Night");
            EXPECT_TRUE(night != nullptr && night->GetParentGroup() == GroupNamed(*rig.data, u"Ward B"));
            // Ends the staff administration with this code without a click on OK. The same code is
            // expected from RunStaffAdministration below.
            return int(IDOK);
        },
        [](CDialog& group) {
            // Control 1041 takes the name and 1042 the short name, as the checks for "Ward C" and
            // "WC" in the first step show.
            group.Control<QLineEdit>(1041)->setText("Ward C");
            group.Control<QLineEdit>(1042)->setText("WC");
            group.ClickControl(IDOK);
            return group.GetEndCode();
        },
        [](CDialog& group) {
            group.Control<QLineEdit>(1041)->setText("Night");
            group.ClickControl(IDOK);
            return group.GetEndCode();
        },
        [&](CDialog& move) {
            // The target is chosen in the move dialog's own tree, not in the one of the staff
            // administration behind it.
            Select(move, GroupNamed(*rig.data, u"Ward B"));
            move.ClickControl(IDOK);
            return move.GetEndCode();
        },
    });
    EXPECT_EQ(qmt_staff::RunStaffAdministration(services, {}, nullptr), IDOK);
    // All four steps were used up, so each of the three clicks did open its dialog.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_TRUE(messages.ids.empty()) << "no failure was reported";
}

TEST_F(StaffServiceTest, TheAnnualLeaveStatementCreatesNextYearsEntitlements)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    OpenSchedule(rig, u"Leave");
    // Group, leave type and employee fit into one request, since none of them refers to another's
    // id. The type is entitled, carries over, and gives 30 days by default, from which the
    // expected remainder follows.
    ASSERT_EQ(rig.client->PostScheduleData(
                  uR"({"group": {"c": [{"name": "Hospital"}]},
                       "leave_type": {"c": [{"name": "Holiday", "short_name": "H", "entitled": true,
                                             "entitlement_carry_over": true, "default_entitlement_in_days": 30}]},
                       "employee": {"c": [{"firstname": "Ada", "lastname": "Abel"}]}})",
                  u"", nullptr),
              0);
    qmt_data::IEmployee* ada = rig.data->GetEmployees()->GetAt(0);
    ASSERT_NE(ada, nullptr);
    // With both settings off the run neither asks beforehand nor reports its success, so the
    // script needs only the step for the dialog itself.
    rig.settings->SetBool("AnnualLeaveStatementDlgConfirm", false);
    rig.settings->SetBool("AnnualLeaveStatementDlgShowSuccess", false);
    CModalScript script({[](CDialog& dialog) {
        // The year that is closed. The entitlement is created for the year after it, which is why
        // 2027 is asked for below.
        dialog.Control<QLineEdit>(qmt_staff::CAnnualLeaveStatementDlg::YearId)->setText("2026");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The dialog gets 1 June 2026 as its day, in the order month, day, year, which keeps the test
    // independent of the machine's date.
    qmt_staff::CAnnualLeaveStatementDlg dialog({rig.client.get(), rig.settings.get(), rig.data.get()}, nullptr,
                                               DateToDayNumber(6, 1, 2026));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Fetched again after the run, so the checks do not rest on the pointer taken before the
    // service answered.
    ada = rig.data->GetEmployees()->GetAt(0);
    double entitlement = 0, remaining = 0;
    bool inDays = false;
    // Nothing of the 30 default days was used in 2026 and the type carries over, so 30 days remain
    // at hand in 2027.
    ada->GetLeaveEntitlement(rig.data->GetLeaveTypes()->GetAt(0), 2027, &entitlement, &remaining, &inDays);
    EXPECT_EQ(ada->GetLeaveEntitlements()->GetCount(), 1u) << "the service holds next year's entitlement";
    EXPECT_DOUBLE_EQ(remaining, 30.0) << "the unused default entitlement carried over";
    EXPECT_TRUE(messages.ids.empty());
}

TEST_F(StaffServiceTest, EmployeeDialogChangesReachTheService)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    OpenSchedule(rig, u"Employees");
    ASSERT_EQ(rig.client->PostScheduleData(uR"({"group": {"c": [{"name": "Root"}]}})", u"", nullptr), 0);
    const qmt_staff::EmployeeDlgServices services{{rig.client.get(), rig.settings.get(), rig.data.get()}, {}};

    // Declared outside the block, because the id is needed after the dialog that reports it is
    // gone. It stays -1 if no id is delivered, which the check for a positive id catches.
    std::int32_t id = -1;
    {
        // The block ends this script before the one for the second dialog is set up, so the two
        // are never in force together.
        CModalScript script({[](CDialog& dialog) {
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::LastNameId)->setText("Abel");
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::PersonnelNumberId)->setText("17");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        // No employee and a true flag: the dialog creates one. The test enters only a last name
        // and a personnel number.
        qmt_staff::CEmployeeDlg dialog(services, nullptr, true, false);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        id = dialog.GetNewEmployeeID();
    }
    ASSERT_GT(id, 0) << "the new id from the service's log";
    qmt_data::IEmployee* created = rig.data->GetEmployees()->GetByID(id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetEmploymentPeriods()->GetCount(), 1u) << "the automatic open period";

    // Only these two fields are touched. The last name checked at the end shows that saving them
    // leaves the others as they were.
    CModalScript edit({[](CDialog& dialog) {
        dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::FirstNameId)->setText("Ada");
        dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::FunctionId)->setText("Nurse");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The view names the employee by his address, sent as an integer. It is turned back into an id
    // with the help of the data, so the pointer must be that of an employee the data holds at this
    // moment.
    const auto address = reinterpret_cast<std::uintptr_t>(created);
    EXPECT_EQ(qmt_staff::RunViewEmployeeDialog(qmt_staff::EmployeeIdOfViewMessage(address, rig.data.get()),
                                               services, nullptr),
              IDOK);
    // Still one employee: the second dialog changed him and did not create another.
    EXPECT_EQ(rig.data->GetEmployees()->GetCount(), 1);

    // What the service holds, read anew.
    ASSERT_EQ(rig.client->RefreshScheduleData(), 0);
    // Found by id, the one handle that stays valid across the refresh; the earlier pointer is not
    // used again.
    qmt_data::IEmployee* stored = rig.data->GetEmployees()->GetByID(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::u16string_view(stored->GetFirstname()), u"Ada");
    EXPECT_EQ(std::u16string_view(stored->GetFunction()), u"Nurse");
    EXPECT_EQ(std::u16string_view(stored->GetLastname()), u"Abel");
    EXPECT_EQ(stored->GetEmploymentPeriods()->GetCount(), 1u) << "the unchanged period was not posted again";
    EXPECT_TRUE(messages.ids.empty());
}

// The memberships dialogs reached from the employee dialog: the period of
// a membership gets another start and rate (two fields by control name),
// and after the OKs the service holds the changed membership.
TEST_F(StaffServiceTest, MembershipDialogChangesReachTheService)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    OpenSchedule(rig, u"Memberships");
    // The data takes three requests, each needing ids from the one before: first the root, then
    // the ward below it together with the employee, then the membership that joins those two.
    ASSERT_EQ(rig.client->PostScheduleData(uR"({"group": {"c": [{"name": "Hospital"}]}})", u"", nullptr), 0);
    qmt_data::IGroup* root = rig.data->GetGroups()->GetRootGroup();
    ASSERT_NE(root, nullptr);
    const std::u16string rootId = Wide(std::to_string(root->GetID()));
    ASSERT_EQ(rig.client->PostScheduleData((u"{\"group\": {\"c\": [{\"name\": \"Ward A\", \"position\": 1, "
                                            u"\"parent_group_id\": " + rootId + u"}]},"
                                            u"\"employee\": {\"c\": [{\"firstname\": \"Ada\", \"lastname\": \"Abel\"}]}}")
                                               .c_str(),
                                           u"", nullptr),
              0);
    qmt_data::IGroup* ward = GroupNamed(*rig.data, u"Ward A");
    qmt_data::IEmployee* ada = rig.data->GetEmployees()->GetAt(0);
    ASSERT_TRUE(ward != nullptr && ada != nullptr);
    // The id is kept because the next request changes the employee's data, after which he is
    // looked up anew.
    const std::int32_t adaId = ada->GetID();
    ASSERT_EQ(rig.client->PostScheduleData((u"{\"membership\": {\"c\": [{\"employee_id\": " +
                                            Wide(std::to_string(adaId)) + u", \"group_id\": " +
                                            Wide(std::to_string(ward->GetID())) +
                                            u", \"start\": \"2024-01-01\", \"end\": null, \"rate\": 50}]}}")
                                               .c_str(),
                                           u"", nullptr),
              0);
    ada = rig.data->GetEmployees()->GetByID(adaId);
    ASSERT_NE(ada, nullptr);
    ASSERT_EQ(ada->GetMemberships()->GetCount(), 1u);
    const qmt_staff::EmployeeDlgServices services{{rig.client.get(), rig.settings.get(), rig.data.get()}, {}};

    // Four dialogs, each opened by a click in the step before: employee, memberships, membership,
    // period. The clicks nest, so the OKs fall in the opposite order, the period's first and the
    // employee's last, and only then does DoModal below return.
    CModalScript script({
        [](CDialog& dialog) {
            // The edit button lies on the memberships page, a window of its own inside the dialog,
            // so the click goes there, while OK belongs to the dialog.
            CDialog* page = static_cast<qmt_staff::CEmployeeDlg&>(dialog).Page(qmt_staff::PageMemberships)->PageWindow();
            page->ClickControl(qmt_staff::CEmployeeChildMembershipsDlg::EditId);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& dialog) {
            auto& memberships = static_cast<qmt_staff::CMembershipsDlg&>(dialog);
            // The edit works on the group selected in the tree, so Ward A is made current before
            // the click.
            dialog.Control<QTreeWidget>(qmt_staff::CMembershipsDlg::TreeId)
                ->setCurrentItem(memberships.ItemOf(GroupNamed(*rig.data, u"Ward A")));
            dialog.ClickControl(qmt_staff::CMembershipsDlg::EditId);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& dialog) {
            // The unchecked cast relies on the steps meeting the dialogs in exactly this order; a
            // dialog more or less in between would hand it an object of another type.
            auto& membership = static_cast<qmt_staff::CMembershipDlg&>(dialog);
            // The employee has a single membership, so the first entry is the one posted above. It
            // is selected because the edit button needs a row.
            membership.List()->SelectItemByData(membership.Memberships()[0]);
            dialog.ClickControl(qmt_staff::CMembershipDlg::EditId);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [](CDialog& period) {
            // Moves the start from 1 January to 1 March 2024, and the next line the rate from 50
            // to 75. The end is not touched and must come back open.
            period.Control<CDateEdit>(qmt_staff::CMembershipPeriodDlg::StartId)->SetDate(DateToDayNumber(3, 1, 2024));
            period.Control<CIntEdit>(qmt_staff::CMembershipPeriodDlg::RateId)->SetValue(75);
            period.ClickControl(IDOK);
            return period.GetEndCode();
        },
    });
    {
        // The block destroys the dialog, which was given the employee's pointer, before the
        // refresh below reads the data anew.
        qmt_staff::CEmployeeDlg dialog(services, ada, false, false);
        ASSERT_TRUE(dialog.IsUsable());
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(script.Remaining(), 0u);

    // What the service holds, read anew.
    ASSERT_EQ(rig.client->RefreshScheduleData(), 0);
    qmt_data::IEmployee* stored = rig.data->GetEmployees()->GetByID(adaId);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetMemberships()->GetCount(), 1u) << "changed in place, not added";
    qmt_data::IMembership* membership = stored->GetMemberships()->GetAt(0);
    EXPECT_EQ(membership->GetStart(), DateToDayNumber(3, 1, 2024));
    // The end was posted as null and comes back as a day number of at most 1, so both 0 and 1
    // count as open.
    EXPECT_LE(membership->GetEnd(), 1u) << "still open";
    EXPECT_EQ(membership->GetRate(), 75);
    // Compares addresses, which works because the group is looked up after the refresh too and
    // both come from the same data.
    EXPECT_EQ(membership->GetGroup(), GroupNamed(*rig.data, u"Ward A"));
    EXPECT_TRUE(messages.ids.empty());
}

} // namespace
