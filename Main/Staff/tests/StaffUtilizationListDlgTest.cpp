/*
 * Drives the real utilization list dialog, and the row dialogs it opens, through scripted user
 * steps, then checks what was stored. Each test loads a fresh schedule, hands a CModalScript one
 * step per dialog in the order the dialogs open, and runs DoModal. The steps click, type and check
 * controls while the dialogs are up; what OK stored is read afterwards from the recorded REST
 * posts or from the fake local settings. The local tests fill those settings first, because the
 * dialog shows its stored rows as soon as it opens.
 */
#include "StaffUtilizationListDlg.h"

#include "FakeSettings.h"
#include "OrganisationTestSupport.h"
#include "StaffDialogTestSupport.h"
#include "StaffTestData.h"

#include <CheckControls.h>
#include <ResourceLibrary.h>
#include <ControlWrappers.h>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qmt_staff;
using namespace qmt_platform;
using organisation_test::CAnsweredBoxes;
using organisation_test::Enabled;
using organisation_test::SaveScreenshot;
using staff_test::CStaffData;

namespace {

using ListDlg = CStaffUtilizationListDlg;
using RowDlg = CStaffUtilizationListItemDlg;

// Adds nothing to its base, which supplies the recorded message boxes and the services; it only
// gives these tests their own suite name.
class StaffUtilizationListDialogs : public staff_test::CStaffDialogTest
{
};

// Works on a row dialog only, since the tree's control id is that of RowDlg.
void SelectGroup(CDialog& dialog, qmt_data::IGroup* group)
{
    staff_test::SelectTreeGroup(dialog, RowDlg::GroupTreeId, group);
}

// Lists the texts from top to bottom, so comparing with a QStringList checks the order as well as
// the content.
QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The leave types of the schedule are Holiday, Sick and the hidden Training:
// a new row offers the first two; the first is ticked and the row named.
int NewHolidayRow(CDialog& dialog, CStaffData& t, CAnsweredBoxes& messages)
{
    auto* types = dialog.Control<CCheckListBoxCtrl>(RowDlg::TypeListId);
    // ASSERT_NE returns without a value and can't be used in a function returning int, hence the
    // expectation followed by an explicit return.
    EXPECT_NE(types, nullptr);
    if (types == nullptr)
        return IDCANCEL;
    EXPECT_EQ(Texts(types->List()), (QStringList{"Holiday", "Sick"}));
    SelectGroup(dialog, t.Group(2));
    // The first OK comes with no type ticked: it must raise exactly one message and leave the
    // dialog open for the steps below. The exact comparison needs the caller to have cleared the
    // recorded boxes.
    dialog.ClickControl(IDOK);
    EXPECT_EQ(messages.Ids(), std::vector<int>{RowDlg::NoLeaveTypeStringId});
    types->List().item(0)->setCheckState(Qt::Checked);
    dialog.Control<QLineEdit>(RowDlg::NameId)->setText("Holiday A");
    SaveScreenshot(dialog, "staff-utilisation-row");
    dialog.ClickControl(IDOK);
    return dialog.GetEndCode();
}

} // namespace

TEST_F(StaffUtilizationListDialogs, ComposesOwnRowsAndPostsThemAsTheUsersSettings)
{
    CStaffData t;
    t.rest.result = 0;
    messages.boxes.clear();
    // The three steps serve the list dialog, the row dialog of the new row and the row dialog of
    // the copy. A row dialog runs inside the RouteCommand that opens it, so the lines after that
    // call already see its result.
    CModalScript script({
        [&](CDialog& dialog) {
            // Standard rows of shift types at first: the own rows wait.
            EXPECT_TRUE(Enabled(dialog, ListDlg::LeaveTypesId));
            EXPECT_FALSE(Enabled(dialog, ListDlg::RowListId));
            EXPECT_FALSE(Enabled(dialog, ListDlg::AddId));
            EXPECT_TRUE(Enabled(dialog, ListDlg::ShowRequirementId));
            EXPECT_FALSE(Enabled(dialog, ListDlg::ShowMaxRequirementId)) << "follows the unticked requirement";
            dialog.ClickControl(ListDlg::LeaveTypesId);
            // Leave types switch off the shift requirement, while under- and overstaffing stays
            // available.
            EXPECT_FALSE(Enabled(dialog, ListDlg::ShowRequirementId));
            EXPECT_TRUE(Enabled(dialog, ListDlg::ShowUnderOverStaffingId));

            dialog.ClickControl(ListDlg::CustomRowsId);
            EXPECT_FALSE(Enabled(dialog, ListDlg::LeaveTypesId));
            EXPECT_TRUE(Enabled(dialog, ListDlg::AddId));
            // Editing needs a row and sorting needs two: Edit becomes enabled after the first row,
            // Sort only after the copy.
            EXPECT_FALSE(Enabled(dialog, ListDlg::EditId));
            dialog.RouteCommand(ListDlg::CommandNewLeaveTypeRow, BN_CLICKED);
            auto* rows = dialog.Control<QListWidget>(ListDlg::RowListId);
            EXPECT_EQ(Texts(*rows), QStringList{"Holiday A"});
            EXPECT_TRUE(Enabled(dialog, ListDlg::EditId));
            EXPECT_FALSE(Enabled(dialog, ListDlg::SortId));

            // Drops the message about the missing leave type, so that the copy's step finds only
            // the one about the taken name.
            messages.boxes.clear();
            dialog.RouteCommand(ListDlg::CommandCopyRow, BN_CLICKED);
            // The copy was confirmed with an empty name, so it is named after its leave type and
            // group: type 1 and group 2 give "Holiday - Ward A".
            EXPECT_EQ(Texts(*rows), (QStringList{"Holiday A", "Holiday - Ward A"}));
            EXPECT_TRUE(Enabled(dialog, ListDlg::SortId));
            SaveScreenshot(dialog, "staff-utilisation-list");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& dialog) { return NewHolidayRow(dialog, t, messages); },
        [&](CDialog& dialog) {
            // The copy keeps its source's name, which the other row carries.
            EXPECT_EQ(dialog.Control<QLineEdit>(RowDlg::NameId)->text(), "Holiday A");
            dialog.ClickControl(IDOK);
            EXPECT_EQ(messages.Ids(), std::vector<int>{RowDlg::NameTakenStringId});
            // An empty name is accepted where the taken one was refused.
            dialog.Control<QLineEdit>(RowDlg::NameId)->clear();
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        },
    });
    ListDlg dialog(Services(t));
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    // Selection 1 stands for own rows and data type 1 for leave types. The maximum requirement is
    // posted as 1 although its box was disabled when last checked: a disabled box still keeps and
    // stores its state.
    const std::u16string expectedOrder[] = {
        u"\"StaffUtilizationListSelection\",\"value\":\"1\"",
        u"\"StaffUtilizationListDataTypes\",\"value\":\"1\"",
        u"\"CustomStaffUtilizationListItemCount\",\"value\":\"2\"",
        u"\"CustomStaffUtilizationListItem_0\"",
        u"\"CustomStaffUtilizationListItem_1\"",
        u"\"StaffUtilizationListShowShiftRequirement\",\"value\":\"0\"",
        u"\"StaffUtilizationListShowMaxShiftRequirement\",\"value\":\"1\"",
        u"\"StaffUtilizationListShowUnderOverStaffing\",\"value\":\"1\"",
    };
    // Each search starts at the previous match, so the parts must appear in this order. Once a
    // part is missing, the position is npos and the later parts fail too.
    std::size_t at = 0;
    for (const std::u16string& part : expectedOrder) {
        at = posted.find(part, at);
        EXPECT_NE(at, std::u16string::npos) << masterdata_test::Narrow(part);
    }
    EXPECT_EQ(t.rest.posts[0].description, ResString(ListDlg::DescriptionStringId));
}

TEST_F(StaffUtilizationListDialogs, OnlyASuccessfulPostOrTheLocalStoreEndsTheDialog)
{
    const struct
    {
        // True posts the settings through REST, false writes them to the local store. The result
        // is what the REST client answers; an end code of 0 means that OK did not end the dialog.
        // A refused post is still recorded, so that case also counts one post.
        bool fromDatabase;
        int result;
        int endCode;
        std::size_t posts;
        int notifications;
    } cases[] = {
        {true, 0, IDOK, 1, 0},
        {true, 4, 0, 1, 0}, // refused: the choice stays on screen
        {false, 0, IDOK, 0, 1},
    };
    for (const auto& c : cases) {
        CStaffData t;
        CFakeSettings local;
        local.SetBool("StaffUtilizationListGetSettingsFromDatabase", c.fromDatabase);
        t.rest.result = c.result;
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(ListDlg::BothTypesId);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        ListDlg dialog({&t.rest, &local, &t.data});
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.result;
        EXPECT_EQ(t.rest.posts.size(), c.posts) << c.result;
        EXPECT_EQ(local.notifications, c.notifications) << c.result;
        // The default of -1 tells a missing key from a stored 0: the row count is written even
        // when there are no own rows. Data type 2 stands for both types.
        if (!c.fromDatabase) {
            EXPECT_EQ(local.GetSetting("StaffUtilizationListDataTypes", true)->GetInt(-1), 2);
            EXPECT_EQ(local.GetSetting("CustomStaffUtilizationListItemCount", true)->GetInt(-1), 0);
        }
    }
}

namespace {

// Rows stored as the list keeps them: named A, B and C, of Ward A's holiday.
std::u16string StoredRow(const char16_t* name, const char16_t* ids = u"1")
{
    // The ids go between the brackets as they are, so u"1, 3" gives "id": [1, 3]. Spacing and key
    // order matter, because the removal test compares the stored text character by character.
    return std::u16string(u"{\"id\": [") + ids + u"],\"meta\": {\"group_id\": 2,\"name\": \"" + name +
           u"\",\"type\": \"l\"}}";
}

void StoreRows(CFakeSettings& local, const std::vector<std::u16string>& rows)
{
    // Three settings must agree for the rows to show: the local store is in use, selection 1
    // chooses own rows, and the count covers the keys numbered from 0.
    local.SetBool("StaffUtilizationListGetSettingsFromDatabase", false);
    local.SetInt("StaffUtilizationListSelection", 1);
    local.SetInt("CustomStaffUtilizationListItemCount", int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        local.SetString(("CustomStaffUtilizationListItem_" + std::to_string(i)).c_str(), rows[i].c_str());
}

} // namespace

// The stored rows are what the dialog opens with, in their order; Remove
// selects the row that took the removed one's place (or the new last), and
// OK stores what is left, each row in its stored form.
TEST_F(StaffUtilizationListDialogs, StoredRowsAreListedRemovedInPlaceAndStoredAgain)
{
    const struct
    {
        const char* what;
        std::vector<const char16_t*> stored;
        int remove; // -1: none
        QStringList listed;
        // The current row after the removal. Removing row 1 of A, B, C leaves C at row 1; removing
        // row 2 falls back to row 1; an emptied list has no current row, which Qt reports as -1.
        // With nothing removed, the first row is selected from the start.
        int selected;
    } cases[] = {
        {"nothing removed", {u"A", u"B", u"C"}, -1, {"A", "B", "C"}, 0},
        {"the middle row", {u"A", u"B", u"C"}, 1, {"A", "C"}, 1},
        {"the last row", {u"A", u"B", u"C"}, 2, {"A", "B"}, 1},
        {"the first row", {u"A", u"B", u"C"}, 0, {"B", "C"}, 0},
        {"the only row", {u"A"}, 0, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        CFakeSettings local;
        std::vector<std::u16string> rows;
        for (const char16_t* name : c.stored)
            rows.push_back(StoredRow(name));
        StoreRows(local, rows);
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<QListWidget>(ListDlg::RowListId);
            EXPECT_EQ(Texts(*list).size(), qsizetype(c.stored.size())) << "the stored rows are listed";
            // The upper bound keeps a list that came up short from being given a row it lacks; the
            // expectation above has then already failed.
            if (c.remove >= 0 && c.remove < list->count()) {
                list->setCurrentRow(c.remove);
                dialog.ClickControl(ListDlg::RemoveId);
            }
            EXPECT_EQ(Texts(*list), c.listed);
            EXPECT_EQ(list->currentRow(), c.selected);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        ListDlg dialog({&t.rest, &local, &t.data});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_EQ(local.GetSetting("CustomStaffUtilizationListItemCount", true)->GetInt(-1), int(c.listed.size()));
        for (int i = 0; i < int(c.listed.size()); ++i) {
            // The keys are numbered anew from 0: once B is removed, C is expected under item 1
            // instead of item 2.
            const std::string key = "CustomStaffUtilizationListItem_" + std::to_string(i);
            EXPECT_EQ(std::u16string(local.GetSetting(key.c_str(), true)->GetString(u"")),
                      StoredRow(reinterpret_cast<const char16_t*>(c.listed[i].utf16())))
                << key;
        }
    }
}

// A row that already holds a hidden type lists the hidden types (checked
// where the row holds them); the list of a new row leaves them out.
TEST_F(StaffUtilizationListDialogs, HiddenTypesAreListedOnlyForARowHoldingOne)
{
    const struct
    {
        const char* what;
        // Type 3, Training, is the hidden one; the second case holds it together with the visible
        // Holiday.
        const char16_t* ids;
        QStringList listed;
        QStringList checked;
    } cases[] = {
        {"a row of a visible type", u"2", {"Holiday", "Sick"}, {"Sick"}},
        {"a row holding the hidden Training", u"1, 3", {"Holiday", "Sick", "Training"}, {"Holiday", "Training"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStaffData t;
        CFakeSettings local;
        StoreRows(local, {StoredRow(u"R", c.ids)});
        // Filled by the row dialog's step and compared after DoModal. If the row dialog never
        // opens, both stay empty and the comparisons fail.
        QStringList listed;
        QStringList checked;
        CModalScript script({[&](CDialog& dialog) {
                                 // Edit acts on the only stored row, which is selected when the
                                 // dialog opens, so no row has to be picked first.
                                 dialog.ClickControl(ListDlg::EditId);
                                 return int(IDCANCEL);
                             },
                             [&](CDialog& row) {
                                 auto* types = row.Control<CCheckListBoxCtrl>(RowDlg::TypeListId);
                                 EXPECT_NE(types, nullptr);
                                 if (types == nullptr)
                                     return int(IDCANCEL);
                                 listed = Texts(types->List());
                                 for (int i = 0; i < types->List().count(); ++i) {
                                     if (types->List().item(i)->checkState() == Qt::Checked)
                                         checked << types->List().item(i)->text();
                                 }
                                 return int(IDCANCEL);
                             }});
        ListDlg dialog({&t.rest, &local, &t.data});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(checked, c.checked);
    }
}
