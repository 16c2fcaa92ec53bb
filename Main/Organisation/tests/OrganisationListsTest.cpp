// What every organisation list does alike, read for each kind: its sort
// dialog (title and label, the hidden items it lists exactly when its list
// shows them, the post of a new order under the kind's key with the kind's
// undo description) and its deletion (the kind's undo description, the
// selection kept when the service refuses).

#include "OrganisationTestSupport.h"
#include "LeaveTypesDlg.h"
#include "OrganisationDialogs.h"
#include "ShiftCycleDlg.h"
#include "ShiftTypeDlg.h"
#include "SurchargeTypeDlg.h"
#include "WorkingTimeModelDlg.h"
#include "WorkplaceDlg.h"

#include <CustomDragListBox.h>
#include <MasterDataListDlg.h>
#include <MenuUser.h>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <functional>
#include <optional>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// For every kind: Beta (position 1), Alpha (position 2), and the hidden
// Gamma (position 3). The leave types of the common schedule are replaced
// by these, and its two shift cycles take the positions 1 and 2.
const char16_t* kKinds = uR"({
  "leave_type": {"cu": [
    {"id": 1, "name": "Alpha", "short_name": "A", "position": 2},
    {"id": 2, "name": "Beta", "short_name": "B", "position": 1},
    {"id": 3, "name": "Gamma", "short_name": "G", "position": 3, "hidden": true}
  ], "d": [{"id": 4}, {"id": 5}]},
  "shift_cycle": {"cu": [
    {"id": 1, "name": "Alpha", "position": 2, "length": 1, "unit": 1},
    {"id": 2, "name": "Beta", "position": 1, "length": 1, "unit": 1},
    {"id": 3, "name": "Gamma", "position": 3, "length": 1, "unit": 1, "hidden": true}
  ]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Alpha", "short_name": "A", "position": 2},
    {"id": 2, "name": "Beta", "short_name": "B", "position": 1},
    {"id": 3, "name": "Gamma", "short_name": "G", "position": 3, "hidden": true}
  ]},
  "surcharge_type": {"cu": [
    {"id": 1, "name": "Alpha", "position": 2, "start_at": "22:00", "end_at": "06:00"},
    {"id": 2, "name": "Beta", "position": 1, "start_at": "22:00", "end_at": "06:00"},
    {"id": 3, "name": "Gamma", "position": 3, "start_at": "22:00", "end_at": "06:00", "hidden": true}
  ]},
  "working_time_model": {"cu": [
    {"id": 1, "name": "Alpha", "position": 2, "basic_type": 1, "daily_hours": 8, "workdays": "11111000"},
    {"id": 2, "name": "Beta", "position": 1, "basic_type": 1, "daily_hours": 8, "workdays": "11111000"},
    {"id": 3, "name": "Gamma", "position": 3, "basic_type": 1, "daily_hours": 8, "workdays": "11111000",
     "hidden": true}
  ]},
  "workplace": {"cu": [
    {"id": 1, "name": "Alpha", "short_name": "A", "position": 2},
    {"id": 2, "name": "Beta", "short_name": "B", "position": 1},
    {"id": 3, "name": "Gamma", "short_name": "G", "position": 3, "hidden": true}
  ]}
})";

// Fixture that gives all six kinds the same three items, so that one table per test can run the
// same steps against each list dialog. Row numbers and expected posts are then equal for every
// kind, and only the strings, keys and type names differ.
class OrganisationLists : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        // The base class sets up the common schedule first, because kKinds deletes and replaces
        // items in it.
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kKinds, false, nullptr, nullptr);
        // Apply returns null when it fails. A fatal failure in SetUp makes the test framework skip
        // the test body, so no test runs on half-prepared data.
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        // The log is handed to the caller, who has to release it; nothing here needs it for an
        // undo.
        log->Release();
    }
    // Wraps one dialog class in a plain function so that different classes fit into one table. The
    // dialog is created at the call and not when the table is built, so it sees the settings made
    // for that round.
    template <typename ListDlg> std::function<void()> Opener()
    {
        return [this] {
            ListDlg dialog(Services(), false);
            dialog.DoModal();
        };
    }
    // A missing list gives an empty vector, so the comparison at the caller fails instead of
    // reading through a null pointer.
    static std::vector<QString> Texts(CDialog& dialog)
    {
        std::vector<QString> texts;
        auto* list = dialog.Control<CCustomDragListBox>(qmt_masterdata::CSortBaseDlg::ListId);
        for (int row = 0; list != nullptr && row < list->GetCount(); ++row)
            texts.push_back(list->GetText(row));
        return texts;
    }
};

// Runs each kind with its key unset, off and on. The sort dialog must show the same items as the
// list that opened it, because an order stored over other items would deal out different
// positions.
TEST_F(OrganisationLists, EachListOpensItsOwnSortDialogAndPostsUnderItsKind)
{
    struct Case
    {
        const char* kind;
        std::function<void()> open;
        const char* showHiddenKey;
        int title;
        int label;
        int description;
        const char16_t* typeKey;
    };
    const Case cases[] = {
        {"leave types", Opener<CLeaveTypesDlg>(), "LeaveTypesDlgShowHidden", 7590, 7591, 7593, u"leave_type"},
        {"shift cycles", Opener<CShiftCyclesDlg>(), "ShiftCyclesDlgShowHidden", 7460, 7461, 7463, u"shift_cycle"},
        {"shift types", Opener<CShiftTypesDlg>(), "ShiftTypesDlgShowHidden", 7700, 7701, 7703, u"shift_type"},
        {"surcharge types", Opener<CSurchargeTypesDlg>(), "SurchargeTypesDlgShowHidden", 7190, 7191, 7193,
         u"surcharge_type"},
        {"working-time models", Opener<CWorkingTimeModelsDlg>(), "WorkingTimeModelsDlgShowHidden", 7360, 7361,
         7363, u"working_time_model"},
        {"workplaces", Opener<CWorkplacesDlg>(), "WorkplacesDlgShowHidden", 7290, 7291, 7293, u"workplace"},
    };
    for (const Case& c : cases) {
        // The list's key unset, off and on: hidden items only when it is on.
        for (const std::optional<bool> key : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
            // An unset key counts as off.
            const bool showHidden = key.value_or(false);
            SCOPED_TRACE(std::string(c.kind) + (!key ? ", key unset" : showHidden ? ", hidden shown" : ", hidden left out"));
            rest.posts.clear();
            // Removing the key is not the same as storing false: the first checks the built-in
            // default, the second the stored value.
            if (key)
                settings.SetBool(c.showHiddenKey, *key);
            else
                settings.Remove(c.showHiddenKey);
            CModalScript script({[&](CDialog& list) {
                                     // Beta and Alpha, and Gamma as the third when hidden items
                                     // show.
                                     EXPECT_EQ(list.Control<QListWidget>(1019)->count(), showHidden ? 3 : 2);
                                     EXPECT_TRUE(list.ClickControl(1033));
                                     return int(IDCANCEL);
                                 },
                                 [&](CDialog& sort) {
                                     EXPECT_EQ(sort.windowTitle(), LoadResString(c.title));
                                     QWidget* label = sort.GetDlgItem(qmt_masterdata::CSortBaseDlg::LabelId);
                                     // Reading the text as a property works whatever widget class
                                     // the label has.
                                     EXPECT_EQ(label != nullptr ? label->property("text").toString() : QString(),
                                               LoadResString(c.label));
                                     // In order of position and not by name: Beta has 1, Alpha 2
                                     // and Gamma 3.
                                     std::vector<QString> expected{"Beta", "Alpha"};
                                     if (showHidden)
                                         expected.push_back("Gamma");
                                     EXPECT_EQ(Texts(sort), expected);
                                     auto* list = sort.Control<CCustomDragListBox>(qmt_masterdata::CSortBaseDlg::ListId);
                                     // Alpha moves from row 1 to row 0, so it changes from
                                     // position 2 to 1 and Beta from 1 to 2.
                                     list->SetCurSel(1);
                                     sort.ClickControl(qmt_masterdata::CSortBaseDlg::MoveUpId);
                                     sort.ClickControl(IDOK);
                                     return sort.GetEndCode();
                                 }});
            c.open();
            ASSERT_EQ(rest.posts.size(), 1u);
            // The post is the same in all three rounds, since Gamma keeps position 3 when it is
            // listed and unchanged positions are not sent.
            EXPECT_EQ(rest.posts[0].changes, u"{\"" + std::u16string(c.typeKey) +
                                                 u"\":{\"u\":[{\"id\":1,\"position\":1},{\"id\":2,\"position\":2}]}}");
            EXPECT_EQ(rest.posts[0].description, ResString(c.description));
        }
    }
}

TEST_F(OrganisationLists, TheListFollowsItsSortDialogsEnd)
{
    // Beta is selected and Alpha moved above it: a stored order keeps Beta
    // selected in its new place; a lost login, a missing schedule or a
    // schedule to reopen end the list with the sort dialog's code.
    const struct
    {
        // What the service reports for the new order; listEnd is the list's end code, with 0 for a
        // list that stays open.
        int posted;
        int listEnd;
    } cases[] = {{1, 1001}, {2, 1002}, {3, 1003}, {0, 0}};
    // The stored order comes last because it changes the schedule. The three failures before it
    // leave Beta in row 0, where each round begins.
    for (const auto& c : cases) {
        SCOPED_TRACE("post result " + std::to_string(c.posted));
        rest.result = c.posted;
        if (c.posted == 0) {
            // The service's answer to the stored order.
            rest.applyTo = &data;
            // The answer carries the swapped positions. Applied to the schedule, it lets the list
            // refill with Alpha in row 0 and Beta in row 1.
            rest.answer = uR"({"workplace": {"cu": [{"id": 1, "name": "Alpha", "short_name": "A", "position": 1},
                                                   {"id": 2, "name": "Beta", "short_name": "B", "position": 2}]}})";
        }
        CModalScript script({[&](CDialog& list) {
                                 auto* entries = list.Control<QListWidget>(1019);
                                 entries->setCurrentRow(0);
                                 // The sort dialog runs to its end inside this click, so the lines
                                 // below already see what the list made of its result.
                                 EXPECT_TRUE(list.ClickControl(1033));
                                 if (c.listEnd == 0) {
                                     // Beta was selected in row 0 and must be followed to row 1;
                                     // keeping the row number would leave Alpha selected.
                                     EXPECT_EQ(entries->currentRow(), 1);
                                     EXPECT_EQ(entries->currentItem() != nullptr ? entries->currentItem()->text()
                                                                                 : QString(),
                                               "Beta");
                                     return int(IDCANCEL);
                                 }
                                 // The list has taken over the sort dialog's code by now, for
                                 // example 1001 after post result 1.
                                 return list.GetEndCode();
                             },
                             [&](CDialog& sort) {
                                 auto* list = sort.Control<CCustomDragListBox>(qmt_masterdata::CSortBaseDlg::ListId);
                                 list->SetCurSel(1);
                                 sort.ClickControl(qmt_masterdata::CSortBaseDlg::MoveUpId);
                                 sort.ClickControl(IDOK);
                                 return sort.GetEndCode();
                             }});
        CWorkplacesDlg dialog(Services(), false);
        // An open list ends with the script's own IDCANCEL, so 0 in the table is translated to
        // that code.
        EXPECT_EQ(dialog.DoModal(), c.listEnd == 0 ? int(IDCANCEL) : c.listEnd);
    }
}

TEST_F(OrganisationLists, EachListKeepsItsSizeUnderItsOwnKey)
{
    const struct
    {
        const char* kind;
        std::function<void()> open;
        const char* sizeKey;
    } cases[] = {
        {"leave types", Opener<CLeaveTypesDlg>(), "LeaveTypesDlgLastSize"},
        {"shift cycles", Opener<CShiftCyclesDlg>(), "ShiftCyclesDlgLastSize"},
        {"shift types", Opener<CShiftTypesDlg>(), "ShiftTypesDlgLastSize"},
        {"surcharge types", Opener<CSurchargeTypesDlg>(), "SurchargeTypesDlgLastSize"},
        {"working-time models", Opener<CWorkingTimeModelsDlg>(), "WorkingTimeModelsDlgLastSize"},
        {"workplaces", Opener<CWorkplacesDlg>(), "WorkplacesDlgLastSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared first, so that a value found afterwards can only come from this dialog.
        settings.Remove(c.sizeKey);
        CModalScript script({[](CDialog& list) {
            // Closes through the button as a user would, so the dialog's own closing code runs and
            // can store the size.
            list.ClickControl(1036); // Close
            return list.GetEndCode();
        }});
        c.open();
        const char16_t* size = settings.GetSetting(c.sizeKey, true)->GetString(u"");
        // Null is tested before the string is built from it, because constructing a string from a
        // null pointer is undefined.
        EXPECT_FALSE(size == nullptr || std::u16string(size).empty()) << "stored on closing";
    }
}

TEST_F(OrganisationLists, EachListDeletesUnderItsOwnDescription)
{
    // Alpha (the second entry) is deleted; a refusal keeps it selected.
    const struct
    {
        const char* kind;
        std::function<void()> open;
        int description;
        const char16_t* typeKey;
    } cases[] = {
        {"leave types", Opener<CLeaveTypesDlg>(), 7562, u"leave_type"},
        {"shift cycles", Opener<CShiftCyclesDlg>(), 7412, u"shift_cycle"},
        {"shift types", Opener<CShiftTypesDlg>(), 7602, u"shift_type"},
        {"surcharge types", Opener<CSurchargeTypesDlg>(), 7162, u"surcharge_type"},
        {"working-time models", Opener<CWorkingTimeModelsDlg>(), 7312, u"working_time_model"},
        {"workplaces", Opener<CWorkplacesDlg>(), 7262, u"workplace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        rest.posts.clear();
        CModalScript script({[&](CDialog& list) {
            auto* entries = list.Control<QListWidget>(1019);
            entries->setCurrentRow(1);
            // The first deletion is refused and the second accepted, both from the same open list.
            rest.result = 5;
            list.ClickControl(1021);
            EXPECT_EQ(list.GetEndCode(), 0);
            EXPECT_EQ(entries->currentItem() != nullptr ? entries->currentItem()->text() : QString(), "Alpha")
                << "a refused deletion keeps the entry selected";
            rest.result = 0;
            // Deletes without selecting again, so it reaches Alpha only if the refusal really kept
            // the selection.
            list.ClickControl(1021);
            return int(IDOK);
        }});
        c.open();
        ASSERT_EQ(rest.posts.size(), 2u);
        // Both posts must name the same item: Alpha, which has id 1 in every kind.
        EXPECT_EQ(rest.posts[1].changes, rest.posts[0].changes);
        EXPECT_EQ(rest.posts[1].changes, u"{\"" + std::u16string(c.typeKey) + u"\":{\"d\":[1]}}");
        EXPECT_EQ(rest.posts[1].description, ResString(c.description));
    }
}

} // namespace

// The Options button of every list shows the real menu with its one entry,
// ticked while hidden items show: choosing it shows the hidden Gamma and
// keeps the choice, dismissing the menu changes nothing.
TEST_F(OrganisationLists, TheOptionsMenuShowsHiddenItemsOnlyWhenItsEntryIsChosen)
{
    // The resource text marks its shortcut letter with an ampersand. It is taken out so that the
    // text matches the entry as CMenuUser names it.
    const QString showHidden =
        LoadResString(qmt_masterdata::CMasterDataListDlg::ShowHiddenStringId).remove(QLatin1Char('&'));
    const struct
    {
        const char* kind;
        std::function<void()> open;
        const char* showHiddenKey;
    } lists[] = {
        {"leave types", Opener<CLeaveTypesDlg>(), "LeaveTypesDlgShowHidden"},
        {"shift cycles", Opener<CShiftCyclesDlg>(), "ShiftCyclesDlgShowHidden"},
        {"shift types", Opener<CShiftTypesDlg>(), "ShiftTypesDlgShowHidden"},
        {"surcharge types", Opener<CSurchargeTypesDlg>(), "SurchargeTypesDlgShowHidden"},
        {"working-time models", Opener<CWorkingTimeModelsDlg>(), "WorkingTimeModelsDlgShowHidden"},
        {"workplaces", Opener<CWorkplacesDlg>(), "WorkplacesDlgShowHidden"},
    };
    for (const auto& list : lists) {
        // A chosen round stores the key, so the key is removed before each round to start with
        // hidden items left out.
        for (const bool chosen : {true, false}) {
            SCOPED_TRACE(std::string(list.kind) + (chosen ? ", chosen" : ", dismissed"));
            settings.Remove(list.showHiddenKey);
            // Stands in for the user at the menu and must exist before the click that opens it.
            // The inner list names the entry to choose; an empty one dismisses the menu.
            qmt_platform::CMenuUser user({chosen ? QStringList{showHidden} : QStringList()});
            // A count that no list can have, so a step that never ran cannot pass for a result.
            int rows = -1;
            CModalScript script({[&](CDialog& dialog) {
                // Returns after the menu has closed, so the rows counted next already reflect the
                // choice: 3 with Gamma, 2 without.
                EXPECT_TRUE(dialog.ClickControl(qmt_masterdata::CMasterDataListDlg::OptionsId));
                rows = dialog.Control<QListWidget>(1019)->count();
                return int(IDCANCEL);
            }});
            list.open();
            ASSERT_EQ(user.Menus().size(), 1u);
            EXPECT_EQ(user.Menus()[0], QStringList{showHidden});
            EXPECT_EQ(rows, chosen ? 3 : 2);
            // Dismissing must not even write the default value, so the key has to be absent and
            // not merely false.
            EXPECT_EQ(settings.Exists(list.showHiddenKey, false), chosen);
        }
    }
}

// The main window's menu commands, by their numbers, each open the list of
// their kind (the shift requirements their grid); any other command opens
// nothing.
TEST_F(OrganisationLists, EachMenuCommandOpensItsOwnDialog)
{
    struct Case
    {
        int command;
        int templateId; // 0: no dialog
    };
    // Eight commands open a dialog, each recognised by its template id. The last two belong to no
    // organisation dialog and must be turned down by both functions.
    const Case cases[] = {{32849, 1416}, {32789, 1403}, {32839, 1407}, {32835, 1406}, {32848, 1418},
                          {32846, 1414}, {32842, 1409}, {32840, 1011}, {32836, 0},    {32841, 0}};
    for (const Case& c : cases) {
        // Reset for each command, so that 0 means no dialog ran its step.
        int opened = 0;
        CModalScript script({[&](CDialog& dialog) {
            opened = dialog.GetTemplateId();
            return int(IDCANCEL);
        }});
        EXPECT_EQ(IsOrganisationCommand(c.command), c.templateId != 0) << c.command;
        // The result is IDCANCEL either way, from the script's step or because there was nothing
        // to open, so only the recorded template id tells the two apart.
        EXPECT_EQ(RunOrganisationDialog(c.command, Services(), false, nullptr), int(IDCANCEL)) << c.command;
        EXPECT_EQ(opened, c.templateId) << c.command;
    }
}
