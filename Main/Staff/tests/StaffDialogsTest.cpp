// The staff dialogs on their real templates from the program's resource
// library, driven by control id: the move dialog, the group dialog, the
// staff administration and the two group-wide leave runs. Screenshots go to
// build/screenshots/.

#include "GroupDlg.h"
#include "LeaveRunDlgs.h"
#include "MoveGroupDlg.h"
#include "OrganisationTestSupport.h"
#include "StaffAdministrationDlg.h"
#include "StaffTestData.h"

#include <CustomListCtrl.h>
#include <CheckControls.h>
#include <QLineEdit>
#include <QTreeWidget>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_groups.h>

using namespace qmt_staff;
using namespace qmt_platform;
using organisation_test::CAnsweredBoxes;
using organisation_test::Enabled;
using organisation_test::SaveScreenshot;
using staff_test::CStaffData;

namespace {

class StaffDialogs : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(organisation_test::UseProgramResources()); }
    qmt_masterdata::MasterDataServices Services(CStaffData& t) { return {&t.rest, &settings, &t.data}; }

    CFakeSettings settings;
    CAnsweredBoxes messages;
};

// Makes the tree item of the group the current one.
void SelectGroup(CDialog& dialog, int treeId, qmt_data::IGroup* group)
{
    auto* tree = dialog.Control<QTreeWidget>(treeId);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = FindTreeItemByData(tree, group);
    ASSERT_NE(item, nullptr);
    tree->setCurrentItem(item);
}

} // namespace

TEST_F(StaffDialogs, TheMoveDialogRefusesTheGroupsOwnSubtreeAndPostsAMoveElsewhere)
{
    const struct
    {
        int target;
        std::vector<int> messages;
        int endCode;
        std::size_t posts;
    } cases[] = {
        {4, {CMoveGroupDlg::OwnSubtreeStringId}, 0, 0}, // itself: the dialog stays open
        {6, {CMoveGroupDlg::OwnSubtreeStringId}, 0, 0}, // its child
        {3, {CMoveGroupDlg::NameTakenStringId}, 0, 0},  // Ward B has a Night
        {2, {}, IDOK, 0},                               // its parent already: nothing to post
        {5, {}, IDOK, 1},
        {1, {}, IDOK, 1},
    };
    for (const auto& c : cases) {
        CStaffData t;
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.Control<QLineEdit>(CMoveGroupDlg::GroupTextId)->text(), "Night (Ward A)");
            SelectGroup(dialog, CMoveGroupDlg::TreeId, t.Group(c.target));
            if (c.target == 6)
                SaveScreenshot(dialog, "move-group");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CMoveGroupDlg dialog(Services(t), t.Group(4), u"Night (Ward A)");
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.target;
        EXPECT_EQ(messages.Ids(), c.messages) << c.target;
        EXPECT_EQ(t.rest.posts.size(), c.posts) << c.target;
    }
}

TEST_F(StaffDialogs, TheGroupDialogChecksSiblingsAndPostsTwoChangedFields)
{
    CStaffData t;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(1041)->text(), "Night");
        dialog.Control<QLineEdit>(1041)->setText("Day");
        dialog.ClickControl(IDOK);
        EXPECT_EQ(messages.Ids(), std::vector<int>{7921}) << "Day is a sibling's name";
        dialog.Control<QLineEdit>(1041)->setText("Late");
        dialog.Control<QLineEdit>(1042)->setText("L");
        SaveScreenshot(dialog, "group");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CGroupDlg dialog(Services(t), t.Group(2), t.Group(4), false, false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_NE(posted.find(u"\"name\":\"Late\""), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"short_name\":\"L\""), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"u\""), std::u16string::npos);

    CModalScript readOnly({[&](CDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "nothing can be saved read-only";
        return int(IDCANCEL);
    }});
    CGroupDlg shown(Services(t), t.Group(2), t.Group(4), false, true);
    EXPECT_EQ(shown.DoModal(), IDCANCEL);
}

TEST_F(StaffDialogs, TheStaffAdministrationFollowsTheUsersRights)
{
    {
        CStaffData t; // the administrator
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::DeleteGroupId)) << "the root is selected first";
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::MoveGroupId));
            EXPECT_EQ(list->GetItemCount(), 3) << "the root lists everybody";
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
            EXPECT_EQ(list->GetItemCount(), 2) << "Ward A and the groups below it";
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::DeleteGroupId));
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::MoveGroupId));
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::EditEmployeeId));
            SaveScreenshot(dialog, "staff-administration");
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    {
        CStaffData t(7, false); // restricted: Ward B and Cy only readable
        std::vector<bool> readOnlyOpenings;
        StaffAdministrationHooks hooks;
        hooks.openEmployee = [&](qmt_data::IEmployee*, bool, bool readOnly, std::int32_t&) {
            readOnlyOpenings.push_back(readOnly);
            return int(IDCANCEL);
        };
        CModalScript script({[&](CDialog& dialog) {
            auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::NewGroupId)) << "restricted users make no groups";
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(3));
            EXPECT_EQ(dialog.GetDlgItem(CStaffAdministrationDlg::EditGroupId)->property("text").toString(),
                      LoadResString(7831));
            EXPECT_EQ(dialog.GetDlgItem(CStaffAdministrationDlg::EditEmployeeId)->property("text").toString(),
                      LoadResString(7833)) << "Cy is only readable";
            dialog.ClickControl(CStaffAdministrationDlg::EditEmployeeId);
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
            staff.OpenEmployeeDialog(staff.SelectedEmployee(), false);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), hooks);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(readOnlyOpenings, (std::vector<bool>{true, false})) << "read-only exactly where the button says Show";
    }
}

TEST_F(StaffDialogs, DeletingAGroupHandsItsChildrenToItsParentAndSelectsTheParent)
{
    CStaffData t;
    t.rest.applyTo = &t.data;
    t.rest.answer = uR"({"group": {"d": [2], "cu": [{"id": 4, "parent_group_id": 1}, {"id": 5, "parent_group_id": 1}]}})";
    CModalScript script({[&](CDialog& dialog) {
        auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
        SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
        dialog.ClickControl(CStaffAdministrationDlg::DeleteGroupId);
        EXPECT_EQ(messages.Ids(), std::vector<int>{7810});
        EXPECT_EQ(staff.SelectedGroup(), t.Group(1)) << "the former parent";
        return int(IDOK);
    }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    ASSERT_EQ(t.rest.posts.size(), 1u);
    EXPECT_NE(t.rest.posts[0].changes.find(u"\"d\":[2]"), std::u16string::npos);
}

TEST_F(StaffDialogs, TheLeaveRunsReportSuccessOnlyWhenTheServiceAccepted)
{
    const DayNumber today = DateToDayNumber(3, 15, 2027);
    const struct
    {
        int result;
        std::vector<int> messages;
        int endCode;
    } cases[] = {
        {qmt_results::kSuccess, {8700, 8705}, IDOK},
        {qmt_results::kDuplicate, {8700, 8706}, 0}, // refused: said so, the dialog stays open
        {qmt_results::kNotSent, {8700}, 0},         // the client reported it
        {qmt_results::kLoginLost, {8700}, 1001},
    };
    for (const auto& c : cases) {
        CStaffData t;
        t.rest.result = c.result;
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.Control<QLineEdit>(CLeaveRunDlg::GroupTextId)->text(), "Hospital");
            EXPECT_EQ(dialog.Control<QLineEdit>(CAnnualLeaveStatementDlg::YearId)->text(), "2026");
            if (c.result == 0)
                SaveScreenshot(dialog, "annual-leave-statement");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CAnnualLeaveStatementDlg dialog(Services(t), nullptr, today);
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.result;
        EXPECT_EQ(messages.Ids(), c.messages) << c.result;
        EXPECT_EQ(t.rest.posts.size(), 1u);
    }
}

TEST_F(StaffDialogs, ALeaveRunStopsBeforeItBuildsAnything)
{
    {
        CStaffData t(7, false); // Cy is only readable for this user
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(IDOK);
            return int(IDCANCEL);
        }});
        CRemainingLeaveEntitlementExpirationDlg dialog(Services(t), nullptr, DateToDayNumber(3, 31, 2027));
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), std::vector<int>{8740});
        EXPECT_TRUE(t.rest.posts.empty());
    }
    {
        CStaffData t;
        messages.boxes.clear();
        messages.answer = IDNO;
        CModalScript script({[&](CDialog& dialog) {
            SaveScreenshot(dialog, "remaining-leave-expiry");
            dialog.ClickControl(IDOK);
            return int(IDCANCEL);
        }});
        CRemainingLeaveEntitlementExpirationDlg dialog(Services(t), t.Group(2), DateToDayNumber(3, 31, 2027));
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), std::vector<int>{8730});
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_TRUE(messages.boxes[0].text.contains("2026")) << "the year whose remaining leave lapses";
        EXPECT_TRUE(t.rest.posts.empty());
        EXPECT_FALSE(settings.Exists(CRemainingLeaveEntitlementExpirationDlg::DateKey, true))
            << "answering no keeps the stored date";
    }
}
