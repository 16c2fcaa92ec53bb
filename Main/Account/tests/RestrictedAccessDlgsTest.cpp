// The restricted-access dialogs driven as a user would, from the user
// permit's access button: Cancel discards every page, OK without a
// change posts only the user's permit, and edits on the option and
// access pages (add, edit, remove, a group on the path) reach the posted
// document.

#include "AccessFixture.h"

#include <CheckControls.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <Data.h>
#include <Dialog.h>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QtText.h>
#include <QTreeWidget>
#include <RestTestSupport.h>
#include <RestrictedAccessDlgs.h>
#include <Settings.h>
#include <UserFormats.h>
#include <UserRightsDlg.h>
#include <gtest/gtest.h>
#include <set>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_users.h>

using namespace qmt_account;
using namespace qmt_platform;

namespace {

// Builds the path of a screenshot in the tests folder beside the resource library's own folder: a
// library in build/lib gives build/lib/../tests/name. The tests ignore the result of save, so a
// picture that can't be written fails nothing.
QString Shot(const char* name)
{
    return QFileInfo(QStringLiteral(RESOURCE_LIBRARY)).absolutePath() + "/../tests/" + name;
}

// Searches all levels for the exact text and gives the first match, or null when there is none.
// The tests use the null to check that a group is absent.
QTreeWidgetItem* TreeItem(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Gives each test a freshly loaded schedule, empty settings and a separate copy of collaborator
// 5's permit to edit.
class RestrictedAccessDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is made, so this comes ahead of
        // everything else.
        qmt_rest::test::EnsureApplication();
        qmt_controls::RegisterControlClasses();
        ASSERT_TRUE(m_data.Load(kAccessSchedule, true, nullptr, nullptr));
        qmt_toolkit::SetDisplaySources({&m_settings, {}});
        // The dialogs edit this copy. The permit stored in the schedule keeps its values, so
        // changes can be told from what was loaded.
        m_edited = m_data.GetUserPermits()->CreateItem();
        m_edited->CopyFrom(m_data.GetUserPermits()->FindByCollaboratorID(5));
    }
    void TearDown() override
    {
        // The copy was created outside the permit table, so the fixture has to release it itself.
        m_edited->ReleaseIfDetached();
        // The display sources hold a pointer to m_settings, which dies with the fixture; they are
        // reset so that no later test reaches a destroyed object.
        qmt_toolkit::SetDisplaySources({});
    }

    qmt_data::CData m_data;
    CSettings m_settings;
    qmt_data::IUserPermit* m_edited = nullptr;
};

TEST_F(RestrictedAccessDialogs, CancelDiscardsAndOkWithoutAChangePostsOnlyThePermit)
{
    CUserSpecificationDlg permit(nullptr, &m_data, m_edited);
    permit.m_settings = &m_settings;
    // The access button is enabled for restricted rights only, so the pages could not be opened
    // without this.
    permit.m_rights = RightsRestricted;
    permit.m_email = u"ann@x.test";
    permit.m_name = u"Ann";
    // Taken before any dialog opens, as the text to compare with after the cancelled and the
    // confirmed visit.
    const std::u16string unchanged = permit.ChangesJSON();
    EXPECT_EQ(unchanged.find(u"employee_access"), std::u16string::npos) << "the copies alone post no entry";

    // The script has one step for each modal dialog, in the order they open. The steps nest: the
    // click on 1060 in the first step opens the rights dialog, and the next step runs before that
    // click returns. Adding or moving a click that opens a dialog means changing the list of steps
    // to match.
    CModalScript script({
        [&](CDialog& dialog) {
            EXPECT_EQ(dialog.Control<QLabel>(1042)->text(), "ann@x.test") << "whose rights these are";
            EXPECT_EQ(dialog.Control<QLabel>(1028)->text(), "Ann");
            EXPECT_TRUE(dialog.GetDlgItem(1060)->isEnabled());
            dialog.Control<QRadioButton>(1055)->setChecked(true);
            // setChecked changes the button's state but does not count as a click in Qt, so the
            // command is sent separately to let the dialog react.
            dialog.ClickControl(1055);
            EXPECT_FALSE(dialog.GetDlgItem(1060)->isEnabled()) << "only restricted rights open the pages";
            // Goes round the disabled button to check that the dialog itself refuses too. If it
            // opened the pages, it would use up the second step and the following clicks would
            // meet the wrong ones.
            permit.RouteCommand(1060, BN_CLICKED); // asked for anyway: nothing opens
            dialog.Control<QRadioButton>(1056)->setChecked(true);
            dialog.ClickControl(1056);
            // Runs the second step; the click on 1060 after it runs the third.
            dialog.ClickControl(1060); // changed on every page, then cancelled
            EXPECT_EQ(permit.ChangesJSON(), unchanged);
            dialog.ClickControl(1060); // confirmed without a visit
            EXPECT_EQ(permit.ChangesJSON(), unchanged);
            dialog.ClickControl(IDCANCEL);
            return dialog.GetEndCode();
        },
        [&](CDialog& base) {
            // The script passes each dialog as its base class. The cast holds because the access
            // button opens this class.
            auto& dialog = static_cast<CUserSpecificationRestrictedRightsDlg&>(base);
            EXPECT_EQ(dialog.CurrentPage(), 0);
            dialog.General().Control<QRadioButton>(1064)->setChecked(true);
            auto* categories = dialog.Write().Control<CCheckListBoxCtrl>(1071);
            EXPECT_EQ(categories->List().count(), 20);
            // All 20 categories are ticked, which differs from the stored choice, so a change that
            // survived Cancel would show in the posted text.
            categories->CheckAll();
            dialog.ShowPage(CUserSpecificationRestrictedRightsDlg::PageEmployees);
            EXPECT_EQ(dialog.CurrentPage(), CUserSpecificationRestrictedRightsDlg::PageEmployees);
            // Removes the selected entry, taking the list from two rows to one.
            dialog.Employees().ClickControl(1021);
            EXPECT_EQ(dialog.Employees().Rows().size(), 1u);
            dialog.ClickControl(IDCANCEL);
            return dialog.GetEndCode();
        },
        [&](CDialog& base) {
            auto& dialog = static_cast<CUserSpecificationRestrictedRightsDlg&>(base);
            // The dialog is built anew from the permit's data. Two rows show that the removal
            // touched a working copy that went away with Cancel.
            EXPECT_EQ(dialog.Employees().Rows().size(), 2u) << "the cancelled removal is gone";
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
    });
    EXPECT_EQ(permit.DoModal(), IDCANCEL);
    // The first visit ticked 1064, which would have made this 2, as the next test shows.
    EXPECT_EQ(m_edited->GetStatisticsRestriction(), 1);
}

TEST_F(RestrictedAccessDialogs, PagesEditOptionsAndEntriesThatThePostCarries)
{
    CUserSpecificationDlg permit(nullptr, &m_data, m_edited);
    permit.m_settings = &m_settings;
    permit.m_rights = RightsRestricted;
    // Five steps: the permit, the rights dialog, then the three small dialogs opened from it,
    // which change Lee's level, add Nye and give North an entry. Their order must follow the
    // clicks in the second step.
    CModalScript script({
        [&](CDialog& dialog) {
            dialog.ClickControl(1060);
            // Cancelling the permit does not undo the rights dialog's OK: that has already written
            // to m_edited, which the checks after DoModal read.
            dialog.ClickControl(IDCANCEL);
            return dialog.GetEndCode();
        },
        [&](CDialog& base) {
            auto& dialog = static_cast<CUserSpecificationRestrictedRightsDlg&>(base);
            // Options: the stored categories 2 and 20 are ticked; 2 goes, 5 comes.
            auto* categories = dialog.Write().Control<CCheckListBoxCtrl>(1071);
            // Item i stands for category i + 1, so categories 2 and 20 are items 1 and 19.
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(categories->List().item(i)->checkState() == Qt::Checked, i == 1 || i == 19) << i;
            EXPECT_EQ(categories->List().item(4)->text(), "Category 5");
            categories->List().item(1)->setCheckState(Qt::Unchecked);
            categories->List().item(4)->setCheckState(Qt::Checked);
            dialog.Write().Control<QCheckBox>(1067)->setChecked(true);
            dialog.General().Control<QRadioButton>(1064)->setChecked(true);
            // Control ids are unique within a page only: 1067 is a check box on the write page and
            // a radio button here. Each lookup must therefore go through its own page.
            dialog.General().Control<QRadioButton>(1067)->setChecked(true); // no master data
            // The read-only page: absences shown as the third choice, notes shown.
            dialog.ReadOnly().Control<QRadioButton>(1065)->setChecked(true);
            dialog.ReadOnly().Control<QCheckBox>(1066)->setChecked(true);

            dialog.ShowPage(CUserSpecificationRestrictedRightsDlg::PageWrite);
            dialog.grab().save(Shot("restricted-access-write.png"));

            // Employees: Abe, Lee by name; Lee becomes read-and-write, Abe
            // goes, Nye comes read-only from West.
            auto& employees = dialog.Employees();
            dialog.ShowPage(CUserSpecificationRestrictedRightsDlg::PageEmployees);
            // The ASSERT macros return without a value and can't be used in a lambda that returns
            // int. The failure is recorded by hand and the step left, before Rows is indexed
            // beyond its end.
            if (employees.Rows().size() != 2u) {
                ADD_FAILURE() << employees.Rows().size() << " rows";
                return int(IDCANCEL);
            }
            EXPECT_EQ(employees.Rows()[0].name, u"Abe");
            EXPECT_EQ(employees.SelectedEmployee(), employees.Rows()[0].employee) << "the first row";
            employees.SelectEmployee(m_data.GetEmployees()->GetByID(7));
            // Opens the level dialog for Lee, which the third step answers.
            employees.ClickControl(1022);
            // Selects Abe, the first row, so that the removal has to pass the selection on to Lee,
            // the one row left.
            employees.SelectEmployee(m_data.GetEmployees()->GetByID(8));
            employees.ClickControl(1021);
            EXPECT_EQ(employees.SelectedEmployee(), m_data.GetEmployees()->GetByID(7)) << "the new last row";
            // Opens the add dialog, answered by the fourth step. One row removed and one added
            // make two again.
            employees.ClickControl(1032);
            if (employees.Rows().size() != 2u) {
                ADD_FAILURE() << employees.Rows().size() << " rows after the add";
                return int(IDCANCEL);
            }
            // Rows stay sorted by name, so Nye follows Lee.
            EXPECT_EQ(employees.Rows()[1].name, u"Nye");
            EXPECT_EQ(employees.Rows()[1].level, AccessReadOnly);
            employees.grab().save(Shot("restricted-access-employees.png"));

            // Groups: Ward with its path; North on the path gets an entry.
            dialog.ShowPage(CUserSpecificationRestrictedRightsDlg::PageGroups);
            auto& groups = dialog.Groups();
            auto* tree = groups.Control<QTreeWidget>(1033);
            EXPECT_EQ(tree->topLevelItemCount(), 1);
            EXPECT_NE(TreeItem(tree, "Ward"), nullptr);
            EXPECT_EQ(TreeItem(tree, "West"), nullptr) << "only entries and their ancestors";
            // North is in the tree just because Ward lies below it. It has no entry of its own
            // yet, so it can be edited but not removed.
            tree->setCurrentItem(TreeItem(tree, "North"));
            EXPECT_TRUE(groups.GetDlgItem(1022)->isEnabled());
            EXPECT_FALSE(groups.GetDlgItem(1021)->isEnabled()) << "a path group has no entry to remove";
            // Editing a path group creates its entry, with the level chosen in the fifth step. The
            // remove button is enabled from then on.
            groups.ClickControl(1022);
            EXPECT_EQ(groups.SelectedGroup(), m_data.GetGroups()->GetByID(2));
            EXPECT_TRUE(groups.GetDlgItem(1021)->isEnabled());
            groups.grab().save(Shot("restricted-access-groups.png"));
            dialog.grab().save(Shot("restricted-access-dialog.png"));
            // Hands the changes of all pages to the permit at once; until here they were in the
            // dialog's working copies.
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& edit) {
            // One dialog class serves employees and groups, and the template id tells which form
            // was opened.
            EXPECT_EQ(edit.GetTemplateId(), CGroupOrEmployeeAccessEditDlg::EmployeeTemplateId);
            EXPECT_EQ(edit.Control<QLabel>(1075)->text(), "Lee");
            EXPECT_TRUE(edit.Control<QRadioButton>(1073)->isChecked()) << "the entry's level";
            // The level buttons are 1072 for none, 1073 for read-only and 1074 for read-and-write,
            // so this raises Lee from read-only.
            edit.Control<QRadioButton>(1074)->setChecked(true);
            edit.ClickControl(IDOK);
            return edit.GetEndCode();
        },
        [&](CDialog& add) {
            auto* tree = add.Control<QTreeWidget>(1033);
            auto* box = add.Control<CCheckListBoxCtrl>(1024);
            EXPECT_EQ(box->List().count(), 5) << "every employee of the root group";
            // Ticks all five employees, to show below that choosing another group drops the ticks
            // along with the list.
            box->CheckAll();
            tree->setCurrentItem(TreeItem(tree, "West"));
            const auto nye = box->List().findItems("Nye", Qt::MatchExactly);
            // West has two employees. Both conditions are checked before nye.front() is used,
            // which would be undefined on an empty list.
            if (box->List().count() != 2 || nye.size() != 1) {
                ADD_FAILURE() << "another group replaces the list and its ticks";
                return int(IDCANCEL);
            }
            EXPECT_EQ(box->List().item(0)->checkState(), Qt::Unchecked);
            EXPECT_EQ(box->List().item(1)->checkState(), Qt::Unchecked);
            nye.front()->setCheckState(Qt::Checked);
            add.Control<QRadioButton>(1073)->setChecked(true);
            add.grab().save(Shot("employee-access-add-dialog.png"));
            add.ClickControl(IDOK);
            return add.GetEndCode();
        },
        [&](CDialog& edit) {
            EXPECT_EQ(edit.GetTemplateId(), CGroupOrEmployeeAccessEditDlg::GroupTemplateId);
            EXPECT_TRUE(edit.Control<QRadioButton>(1074)->isChecked()) << "a path group shows read-and-write";
            // Changes the level from the one first shown, so that the posted "none" can only come
            // from this choice.
            edit.Control<QRadioButton>(1072)->setChecked(true);
            edit.ClickControl(IDOK);
            return edit.GetEndCode();
        },
    });
    EXPECT_EQ(permit.DoModal(), IDCANCEL);

    // The permit dialog ended with Cancel, yet the edits are in m_edited, because the rights
    // dialog was confirmed.
    EXPECT_EQ(m_edited->GetStatisticsRestriction(), 2);
    EXPECT_EQ(m_edited->GetEmployeeMasterDataVisibilityRestriction(), 2);
    EXPECT_EQ(m_edited->GetReadOnlyAbsencesDisplay(), 2);
    EXPECT_TRUE(m_edited->GetShowReadOnlyNotes());
    EXPECT_TRUE(m_edited->GetCreateEmployees());
    // The stored categories were 2 and 20; 2 was unticked and 5 ticked, which leaves 5 and 20.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(m_edited->HasCategory(n), n == 5 || n == 20) << n;
    const std::u16string document = permit.ChangesJSON();
    // In the posted document "c" lists created entries, "d" the ids of deleted ones and "u"
    // updated ones: Nye is created, Abe's entry 22 deleted and Lee's entry 21 updated. The
    // categories are 20 digits, one for each category, with 1 at the 5th and 20th place. The parts
    // are compared as plain text, so blanks and the order of keys count. The two employee_access
    // literals have no comma between them and form one string.
    for (const char16_t* part : {
             uR"("group_access": {"c": [{"collaborator_id": 5,"group_id": 2,"permissions": "none"}]})",
             uR"("employee_access": {"c": [{"collaborator_id": 5,"employee_id": 9,"permissions": "read-only"}],"d": [22],)"
             uR"("u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "read-and-write"}]})",
             uR"("categories": "00001000000000000001")",
             uR"("employee_master_data_visibility_restriction": 2)",
             uR"("read_only_absences_display": 2)",
             uR"("show_read_only_notes": true)",
         })
        EXPECT_NE(document.find(part), std::u16string::npos) << ToQString(part).toStdString() << "\n"
                                                             << ToQString(document).toStdString();

    // Rights changed to read-only or full afterwards: the edited entries stay
    // on the service as they are, only the permit goes.
    for (const int rights : {int(RightsReadOnly), int(RightsFull)}) {
        // The same dialog object is used again, still holding the edited entries, so their absence
        // from the text comes from the rights alone.
        permit.m_rights = rights;
        const std::u16string permitOnly = permit.ChangesJSON();
        // The suffix is common to the keys group_access and employee_access, so one search covers
        // both.
        EXPECT_EQ(permitOnly.find(u"_access"), std::u16string::npos) << ToQString(permitOnly).toStdString();
        EXPECT_NE(permitOnly.find(u"\"collaborator_id\": 5"), std::u16string::npos)
            << ToQString(permitOnly).toStdString();
    }
}

// A collaborator without a permit gets one created (written without an id);
// a stored permit is posted as updated under its id.
TEST_F(RestrictedAccessDialogs, ANewPermitIsCreatedAndAStoredOneUpdated)
{
    // A permit outside the table, for a collaborator who has none stored.
    qmt_data::IUserPermit* fresh = m_data.GetUserPermits()->CreateItem();
    fresh->SetCollaboratorID(77);
    const struct
    {
        const char* what;
        qmt_data::IUserPermit* edited;
        const char16_t* part;
    } cases[] = {
        {"no permit yet", fresh, uR"("user_specification": {"c": [{)"},
        {"stored permit", m_edited, uR"("user_specification": {"u": [{)"},
    };
    for (const auto& c : cases) {
        CUserSpecificationDlg permit(nullptr, &m_data, c.edited);
        permit.m_rights = RightsReadOnly;
        // The document is built from the dialog's members, so the dialog need not be opened for
        // this.
        const std::u16string document = permit.ChangesJSON();
        EXPECT_NE(document.find(c.part), std::u16string::npos) << c.what << ": " << ToQString(document).toStdString();
        // An id of -1 belongs to no stored item and must not reach the service, for the new permit
        // least of all.
        EXPECT_EQ(document.find(u"\"id\": -1"), std::u16string::npos) << c.what;
    }
    // Released after the loop, since the dialog of the first case works on this permit.
    fresh->ReleaseIfDetached();
}

// Both add dialogs open with the level their caller preset (read-and-write
// by default) on the level buttons, and OK without touching them gives it
// back.
TEST_F(RestrictedAccessDialogs, AddDialogsShowThePresetLevel)
{
    const struct
    {
        std::int32_t preset;
        int checkedButton;
    } cases[] = {{AccessReadAndWrite, 1074}, {AccessReadOnly, 1073}, {AccessNone, 1072}};
    for (const auto& c : cases) {
        // One step serves both dialogs, because their level buttons have the same ids. It checks
        // all three buttons, so a second one left ticked would be found as well.
        const auto check = [&](CDialog& add) {
            for (int button = 1072; button <= 1074; ++button)
                EXPECT_EQ(add.Control<QRadioButton>(button)->isChecked(), button == c.checkedButton)
                    << "preset " << c.preset << ", button " << button;
            add.ClickControl(IDOK);
            return add.GetEndCode();
        };
        {
            CEmployeeAccessAddDlg dialog(&m_data, &m_settings);
            // Checked before the preset is written, since the assignment that follows replaces the
            // default.
            EXPECT_EQ(dialog.m_level, AccessReadAndWrite) << "preset by the dialog's maker";
            dialog.m_level = c.preset;
            CModalScript script({check});
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_level, c.preset) << "employees";
            // No employee was ticked. OK still closes this dialog and returns an empty list, which
            // the caller has to expect.
            EXPECT_TRUE(dialog.m_employees.empty());
        }
        {
            CGroupAccessAddDlg dialog(&m_data, &m_settings);
            dialog.m_level = c.preset;
            CModalScript script({check});
            // OK passes without a choice here because the root group is selected when the dialog
            // opens.
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_level, c.preset) << "group";
        }
    }
}

// The employee page shows the level icon in a column of its own, first and
// without heading, wide enough for the icon; a click on its header sorts by
// level (then by name), a second click reverses the order. The name column
// carries no icon.
TEST_F(RestrictedAccessDialogs, TheLevelIconHasItsOwnSortableColumn)
{
    QWidget host;
    host.resize(420, 300);
    // The page is tested alone in a plain host widget, without the rights dialog around it.
    CUserRestrictedRightsEmployeesChildDlg page(&m_data, &m_settings, 5);
    qmt_data::IEmployee* lee = m_data.GetEmployees()->GetByID(7);
    qmt_data::IEmployee* abe = m_data.GetEmployees()->GetByID(8);
    // The entries are set before the page is created, so that the list finds them when it is
    // filled. The levels are the reverse of the name order, which makes the two sortings
    // distinguishable.
    page.Entries().SetAccessLevel(lee, AccessReadOnly);
    page.Entries().SetAccessLevel(abe, AccessReadAndWrite);
    ASSERT_TRUE(page.CreateChild(&host));
    page.setGeometry(host.rect());
    // The page has to be visible at a real size, or the column widths below would not be those a
    // user sees.
    host.show();
    auto* list = page.Control<CCustomListCtrl>(1019);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_TRUE(list->headerItem()->text(0).isEmpty());
    ASSERT_EQ(list->GetItemCount(), 2);
    QStyleOptionViewItem cell;
    cell.initFrom(list);
    // The delegate works out its size from the option, so it needs the list's own icon size to
    // give the true width of the icon cell.
    cell.decorationSize = list->iconSize();
    const QModelIndex iconCell = list->model()->index(0, 0);
    EXPECT_GE(list->columnWidth(0), list->itemDelegateForIndex(iconCell)->sizeHint(cell, iconCell).width())
        << "the icon whole";
    EXPECT_GE(list->columnWidth(0), list->iconSize().width());
    // Lets pending layout and resize events run before the widths are added up.
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width())
        << "the columns fill the list, none beyond it";
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_FALSE(item->icon(0).isNull()) << row;
        EXPECT_TRUE(item->icon(1).isNull()) << row << ": the name stands alone";
    }
    // Reads the name column from the list anew on each call, so it shows the order after the
    // latest click.
    const auto names = [&] { return std::vector<QString>{list->GetItemText(0, 1), list->GetItemText(1, 1)}; };
    EXPECT_EQ(names(), (std::vector<QString>{"Abe", "Lee"})) << "by name at first";

    // Clicks on the icon column's header, as the mouse gives them.
    QHeaderView* header = list->header();
    // Sends a press and a release to the header's viewport, where Qt's item views take mouse
    // events. The point is the middle of the first section, away from the edges where a drag would
    // resize it. On release the left button is named as the cause but no longer as held down, as
    // in a real click.
    const auto clickIconHeader = [&] {
        const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                        header->height() / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), header->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &event);
        }
    };
    // Read-only ranks below read-and-write, so ascending puts Lee before Abe. The second click
    // turns this round, which happens to be the name order again; the settings and the indicator
    // tell the two apart.
    const struct
    {
        bool ascending;
        std::vector<QString> order;
    } clicks[] = {{true, {"Lee", "Abe"}}, {false, {"Abe", "Lee"}}};
    for (const auto& c : clicks) {
        clickIconHeader();
        // The fallback of -1 differs from the expected 0, so a setting that was not stored fails
        // the check.
        EXPECT_EQ(m_settings.GetSetting("UserRestrictedRightsEmployeesChildDlgSortIndex", false)->GetInt(-1),
                  0);
        // The fallback is the opposite of the expected value, for the same reason.
        EXPECT_EQ(m_settings.GetSetting("UserRestrictedRightsEmployeesChildDlgSortSortUp", false)
                      ->GetBool(!c.ascending),
                  c.ascending);
        EXPECT_EQ(names(), c.order) << (c.ascending ? "ascending" : "descending");
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        // Sorting must move the icons along with their rows.
        EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    }
}

// The keys the restricted-access dialogs keep in the configuration file:
// the employees page's sorting and the sizes of the add dialogs.
TEST(RestrictedAccessSettings, TheKeysMarkedForTheConfigurationFile)
{
    struct Case
    {
        // The function under test, which marks its dialog's keys in the store it is given.
        void (*mark)(qmt_settings::ISettings*);
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {MarkRestrictedRightsEmployeesSettingsToSave,
         {"UserRestrictedRightsEmployeesChildDlgSortIndex", "UserRestrictedRightsEmployeesChildDlgSortSortUp"}},
        {MarkEmployeeAccessAddSettingsToSave, {"EmployeeAccessAddDlgLastSize"}},
        {MarkGroupAccessAddSettingsToSave, {"GroupAccessAddDlgLastSize"}},
    };
    for (const Case& c : cases) {
        CSettings settings;
        // Empties the set first, so that the comparison sees just the keys added by the function
        // under test.
        settings.ClearKeysToSave();
        c.mark(&settings);
        // The sets must be equal: a key too many fails as well as a missing one.
        EXPECT_EQ(settings.GetKeysToSave(), c.keys) << *c.keys.begin();
        c.mark(nullptr); // no store: nothing to mark
    }
}

TEST_F(RestrictedAccessDialogs, AddingAGroupNeedsAGroup)
{
    CGroupAccessAddDlg dialog(&m_data, &m_settings);
    CModalScript script({[&](CDialog& add) {
        auto* tree = add.Control<QTreeWidget>(1033);
        EXPECT_EQ(tree->currentItem()->text(0), "All") << "the root is selected first";
        EXPECT_TRUE(add.Control<QRadioButton>(1074)->isChecked()) << "read-and-write preset";
        // Takes away the initial selection, the one way to reach OK without a group here.
        tree->setCurrentItem(nullptr);
        add.ClickControl(IDOK);
        // An end code of 0 means that the dialog has not ended, so the same step can go on, choose
        // Ward and confirm again.
        EXPECT_EQ(add.GetEndCode(), 0) << "no group: the dialog stays open";
        tree->setCurrentItem(TreeItem(tree, "Ward"));
        add.ClickControl(IDOK);
        return add.GetEndCode();
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Ward has id 3. The result is the later choice, with nothing left from the refused attempt or
    // the root selected at first.
    EXPECT_EQ(dialog.m_group, m_data.GetGroups()->GetByID(3));
    EXPECT_EQ(dialog.m_level, AccessReadAndWrite);
}

} // namespace
