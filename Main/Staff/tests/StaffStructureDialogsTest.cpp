// The group structure dialogs beyond the first look: what a new group and a
// copy start with, the employee selected after a deletion, the sort
// criterion after the employees were reordered, the undo list after a
// restricted user's deletion, and the tree after a rename.

#include "GroupDlg.h"
#include "GroupEditor.h"
#include "StaffAdministrationDlg.h"
#include "StaffDialogTestSupport.h"

#include <CheckControls.h>
#include <CustomDragListBox.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <MenuUser.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <SortBaseDlg.h>
#include <array>
#include <gtest/gtest.h>
#include <qmt_data_groups.h>

using namespace qmt_staff;
using namespace qmt_platform;
using staff_test::CStaffData;

namespace {

class StaffStructureDialogs : public staff_test::CStaffDialogTest
{
};

void SelectTreeGroup(CDialog& dialog, qmt_data::IGroup* group)
{
    staff_test::SelectTreeGroup(dialog, CStaffAdministrationDlg::TreeId, group);
}

} // namespace

// A new group takes the five default settings; a copy takes its source's
// values and none of the defaults. Both come below the parent after the
// largest position of all groups (2).
TEST_F(StaffStructureDialogs, ANewGroupTakesTheStoredDefaultsAndACopyItsSourcesValues)
{
    settings.SetColor("GroupDlgDefaultNameFgColor", 0x00010203);
    settings.SetColor("GroupDlgDefaultNameBkColor", 0x00040506);
    settings.SetColor("GroupDlgDefaultScheduleFgColor", 0x00070809);
    settings.SetColor("GroupDlgDefaultScheduleBkColor", 0x00101112);
    settings.SetBool("GroupDlgDefaultBoldText", true);
    const std::vector<std::u16string_view> defaults = {u"\"color_name_fg\":\"030201\"", u"\"color_name_bk\":\"060504\"",
                                                       u"\"color_schedule_fg\":\"090807\"",
                                                       u"\"color_schedule_bk\":\"121110\"", u"\"bold_text\":true"};
    const struct
    {
        const char* what;
        std::int32_t source; // 0: a new group below Ward A
        bool withDefaults;
        std::vector<std::u16string_view> posted;
    } cases[] = {
        {"a new group", 0, true, {u"\"name\":\"Late\"", u"\"parent_group_id\":2", u"\"position\":3"}},
        {"a copy of Day", 5, false, {u"\"name\":\"Late\"", u"\"parent_group_id\":2", u"\"position\":3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(1041)->setText("Late");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CGroupDlg dialog(Services(t), t.Group(2), c.source != 0 ? t.Group(c.source) : nullptr, true, false);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_EQ(t.rest.posts.size(), 1u);
        const std::u16string& posted = t.rest.posts[0].changes;
        EXPECT_NE(posted.find(u"\"group\":{\"c\":[{"), std::u16string::npos) << masterdata_test::Narrow(posted);
        for (std::u16string_view part : c.posted)
            EXPECT_NE(posted.find(part), std::u16string::npos) << masterdata_test::Narrow(std::u16string(part));
        for (std::u16string_view part : defaults)
            EXPECT_EQ(posted.find(part) != std::u16string::npos, c.withDefaults)
                << masterdata_test::Narrow(std::u16string(part)) << ": " << masterdata_test::Narrow(posted);
    }
}

// After a deletion the employee that followed the deleted one is selected,
// or the one before it when the last row went.
TEST_F(StaffStructureDialogs, DeletingAnEmployeeSelectsTheFollowingOrTheNewLastRow)
{
    settings.SetBool("StaffAdministrationDlgConfirmDeleteEmployee", false);
    const struct
    {
        int row; // in the root's list: Abel, Ada; Berg, Bo; Cole, Cy
        std::int32_t deleted; // 1 to 3
        std::int32_t selected;
    } cases[] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 2}};
    for (const auto& c : cases) {
        CStaffData t;
        t.rest.applyTo = &t.data;
        // The service deletes the employee with everything that belongs to him.
        const char16_t* answers[] = {
            uR"({"employee": {"d": [{"id": 1}]}, "employment_period": {"d": [{"id": 10}]},
                "membership": {"d": [{"id": 20}]}, "leave_entitlement": {"d": [{"id": 60}, {"id": 61}]},
                "absence": {"d": [{"id": 70}, {"id": 71}]}})",
            uR"({"employee": {"d": [{"id": 2}]}, "employment_period": {"d": [{"id": 11}]},
                "membership": {"d": [{"id": 21}]}, "leave_entitlement": {"d": [{"id": 62}]}})",
            uR"({"employee": {"d": [{"id": 3}]}, "employment_period": {"d": [{"id": 12}]},
                "membership": {"d": [{"id": 22}]}})",
        };
        t.rest.answer = answers[c.deleted - 1];
        qmt_data::IEmployee* selected = nullptr;
        CModalScript script({[&](CDialog& dialog) {
            auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            list->setCurrentItem(list->topLevelItem(c.row));
            EXPECT_EQ(staff.SelectedEmployee(), t.Employee(c.deleted));
            dialog.ClickControl(CStaffAdministrationDlg::DeleteEmployeeId);
            EXPECT_EQ(t.Employee(c.deleted), nullptr) << "the answer applied";
            EXPECT_EQ(list->GetItemCount(), 2);
            selected = staff.SelectedEmployee();
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        dialog.DoModal();
        ASSERT_EQ(t.rest.posts.size(), 1u) << c.row;
        EXPECT_EQ(selected, t.Employee(c.selected)) << c.row;
    }
}

// After a deletion the tree stays on the group it showed, also when the
// service's answer changed the groups as well and the tree is built anew.
TEST_F(StaffStructureDialogs, DeletingAnEmployeeKeepsTheGroupShown)
{
    settings.SetBool("StaffAdministrationDlgConfirmDeleteEmployee", false);
    CStaffData t;
    t.rest.applyTo = &t.data;
    t.rest.answer = uR"({"employee": {"d": [{"id": 2}]}, "employment_period": {"d": [{"id": 11}]},
        "membership": {"d": [{"id": 21}]}, "leave_entitlement": {"d": [{"id": 62}]},
        "group": {"cu": [{"id": 3, "name": "Ward C", "position": 2, "parent_group_id": 1}]}})";
    qmt_data::IGroup* shown = nullptr;
    QString renamed;
    CModalScript script({[&](CDialog& dialog) {
        auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
        SelectTreeGroup(dialog, t.Group(2)); // Ward A: Ada, and Bo in its group Day
        auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
        list->SelectItemByData(t.Employee(2));
        dialog.ClickControl(CStaffAdministrationDlg::DeleteEmployeeId);
        shown = staff.SelectedGroup();
        auto* tree = dialog.Control<QTreeWidget>(CStaffAdministrationDlg::TreeId);
        if (QTreeWidgetItem* item = FindTreeItemByData(tree, t.Group(3)))
            renamed = item->text(0);
        return int(IDOK);
    }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    ASSERT_EQ(t.rest.posts.size(), 1u);
    EXPECT_EQ(renamed, "Ward C") << "the tree was built anew";
    EXPECT_EQ(shown, t.Group(2));
}

// A restricted user's deletion of an employee cannot be undone: the undo
// list is emptied after the service accepted it, and only then.
TEST_F(StaffStructureDialogs, ARestrictedUsersEmployeeDeletionEmptiesTheUndoList)
{
    settings.SetBool("StaffAdministrationDlgConfirmDeleteEmployee", false);
    const struct
    {
        std::int32_t collaborator;
        bool admin;
        int result;
        bool cleared;
    } cases[] = {{7, false, 0, true}, {7, false, 5, false}, {1, true, 0, false}};
    for (const auto& c : cases) {
        CStaffData t(c.collaborator, c.admin);
        qmt_data::ITransactionLog* log = t.data.Apply(
            uR"({"user_specification": {"cu": [{"id": 90, "collaborator_id": 7, "delete_employees": true}]}})", false,
            nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        t.rest.result = c.result;
        bool cleared = false;
        StaffAdministrationHooks hooks;
        hooks.clearUndoList = [&] { cleared = true; };
        CModalScript script({[&](CDialog& dialog) {
            SelectTreeGroup(dialog, t.Group(2));
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            list->setCurrentItem(list->topLevelItem(0));
            EXPECT_TRUE(dialog.GetDlgItem(CStaffAdministrationDlg::DeleteEmployeeId)->isEnabled());
            dialog.ClickControl(CStaffAdministrationDlg::DeleteEmployeeId);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), hooks);
        dialog.DoModal();
        EXPECT_EQ(t.rest.posts.size(), 1u) << c.collaborator << ' ' << c.result;
        EXPECT_EQ(cleared, c.cleared) << c.collaborator << ' ' << c.result;
    }
}

// After the employees were reordered the list follows their positions: the
// criterion becomes 3 unless the setting says to keep it.
TEST_F(StaffStructureDialogs, SortingEmployeesSwitchesTheListToTheirPositions)
{
    const struct
    {
        bool autoSet;
        int criterion;
    } cases[] = {{true, 3}, {false, 0}};
    for (const auto& c : cases) {
        CStaffData t;
        CFakeSettings local;
        local.SetInt("SortEmployeesCriteria", 0);
        local.SetBool("StaffAdministrationDlgAutoSetSortOrderPositionAfterSorting", c.autoSet);
        CModalScript script({[&](CDialog& dialog) {
                                 dialog.ClickControl(CStaffAdministrationDlg::SortEmployeesId);
                                 return int(IDOK);
                             },
                             [&](CDialog& sort) {
                                 sort.ClickControl(IDOK);
                                 return sort.GetEndCode();
                             }});
        CStaffAdministrationDlg dialog({&t.rest, &local, &t.data}, {});
        dialog.DoModal();
        EXPECT_EQ(local.GetSetting("SortEmployeesCriteria", true)->GetInt(-1), c.criterion) << c.autoSet;
        EXPECT_EQ(local.notifications > 0, c.autoSet) << c.autoSet;
    }
}

// The employee buttons follow the user's rights from the moment the dialog
// opens with the first employee selected: a read-only user may only look.
TEST_F(StaffStructureDialogs, TheEmployeeButtonsFollowTheUserFromTheStart)
{
    const struct
    {
        const char* what;
        std::int32_t collaborator;
        bool admin;
        std::array<bool, 4> enabled; // new, edit, delete, sort
    } cases[] = {
        {"an administrator", 1, true, {true, true, true, true}},
        {"a read-only user", 8, false, {false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t(c.collaborator, c.admin);
        std::array<bool, 4> enabled{};
        CModalScript script({[&](CDialog& dialog) {
            const int ids[] = {CStaffAdministrationDlg::NewEmployeeId, CStaffAdministrationDlg::EditEmployeeId,
                               CStaffAdministrationDlg::DeleteEmployeeId, CStaffAdministrationDlg::SortEmployeesId};
            for (std::size_t i = 0; i < enabled.size(); ++i)
                enabled[i] = dialog.GetDlgItem(ids[i])->isEnabled();
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        dialog.DoModal();
        EXPECT_EQ(enabled, c.enabled);
    }
}

// Each way to a new, copied or edited employee asks for the employee dialog
// of its kind.
TEST_F(StaffStructureDialogs, TheEmployeeButtonsAskForTheirDialog)
{
    struct Asked
    {
        qmt_data::IEmployee* employee;
        bool createNew;
        bool readOnly;
        bool operator==(const Asked&) const = default;
    };
    enum How { Button, MenuCommand };
    const struct
    {
        const char* what;
        int id;
        How how;
        bool copy; // the selected employee goes to the dialog
        bool createNew;
    } cases[] = {
        {"the new button", CStaffAdministrationDlg::NewEmployeeId, Button, false, true},
        {"New in the button's menu", CStaffAdministrationDlg::NewEmployeeCommandId, MenuCommand, false, true},
        {"a copy from the menu", CStaffAdministrationDlg::CopyEmployeeCommandId, MenuCommand, true, true},
        {"the edit button", CStaffAdministrationDlg::EditEmployeeId, Button, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        std::vector<Asked> asked;
        StaffAdministrationHooks hooks;
        hooks.openEmployee = [&](qmt_data::IEmployee* employee, bool createNew, bool readOnly, std::int32_t&) {
            asked.push_back({employee, createNew, readOnly});
            return int(IDCANCEL);
        };
        qmt_data::IEmployee* first = nullptr;
        CModalScript script({[&](CDialog& dialog) {
            SelectTreeGroup(dialog, t.Group(2));
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            list->setCurrentItem(list->topLevelItem(0));
            first = static_cast<CStaffAdministrationDlg&>(dialog).SelectedEmployee();
            if (c.how == Button)
                dialog.ClickControl(c.id);
            else
                dialog.RouteCommand(c.id, BN_CLICKED);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), hooks);
        dialog.DoModal();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE((asked[0] == Asked{c.copy ? first : nullptr, c.createNew, false}));
    }
}

// The sort button of the groups opens the sort dialog of the selected
// group and its siblings; the order chosen there is posted.
TEST_F(StaffStructureDialogs, SortingGroupsPostsTheSiblingsNewOrder)
{
    CStaffData t;
    std::vector<QString> listed;
    CModalScript script({[&](CDialog& dialog) {
                             SelectTreeGroup(dialog, t.Group(3));
                             EXPECT_TRUE(dialog.GetDlgItem(CStaffAdministrationDlg::SortGroupsId)->isEnabled());
                             dialog.ClickControl(CStaffAdministrationDlg::SortGroupsId);
                             return int(IDOK);
                         },
                         [&](CDialog& sort) {
                             auto* list = sort.Control<CCustomDragListBox>(qmt_masterdata::CSortBaseDlg::ListId);
                             for (int row = 0; list != nullptr && row < list->GetCount(); ++row)
                                 listed.push_back(list->GetText(row));
                             if (list != nullptr)
                                 list->SetCurSel(1);
                             sort.ClickControl(qmt_masterdata::CSortBaseDlg::MoveUpId);
                             sort.ClickControl(IDOK);
                             return sort.GetEndCode();
                         }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    EXPECT_EQ(listed, (std::vector<QString>{"Ward A", "Ward B"}));
    ASSERT_EQ(t.rest.posts.size(), 1u);
    EXPECT_EQ(t.rest.posts[0].changes, u"{\"group\":{\"u\":[{\"id\":3,\"position\":1},{\"id\":2,\"position\":2}]}}")
        << masterdata_test::Narrow(t.rest.posts[0].changes);
}

// The sort button shows the real menu of the four criteria, the current one
// ticked: a chosen criterion is stored and told, a dismissed menu or the
// current criterion changes nothing.
TEST_F(StaffStructureDialogs, TheSortMenuRunsToItsEnd)
{
    QStringList criteria;
    for (int id = 2045; id <= 2048; ++id)
        criteria << LoadResString(id).remove(QLatin1Char('&'));
    const struct
    {
        const char* what;
        QStringList answer; // empty: dismissed
        int criterion;
        bool told;
    } cases[] = {
        {"by position", {criteria[3]}, 3, true},
        {"by number", {criteria[1]}, 1, true},
        {"the current one", {criteria[0]}, 0, false},
        {"dismissed", {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        CFakeSettings local;
        local.SetInt("SortEmployeesCriteria", 0);
        qmt_platform::CMenuUser user({c.answer});
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(CStaffAdministrationDlg::SortCriteriaId);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog({&t.rest, &local, &t.data}, {});
        dialog.DoModal();
        ASSERT_EQ(user.Menus().size(), 1u);
        EXPECT_EQ(user.Menus()[0], criteria);
        EXPECT_EQ(local.GetSetting("SortEmployeesCriteria", true)->GetInt(-1), c.criterion);
        EXPECT_EQ(local.notifications > 0, c.told);
    }
}

// A rename reaches the tree: the tree is built anew when the group
// structure the service answered differs from the one it shows.
TEST_F(StaffStructureDialogs, ARenamedGroupIsShownByItsNewName)
{
    CStaffData t;
    t.rest.applyTo = &t.data;
    t.rest.answer = uR"({"group": {"cu": [{"id": 5, "name": "Early", "position": 2, "parent_group_id": 2}]}})";
    QString shown;
    CModalScript script({[&](CDialog& dialog) {
                             SelectTreeGroup(dialog, t.Group(5));
                             dialog.ClickControl(CStaffAdministrationDlg::EditGroupId);
                             auto* tree = dialog.Control<QTreeWidget>(CStaffAdministrationDlg::TreeId);
                             if (QTreeWidgetItem* item = FindTreeItemByData(tree, t.Group(5)))
                                 shown = item->text(0);
                             return int(IDOK);
                         },
                         [&](CDialog& group) {
                             group.Control<QLineEdit>(1041)->setText("Early");
                             group.ClickControl(IDOK);
                             return group.GetEndCode();
                         }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    ASSERT_EQ(t.rest.posts.size(), 1u);
    EXPECT_EQ(shown, "Early");
}

// Two teams and two employees whose long names differ only at their end:
// the tree and the list show each cut in its middle, within its room, and
// every one reads differently.
TEST_F(StaffStructureDialogs, LongNamesThatDifferAtTheirEndAreToldApart)
{
    CStaffData t;
    qmt_data::ITransactionLog* log = t.data.Apply(
        uR"({"group": {"cu": [
               {"id": 4, "name": "Intensive care unit, north wing, night team 1", "position": 1, "parent_group_id": 2},
               {"id": 5, "name": "Intensive care unit, north wing, night team 2", "position": 2, "parent_group_id": 2}]},
             "employee": {"cu": [
               {"id": 1, "firstname": "Maximiliane Theresa 1", "lastname": "Wolkenstein-Rodenegg", "position": 1},
               {"id": 2, "firstname": "Maximiliane Theresa 2", "lastname": "Wolkenstein-Rodenegg", "position": 2}]}})",
        false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    struct Shown
    {
        QString first, second;
        int room = 0;
        int advance = 0;
    };
    Shown tree, list;
    CModalScript script({[&](CDialog& dialog) {
        SelectTreeGroup(dialog, t.Group(1)); // every employee listed
        QApplication::processEvents();
        auto* groups = dialog.Control<QTreeWidget>(CStaffAdministrationDlg::TreeId);
        auto* employees = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
        if (const QString folder = qEnvironmentVariable("VM_STAFF_SNAPSHOTS"); !folder.isEmpty())
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("staff-administration-opened.png")));
        // As narrow as a planner may make the tree and the name column.
        groups->setFixedWidth(150);
        employees->setColumnWidth(1, 140);
        QApplication::processEvents();
        const auto shownOf = [](QAbstractItemView& view, const QModelIndex& first, const QModelIndex& second) {
            Shown shown{qmt_controls::ShownItemText(view, first), qmt_controls::ShownItemText(view, second)};
            const QRect cell = view.visualRect(second);
            shown.room = std::min(cell.right(), view.viewport()->rect().right()) - cell.left() + 1;
            shown.advance = view.fontMetrics().horizontalAdvance(shown.second);
            return shown;
        };
        tree = shownOf(*groups, groups->indexFromItem(FindTreeItemByData(groups, t.Group(4))),
                       groups->indexFromItem(FindTreeItemByData(groups, t.Group(5))));
        int first = -1, second = -1;
        for (int row = 0; row < employees->GetItemCount(); ++row) {
            if (employees->GetItemData(row) == t.Employee(1))
                first = row;
            if (employees->GetItemData(row) == t.Employee(2))
                second = row;
        }
        if (first >= 0 && second >= 0)
            list = shownOf(*employees, employees->model()->index(first, 1), employees->model()->index(second, 1));
        if (const QString folder = qEnvironmentVariable("VM_STAFF_SNAPSHOTS"); !folder.isEmpty())
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("staff-administration-long-names.png")));
        return int(IDOK);
    }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    for (const auto& [what, shown] : {std::pair{"the tree of groups", tree}, std::pair{"the list of employees", list}}) {
        ASSERT_FALSE(shown.second.isEmpty()) << what;
        EXPECT_NE(shown.first, shown.second) << what << ": " << shown.first.toStdString();
        EXPECT_TRUE(shown.second.contains(QChar(0x2026))) << what << ": cut in its middle";
        EXPECT_TRUE(shown.second.endsWith(QLatin1Char('2'))) << what << ": " << shown.second.toStdString();
        EXPECT_LE(shown.advance, shown.room) << what;
    }
}

namespace {

// A client that applies an answer to the data and hands out its transaction
// log, also with a failed result (a log beside a failure must not be read);
// it keeps the logs, as the undo list would, and releases them at the end.
class CAnsweringRest : public masterdata_test::CRecordingRest
{
public:
    ~CAnsweringRest() override
    {
        for (qmt_data::ITransactionLog* log : m_logs)
            log->Release();
    }
    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog** log) override
    {
        posts.push_back({masterdata_test::Compact(changes), description == nullptr ? u"" : description});
        qmt_data::ITransactionLog* applied =
            data != nullptr ? data->Apply(created.c_str(), false, nullptr, nullptr) : nullptr;
        if (applied != nullptr)
            m_logs.push_back(applied);
        if (log != nullptr)
            *log = applied;
        return result;
    }
    qmt_data::IData* data = nullptr;
    std::u16string created;

private:
    std::vector<qmt_data::ITransactionLog*> m_logs;
};

} // namespace

// The id of a new group comes from the transaction log of the answer, and
// only when the service accepted the group.
TEST_F(StaffStructureDialogs, ANewGroupsIdComesFromAnAcceptedAnswerOnly)
{
    const struct
    {
        int result;
        std::int32_t newId;
    } cases[] = {{0, 12}, {qmt_results::kDuplicate, -1}};
    for (const auto& c : cases) {
        CStaffData t;
        CAnsweringRest rest;
        rest.data = &t.data;
        rest.result = c.result;
        // The service marks what the request itself created.
        rest.created =
            uR"({"group": {"cu": [{"id": 12, "name": "Late", "position": 8, "parent_group_id": 2,
                                   "user_request": 1}]}})";
        messages.answer = IDNO; // not back to the dialog after a refusal
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(1041)->setText("Late");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CGroupDlg dialog({&rest, &settings, &t.data}, t.Group(2), nullptr, true, false);
        dialog.DoModal();
        EXPECT_EQ(rest.posts.size(), 1u);
        EXPECT_EQ(dialog.GetNewGroupID(), c.newId) << c.result;

        // The save alone gives the same answer to whoever else calls it.
        CStaffData direct;
        CAnsweringRest directRest;
        directRest.data = &direct.data;
        directRest.result = c.result;
        directRest.created = rest.created;
        const CGroupEditor editor(&direct.data, direct.Group(2), nullptr, true);
        GroupFields fields;
        fields.name = u"Late";
        std::int32_t id = 0;
        EXPECT_EQ(editor.Save(&directRest, fields, u"Create", u"Change", nullptr, id), c.result);
        EXPECT_EQ(id, c.newId) << c.result;
    }
}
