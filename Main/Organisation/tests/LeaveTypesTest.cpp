// The leave types: the fields' rules without a widget, then the item
// dialog, the list dialog and the sort dialog on their real templates.

#include "LeaveTypeDlg.h"
#include "LeaveTypesDlg.h"
#include "OrganisationDialogs.h"
#include "OrganisationTestSupport.h"

#include <CustomDragListBox.h>
#include <MessageBox.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <functional>
#include <qmt_data_leave.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {


// Fixture for the leave type tests. It builds on what it inherits: data holds the schedule, rest
// records each post in rest.posts and replies with rest.result, messages answers the message
// boxes, and settings holds the options. The helpers read the newest post only, so a test that
// needs an earlier one goes through rest.posts itself.
class LeaveTypes : public COrganisationFixture
{
protected:
    qmt_data::ILeaveType* LeaveType(std::int32_t id) { return data.GetLeaveTypes()->GetByID(id); }
    // Returns a reference, so the empty string has to be static to outlive the call. A reference
    // into rest.posts lasts only until that vector is cleared or grows.
    const std::u16string& LastPost()
    {
        static const std::u16string none;
        return rest.posts.empty() ? none : rest.posts.back().changes;
    }
    // A plain substring search in the last post. Without a post it searches an empty string and
    // gives false, so a missing post fails an expectation instead of crashing it.
    bool Posted(const char16_t* part) { return LastPost().find(part) != std::u16string::npos; }
};

// The defaults have two layers: built-in values, which also serve a null settings pointer, and the
// LeaveTypeDlgDefault keys, which replace them one by one.
TEST(LeaveTypeRules, ANewLeaveTypeTakesItsDefaultsFromTheSettings)
{
    CFakeSettings settings;
    EXPECT_EQ(NewLeaveTypeFields(&settings).entitlementDays, 30);
    // Colour numbers hold red in the lowest byte, so 0x0000FF is full red and not blue.
    EXPECT_EQ(NewLeaveTypeFields(nullptr).barColour, 0x0000FFu);
    settings.SetString("LeaveTypeDlgDefaultEntitlementInDays", u"25");
    settings.SetBool("LeaveTypeDlgDefaultBoldText", true);
    settings.SetString("LeaveTypeDlgDefaultTextColor", u"#102030");
    settings.SetString("LeaveTypeDlgDefaultBarColor", u"#405060");
    settings.SetString("LeaveTypeDlgDefaultBkColor", u"#708090");
    const LeaveTypeFields fields = NewLeaveTypeFields(&settings);
    EXPECT_EQ(fields.entitlementDays, 25);
    EXPECT_TRUE(fields.boldText);
    // The text form is red, green, blue and the number is the reverse: #102030 has red 0x10, green
    // 0x20 and blue 0x30, which gives 0x302010.
    EXPECT_EQ(fields.textColour, 0x302010u);
    EXPECT_EQ(fields.barColour, 0x605040u);
    EXPECT_EQ(fields.backgroundColour, 0x908070u);
    EXPECT_TRUE(fields.countAll);
    // A new leave type has no category, yet the number behind the clear check is 1 and not 0, so
    // it already lies in the range 1 to 20 when the check is set.
    EXPECT_FALSE(fields.hasCategory);
    EXPECT_EQ(fields.category, 1);
}

// Each case reads the fields of one stored item, changes them as a user could, and applies them to
// a copy. A value whose switch is off must come out as stored, whatever the field holds by then.
TEST_F(LeaveTypes, FieldsUnderASwitchThatIsOffKeepTheirStoredValues)
{
    qmt_data::ILeaveType* stored = data.GetLeaveTypes()->CreateItem();
    stored->SetChargeType(2);
    // The stored hours, days and carry-over make the baseline 7.5, 28, true that the cases expect
    // wherever the edit must not get through.
    stored->SetChargeHours(7.5);
    stored->SetEntitled(true);
    stored->SetDefaultEntitlementInDays(28);
    stored->SetEntitlementCarryOver(true);
    // Category 0 stands for no category. FieldsOf turns it into a clear check and ApplyFields
    // turns the clear check back into 0.
    stored->SetCategory(0);
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(LeaveTypeFields&);
        // From here on the members are the values expected on the scratch item after ApplyFields,
        // not input.
        double chargeHours, days;
        bool carryOver;
        std::int32_t category;
    };
    const Case cases[] = {
        {"another charge type keeps the hours",
         [](LeaveTypeFields& f) {
             // The switch and the value under it change together: the hours typed as 1 must be
             // dropped because charge type 0 takes none, and the stored 7.5 stays.
             f.chargeType = 0;
             f.chargeHours = 1;
         },
         7.5, 28, true, 0},
        {"charge type 2 takes the hours", [](LeaveTypeFields& f) { f.chargeHours = 6; }, 6, 28, true, 0},
        {"no entitlement keeps days and carry-over",
         [](LeaveTypeFields& f) {
             // Both values under the entitlement differ from the stored ones, so writing either of
             // them would show: 5 against 28 days, and false against true.
             f.entitled = false;
             f.entitlementDays = 5;
             f.carryOver = false;
         },
         7.5, 28, true, 0},
        {"a category number without the check sends 0", [](LeaveTypeFields& f) { f.category = 7; }, 7.5, 28, true, 0},
        {"the check sends the number, within 1 to 20",
         [](LeaveTypeFields& f) {
             // With the check set the number is sent but limited to the range: 25 becomes 20.
             f.hasCategory = true;
             f.category = 25;
         },
         7.5, 28, true, 20},
    };
    for (const Case& c : cases) {
        // The fields are read anew for each case, so that a change made by one case does not reach
        // the next.
        LeaveTypeFields fields = FieldsOf(stored);
        EXPECT_FALSE(fields.hasCategory) << "category 0 opens with the check clear";
        EXPECT_EQ(fields.category, 1) << "and the number 1";
        c.change(fields);
        qmt_data::ILeaveType* scratch = data.GetLeaveTypes()->CreateItem();
        // The copy puts the stored values on the scratch item. Without it there would be nothing
        // for ApplyFields to keep, and the cases with a switch off would compare against a new
        // item's own values.
        scratch->CopyFrom(stored);
        ApplyFields(fields, scratch);
        EXPECT_EQ(scratch->GetChargeHours(), c.chargeHours) << c.what;
        EXPECT_EQ(scratch->GetDefaultEntitlementInDays(), c.days) << c.what;
        EXPECT_EQ(scratch->GetEntitlementCarryOver(), c.carryOver) << c.what;
        EXPECT_EQ(scratch->GetCategory(), c.category) << c.what;
        scratch->ReleaseIfDetached();
    }
    stored->ReleaseIfDetached();
}

// Every field the dialog shows comes from the stored leave type and goes back
// onto the saved item unchanged, the switches among them (a fresh item, so
// that nothing reaches it through a copy).
TEST_F(LeaveTypes, AnEditedLeaveTypeOpensWithItsStoredFieldsAndSavesThemBack)
{
    qmt_data::ILeaveType* stored = data.GetLeaveTypes()->CreateItem();
    stored->SetColorText(0x102030);
    stored->SetColorBar(0x405060);
    stored->SetColorBk(0x708090);
    stored->SetBoldText(true);
    stored->SetChargeType(1);
    stored->SetEntitled(true);
    stored->SetDefaultEntitlementInDays(12.5);
    stored->SetEntitlementCarryOver(true);
    // The opposite of what NewLeaveTypeFields gives, so a default that slipped in on the way would
    // be noticed.
    stored->SetCountAll(false);
    // The edge case of the category: 1 is also the number shown while the check is clear, so only
    // hasCategory tells a stored 1 from a stored 0.
    stored->SetCategory(1);
    stored->SetHidden(true);
    const LeaveTypeFields fields = FieldsOf(stored);
    EXPECT_TRUE(fields.hasCategory) << "category 1 is a category";
    qmt_data::ILeaveType* saved = data.GetLeaveTypes()->CreateItem();
    ApplyFields(fields, saved);
    // Every getter is turned into a double so that flags, numbers and colours fit into one table.
    // The comparison stays exact, since small whole numbers, 24-bit colours and 12.5 all have an
    // exact double.
    const std::pair<const char*, double (*)(qmt_data::ILeaveType*)> cases[] = {
        {"text colour", [](qmt_data::ILeaveType* t) { return double(t->GetColorText()); }},
        {"bar colour", [](qmt_data::ILeaveType* t) { return double(t->GetColorBar()); }},
        {"background colour", [](qmt_data::ILeaveType* t) { return double(t->GetColorBk()); }},
        {"bold", [](qmt_data::ILeaveType* t) { return double(t->GetBoldText()); }},
        {"charge type", [](qmt_data::ILeaveType* t) { return double(t->GetChargeType()); }},
        {"entitled", [](qmt_data::ILeaveType* t) { return double(t->GetEntitled()); }},
        {"days", [](qmt_data::ILeaveType* t) { return t->GetDefaultEntitlementInDays(); }},
        {"carry-over", [](qmt_data::ILeaveType* t) { return double(t->GetEntitlementCarryOver()); }},
        {"count all", [](qmt_data::ILeaveType* t) { return double(t->GetCountAll()); }},
        {"category", [](qmt_data::ILeaveType* t) { return double(t->GetCategory()); }},
        {"hidden", [](qmt_data::ILeaveType* t) { return double(t->IsHidden()); }},
    };
    for (const auto& [what, get] : cases)
        EXPECT_EQ(get(saved), get(stored)) << what;
    saved->ReleaseIfDetached();
    stored->ReleaseIfDetached();
}

// An edit is sent as an update of the stored leave type, described as one.
TEST_F(LeaveTypes, AnEditIsPostedAsAnUpdateWithTheUpdateDescription)
{
    // The script plays the user: each step handles one modal dialog, in the order in which they
    // open, and the value it returns becomes the result of that DoModal.
    CModalScript script({[&](CDialog& dialog) {
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The first flag asks for a new item and the second for read-only. With both false the dialog
    // edits the given leave type in place.
    CLeaveTypeDlg dialog(Services(), LeaveType(1), false, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Fatal on purpose, because rest.posts[0] is read below.
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_TRUE(Posted(u"\"leave_type\":{\"u\":[{")) << Narrow(LastPost());
    // An update names its item by id inside the "u" list, whereas a new leave type goes into the
    // "c" list.
    EXPECT_TRUE(Posted(u"\"id\":1,")) << Narrow(LastPost());
    EXPECT_EQ(rest.posts[0].description, ResString(7576));
}

TEST_F(LeaveTypes, TheItemDialogOpensFromItsTemplateWithEveryControl)
{
    CModalScript script({[&](CDialog& dialog) {
        // The helper returns the ids it did not find, so a failure prints exactly which controls
        // the template lacks.
        EXPECT_EQ(MissingControls(dialog, {1041, 1042, 1092, 1093, 1094, 1095, 1213, 1216, 1217, 1218, 1219, 1220,
                                           1221, 1222, 1227, 1228, 1053, 1023, 1024, 1129, 1, 2}),
                  std::vector<int>{});
        EXPECT_EQ(dialog.windowTitle(), LoadResString(7571));
        EXPECT_EQ(dialog.Control<QLineEdit>(1041)->text(), "Holiday");
        // The stored leave type has charge type 0, no entitlement and no category, so the three
        // dependent fields must be disabled from the start and not only after a first click.
        EXPECT_FALSE(Enabled(dialog, CLeaveTypeDlg::ChargeHoursId)) << "charge type 0";
        EXPECT_FALSE(Enabled(dialog, CLeaveTypeDlg::DaysId)) << "not entitled";
        EXPECT_FALSE(Enabled(dialog, CLeaveTypeDlg::CategoryId)) << "no category";
        // click() sends the button's signals as a mouse click would, and the dialog must react to
        // them by enabling the fields under the switch.
        dialog.Control<QAbstractButton>(CLeaveTypeDlg::EntitledId)->click();
        EXPECT_TRUE(Enabled(dialog, CLeaveTypeDlg::DaysId));
        EXPECT_TRUE(Enabled(dialog, CLeaveTypeDlg::CarryOverId));
        // The charge type is the button's distance from ChargeNoneId, so + 2 selects charge type
        // 2, the one that takes hours.
        dialog.Control<QAbstractButton>(CLeaveTypeDlg::ChargeNoneId + 2)->click();
        EXPECT_TRUE(Enabled(dialog, CLeaveTypeDlg::ChargeHoursId));
        SaveScreenshot(dialog, "leave-type");
        return int(IDCANCEL);
    }});
    CLeaveTypeDlg dialog(Services(), LeaveType(1), false, false);
    // Checked before the dialog runs, because the script's lookups rely on the controls of the
    // real template.
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(rest.posts.empty());
}

// Every step opens a fresh dialog for a new leave type, types both names and presses OK. The
// checks on the names come before the post, so a rejected name must show its message and send
// nothing.
TEST_F(LeaveTypes, SavingChecksTheNamesAndFollowsTheServicesAnswer)
{
    struct Step
    {
        const char* what;
        const char* name;
        const char* shortName;
        // What the service reports for the post; answer below is the button given to any message
        // box.
        int result;
        int answer;
        std::vector<int> messages;
        int posts;
        // The dialog's end code after OK, where 0 means that it is still open.
        int endCode;
    };
    // Result 5 keeps the dialog open without a message of its own. Result 4 asks: Yes goes back to
    // the dialog (end code 0), No leaves it with 1000. The successful step has to stay last, since
    // the checks after the loop read its post.
    const Step steps[] = {
        {"no name", "", "P", 0, IDOK, {7580}, 0, 0},
        {"a name in use", "Holiday", "P", 0, IDOK, {7582}, 0, 0},
        {"no short name", "Parental", "", 0, IDOK, {7581}, 0, 0},
        {"a failure keeps the dialog open", "Parental", "P", 5, IDOK, {}, 1, 0},
        {"a refused duplicate, going back", "Parental", "P", 4, IDYES, {7583}, 1, 0},
        {"a refused duplicate, giving up", "Parental", "P", 4, IDNO, {7583}, 1, 1000},
        {"only success saves", "parental", "P", 0, IDOK, {}, 1, IDOK},
    };
    for (const Step& step : steps) {
        // Boxes and posts pile up in the fixture, and each step counts only its own.
        messages.boxes.clear();
        rest.posts.clear();
        rest.result = step.result;
        messages.answer = step.answer;
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(1041)->setText(step.name);
            dialog.Control<QLineEdit>(1042)->setText(step.shortName);
            dialog.ClickControl(IDOK);
            // While the dialog is still open this returns 0, which also ends it, so a step that
            // keeps the dialog open does not block the loop.
            return dialog.GetEndCode();
        }});
        CLeaveTypeDlg dialog(Services(), nullptr, true, false);
        EXPECT_EQ(dialog.DoModal(), step.endCode) << step.what;
        EXPECT_EQ(messages.Ids(), step.messages) << step.what;
        EXPECT_EQ(int(rest.posts.size()), step.posts) << step.what;
    }
    EXPECT_TRUE(Posted(u"\"leave_type\":{\"c\":[")) << Narrow(LastPost());
    EXPECT_TRUE(Posted(u"\"name\":\"parental\""));
    // The visible leave types end at position 3, so the new one is placed behind them at 4.
    EXPECT_TRUE(Posted(u"\"position\":4"));
    EXPECT_EQ(rest.posts.back().description, ResString(7575));
}

TEST_F(LeaveTypes, ACopyIsANewLeaveTypeWithTheSuffixAndReadOnlyShowsOnly)
{
    // One script serves two dialogs that run one after the other: the first step belongs to the
    // copy, the second to the read-only viewer.
    CModalScript script({[&](CDialog& dialog) {
                             EXPECT_EQ(dialog.Control<QLineEdit>(1041)->text(), "Holiday" + LoadResString(3040));
                             // A copy carries the title of a new leave type, not that of an edited
                             // one, which would be 7571.
                             EXPECT_EQ(dialog.windowTitle(), LoadResString(7570));
                             dialog.ClickControl(IDOK);
                             return dialog.GetEndCode();
                         },
                         [&](CDialog& dialog) {
                             EXPECT_EQ(dialog.windowTitle(), LoadResString(7572));
                             EXPECT_FALSE(Enabled(dialog, IDOK));
                             return int(IDCANCEL);
                         }});
    CLeaveTypeDlg copy(Services(), LeaveType(1), true, false);
    EXPECT_EQ(copy.DoModal(), IDOK);
    EXPECT_TRUE(Posted(u"\"c\":[")) << "a copy is created, not updated";
    EXPECT_TRUE(Posted(u"\"no_absence\":false")) << "fields without a control are the new item's own";
    CLeaveTypeDlg viewer(Services(), LeaveType(1), false, true);
    viewer.DoModal();
}

TEST_F(LeaveTypes, TheListOpensFromItsTemplateAndDeletesAfterAsking)
{
    // With a target set, the service's answer is applied to the schedule. The list can lose its
    // entry only this way, because the deletion itself is merely posted.
    rest.applyTo = &data;
    std::vector<std::u16string> shown;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(MissingControls(dialog, {1019, 1021, 1022, 1032, 1033, 1036, 1044}), std::vector<int>{});
        auto* list = dialog.Control<QListWidget>(1019);
        // The schedule has five leave types, and the list starts without the hidden one.
        EXPECT_EQ(list->count(), 4) << "Training is hidden";
        EXPECT_EQ(list->currentRow(), 0);
        SaveScreenshot(dialog, "leave-types");

        // Holiday is named by an entitlement: the in-use question, and No.
        list->setCurrentRow(2);
        // The answer must be set before the click, because the box is asked and answered while
        // ClickControl runs.
        messages.answer = IDNO;
        dialog.ClickControl(1021);
        EXPECT_TRUE(rest.posts.empty());

        // Unused, the last entry, is not in use: the plain question, and Yes.
        list->setCurrentRow(3);
        messages.answer = IDYES;
        // The answer confirms the deletion of id 5. Applied to the schedule it leaves three
        // visible entries, so the old row 3 no longer exists and the selection must step back to
        // row 2.
        rest.answer = u"{\"leave_type\":{\"d\":[{\"id\":5}]}}";
        dialog.ClickControl(1021);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 2) << "the new last entry";
        return int(IDOK);
    }});
    CLeaveTypesDlg dialog(Services(), false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One box for each click on Delete, in click order: first Holiday, which is in use, then
    // Unused. The test stops here if one is missing, as both are read by index.
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].stringId, 7551);
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.boxes[0].text.contains("Holiday"));
    EXPECT_EQ(messages.boxes[1].stringId, 7550);
    EXPECT_EQ(messages.boxes[1].icon, MessageIcon::Question);
    for (const MessageBoxRequest& box : messages.boxes)
        EXPECT_EQ(box.defaultCode, IDNO) << box.stringId << ": Enter deletes nothing";
    // Only the question answered with Yes led to a post. A deletion lists bare ids, without an
    // object around each.
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].changes, u"{\"leave_type\":{\"d\":[5]}}");
    EXPECT_EQ(rest.posts[0].description, ResString(7562));
}

TEST_F(LeaveTypes, WithoutConfirmationAnItemInUseIsDeletedAtOnce)
{
    // The setting silences both questions, so even Holiday, which an entitlement names, is posted
    // for deletion without a box.
    settings.SetBool("LeaveTypesDlgConfirmDelete", false);
    rest.result = 5; // the deletion fails: the entry stays selected
    CModalScript script({[&](CDialog& dialog) {
        auto* list = dialog.Control<QListWidget>(1019);
        list->setCurrentRow(2);
        dialog.ClickControl(1021);
        EXPECT_EQ(list->currentItem()->text(), "Holiday");
        return int(IDOK);
    }});
    CLeaveTypesDlg dialog(Services(), false);
    dialog.DoModal();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(rest.posts.size(), 1u);
}

TEST_F(LeaveTypes, AReadOnlyListOpensItemsButChangesNothing)
{
    CModalScript script({[&](CDialog& dialog) {
                             // Read-only disables deleting (1021) and sorting (1033) as well as
                             // 1032. The Edit button 1022 stays usable but changes its caption,
                             // because it now only shows the item.
                             for (int id : {1032, 1021, 1033})
                                 EXPECT_FALSE(Enabled(dialog, id)) << id;
                             EXPECT_TRUE(Enabled(dialog, 1022));
                             EXPECT_EQ(dialog.Control<QAbstractButton>(1022)->text(), LoadResString(3031));
                             // The argument stands for the Ctrl key, which must not lead to a copy
                             // here. The item dialog opens inside this call, so the second step
                             // has finished before the next line runs.
                             static_cast<CLeaveTypesDlg&>(dialog).OnListDoubleClick(true);
                             return int(IDOK);
                         },
                         [&](CDialog& item) {
                             EXPECT_EQ(item.GetTemplateId(), CLeaveTypeDlg::TemplateId) << "Ctrl opens, not copies";
                             EXPECT_FALSE(Enabled(item, IDOK));
                             return int(IDCANCEL);
                         }});
    CLeaveTypesDlg dialog(Services(), true);
    dialog.DoModal();
    // A step that never ran would skip its expectations silently; the empty script proves that the
    // item dialog did open.
    EXPECT_EQ(script.Remaining(), 0u);
}

// Toggling refills the list, and rows can shift when hidden items come and go, so the selected
// entry is looked for again by its name.
TEST_F(LeaveTypes, ShowingHiddenItemsKeepsTheSelectionByName)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& list = static_cast<CLeaveTypesDlg&>(dialog);
        auto* widget = dialog.Control<QListWidget>(1019);
        widget->setCurrentRow(2); // Holiday
        list.ToggleShowHidden();
        EXPECT_EQ(widget->count(), 5);
        EXPECT_EQ(widget->currentItem()->text(), "Holiday");
        widget->setCurrentRow(3); // Training, hidden
        // Training leaves the list while it is selected, so there is no name left to find and the
        // selection falls back to row 0.
        list.ToggleShowHidden();
        EXPECT_EQ(widget->count(), 4);
        EXPECT_EQ(widget->currentRow(), 0) << "a hidden selection gives way to the first entry";
        return int(IDOK);
    }});
    CLeaveTypesDlg dialog(Services(), false);
    dialog.DoModal();
}

TEST_F(LeaveTypes, TheSortDialogPostsOnlyTheMovedPositions)
{
    // sick 1, Sick 1, Holiday 2, Unused 3: moving Unused to the top deals
    // out 1, 2, 3, 4 in the order Unused, sick, Sick, Holiday.
    CModalScript script({[&](CDialog& list) {
                             // The click returns only after the sort dialog has closed, so the
                             // second step runs inside the first.
                             EXPECT_TRUE(list.ClickControl(1033));
                             return int(IDOK);
                         },
                         [&](CDialog& sort) {
                             EXPECT_EQ(MissingControls(sort, {1045, 1019, 1246, 1247, 1248, 1, 2}), std::vector<int>{});
                             EXPECT_EQ(sort.windowTitle(), LoadResString(7590));
                             auto* entries = sort.Control<QListWidget>(1019);
                             EXPECT_EQ(entries->count(), 4);
                             EXPECT_FALSE(Enabled(sort, 1247)) << "the first entry cannot move up";
                             entries->setCurrentRow(3);
                             EXPECT_FALSE(Enabled(sort, 1248)) << "the last cannot move down";
                             // The selection travels with the moved entry, so three clicks on the
                             // same button take Unused from row 3 to row 0.
                             for (int i = 0; i < 3; ++i)
                                 sort.ClickControl(1247);
                             EXPECT_EQ(entries->item(0)->text(), "Unused");
                             SaveScreenshot(sort, "sort-leave-types");
                             // The first OK fails and the second succeeds in the same dialog,
                             // which therefore posts twice; the order made by the user must
                             // survive the failure.
                             rest.result = 5;
                             sort.ClickControl(IDOK);
                             EXPECT_EQ(sort.GetEndCode(), 0) << "a failure keeps the sort dialog open";
                             rest.result = 0;
                             sort.ClickControl(IDOK);
                             return sort.GetEndCode();
                         }});
    CLeaveTypesDlg dialog(Services(), false);
    dialog.DoModal();
    ASSERT_EQ(rest.posts.size(), 2u);
    // All four are sent because each position changes: Unused 3 to 1, sick 1 to 2, Sick 1 to 3 and
    // Holiday 2 to 4.
    EXPECT_EQ(rest.posts[1].changes, u"{\"leave_type\":{\"u\":[{\"id\":5,\"position\":1},{\"id\":2,\"position\":2},"
                                     u"{\"id\":3,\"position\":3},{\"id\":1,\"position\":4}]}}");
    EXPECT_EQ(rest.posts[1].description, ResString(7593));
}

// Every case changes the order through the list control itself, and OK must then post just the
// items whose new position differs from the stored one.
TEST_F(LeaveTypes, TheSortDialogStoresTheOrderOfItsDragListMoves)
{
    // sick (id 2) 1, Sick (3) 1, Holiday (1) 2, Unused (5) 3; four items on
    // the positions 1, 2, 3, 4 in the order the list is left in.
    const struct
    {
        const char* name;
        std::function<void(CCustomDragListBox&)> move;
        std::vector<QString> order;
        std::u16string posted;
    } cases[] = {
        {"Alt+Down on the first entry",
         [](CCustomDragListBox& list) {
             // Moving sick below Sick gives Sick position 1, which it already has, so only sick (1
             // to 2), Holiday (2 to 3) and Unused (3 to 4) are posted.
             list.SetCurSel(0);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
             QApplication::sendEvent(&list, &key);
         },
         {"Sick", "sick", "Holiday", "Unused"},
         u"{\"leave_type\":{\"u\":[{\"id\":2,\"position\":2},{\"id\":1,\"position\":3},"
         u"{\"id\":5,\"position\":4}]}}"},
        {"Holiday dragged behind the last entry",
         [](CCustomDragListBox& list) {
             list.SetCurSel(2);
             // A fatal check leaves only this lambda and not the test; the comparison of the order
             // afterwards still reports the case.
             ASSERT_TRUE(list.BeginDrag());
             ASSERT_TRUE(list.HasEmptyRow());
             // Row 4 is one past the last of the four entries, that is, behind Unused. Unused then
             // keeps position 3 and sick keeps 1, so just Sick (1 to 2) and Holiday (2 to 4) are
             // sent.
             list.DragOver(4);
             list.Drop(4);
         },
         {"sick", "Sick", "Unused", "Holiday"},
         u"{\"leave_type\":{\"u\":[{\"id\":3,\"position\":2},{\"id\":1,\"position\":4}]}}"},
        {"Unused dropped on the first entry",
         [](CCustomDragListBox& list) {
             list.SetCurSel(3);
             ASSERT_TRUE(list.BeginDrag());
             // Dropping on row 0 puts the entry in front of it, the same order that three clicks
             // on Move up give.
             list.DragOver(0);
             list.Drop(0);
         },
         {"Unused", "sick", "Sick", "Holiday"},
         u"{\"leave_type\":{\"u\":[{\"id\":5,\"position\":1},{\"id\":2,\"position\":2},"
         u"{\"id\":3,\"position\":3},{\"id\":1,\"position\":4}]}}"},
        // Letter case does not count: sick and Sick stay side by side (in
        // the order they had).
        {"sorted by name",
         [](CCustomDragListBox& list) {
             // The button belongs to the dialog and not to the list, so it is reached through the
             // list's window.
             auto* sort = dynamic_cast<CDialog*>(list.window());
             ASSERT_NE(sort, nullptr);
             list.SetCurSel(3);
             sort->ClickControl(1246); // sort by name
         },
         {"Holiday", "sick", "Sick", "Unused"},
         u"{\"leave_type\":{\"u\":[{\"id\":1,\"position\":1},{\"id\":2,\"position\":2},"
         u"{\"id\":3,\"position\":3},{\"id\":5,\"position\":4}]}}"},
    };
    // No answer is applied to the schedule here, so the stored positions stay as they are and each
    // case starts from the same order.
    for (const auto& c : cases) {
        rest.posts.clear();
        CModalScript script({[&](CDialog& list) {
                                 EXPECT_TRUE(list.ClickControl(1033));
                                 return int(IDOK);
                             },
                             [&](CDialog& sort) {
                                 auto* entries = sort.Control<CCustomDragListBox>(1019);
                                 if (entries == nullptr) {
                                     ADD_FAILURE() << c.name << ": the list is no drag list";
                                     // The cast keeps both return statements at int, as a lambda's
                                     // deduced return type requires.
                                     return int(IDCANCEL);
                                 }
                                 c.move(*entries);
                                 std::vector<QString> order;
                                 for (int row = 0; row < entries->GetCount(); ++row)
                                     order.push_back(entries->GetText(row));
                                 EXPECT_EQ(order, c.order) << c.name;
                                 const int selected = entries->GetCurSel();
                                 // The move buttons must follow the selection after a drag, a key
                                 // press or a sort too, not just after their own clicks.
                                 EXPECT_EQ(Enabled(sort, 1247), selected > 0) << c.name;
                                 EXPECT_EQ(Enabled(sort, 1248), selected < entries->GetCount() - 1) << c.name;
                                 sort.ClickControl(IDOK);
                                 return sort.GetEndCode();
                             }});
        CLeaveTypesDlg dialog(Services(), false);
        dialog.DoModal();
        EXPECT_EQ(script.Remaining(), 0u) << c.name;
        ASSERT_EQ(rest.posts.size(), 1u) << c.name;
        EXPECT_EQ(rest.posts[0].changes, c.posted) << c.name;
    }
}

// A button that the last move or a lost selection disabled hands the focus
// to the dialog's fallback: Cancel in the sort dialog, Close in the list (not
// on to the next button, which may be OK).
TEST_F(LeaveTypes, TheFocusOfADisabledButtonGoesToTheFallback)
{
    // Control widgets are named "id" plus their number, so the names checked below identify the
    // controls; no focus at all gives an empty name.
    const auto nameOf = [](QWidget* widget) { return widget != nullptr ? widget->objectName().toStdString() : ""; };
    std::string sortFocus, listFocus;
    CModalScript script({[&](CDialog& list) {
                             // Qt gives a widget the focus only in an active window, so each step
                             // shows and activates its dialog first.
                             list.show();
                             list.activateWindow();
                             EXPECT_TRUE(list.ClickControl(1033));
                             list.GetDlgItem(1022)->setFocus();
                             // Row -1 clears the selection, which disables the very button that
                             // holds the focus.
                             list.Control<QListWidget>(1019)->setCurrentRow(-1); // Edit goes off
                             EXPECT_FALSE(Enabled(list, 1022));
                             listFocus = nameOf(list.focusWidget());
                             return int(IDOK);
                         },
                         [&](CDialog& sort) {
                             sort.show();
                             sort.activateWindow();
                             // Row 2 of four is one above the end, so a single move down makes it
                             // the last entry and disables the focused button.
                             sort.Control<QListWidget>(1019)->setCurrentRow(2);
                             sort.GetDlgItem(1248)->setFocus();
                             sort.ClickControl(1248);
                             EXPECT_FALSE(Enabled(sort, 1248));
                             sortFocus = nameOf(sort.focusWidget());
                             return int(IDCANCEL);
                         }});
    CLeaveTypesDlg dialog(Services(), false);
    dialog.DoModal();
    EXPECT_EQ(sortFocus, "id2");
    EXPECT_EQ(listFocus, "id1036");
}

// The views ask for a leave type's or a shift type's dialog by its address:
// only a live item of the message's own kind opens, by its id, so that an
// address the views kept over a refresh is never read.
TEST_F(LeaveTypes, TheViewsOpenTheDialogOfALiveItemOnly)
{
    qmt_data::ILeaveType* holiday = LeaveType(1);
    const auto address = reinterpret_cast<std::uintptr_t>(holiday);
    // The number is only compared with the addresses of live items and never read through, which
    // is the behaviour under test.
    const std::uintptr_t freed = address + 8; // no item lives there
    struct Case
    {
        unsigned message;
        std::uintptr_t item;
        std::int32_t id;
    };
    // Id 0 means that there is nothing to open. A live address is not enough: under the message
    // for shift types, or under a message of neither kind, it gives 0 as well.
    const Case cases[] = {
        {qmt_organisation::kMessageEditLeaveType, address, 1},
        {qmt_organisation::kMessageEditShiftType, address, 0}, // not a shift type
        {qmt_organisation::kMessageEditLeaveType, freed, 0},
        {qmt_organisation::kMessageEditLeaveType, 0, 0},
        {6226, address, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmt_organisation::ItemIdOfViewMessage(c.message, c.item, &data), c.id) << c.message;

    CModalScript script({[&](CDialog& dialog) {
        EXPECT_TRUE(dialog.windowTitle().startsWith(LoadResString(7572))) << "read-only";
        EXPECT_FALSE(Enabled(dialog, IDOK));
        return int(IDCANCEL);
    }});
    // The first true asks for read-only, which the step sees in the title and in the disabled OK
    // button.
    EXPECT_EQ(qmt_organisation::RunViewItemDialog(qmt_organisation::kMessageEditLeaveType, 1, Services(),
                                                  true, nullptr),
              IDCANCEL);
    EXPECT_EQ(script.Remaining(), 0u);
    // The script is used up by now, and no leave type has id 99. The call must return IDCANCEL by
    // itself, just as if the user had cancelled.
    EXPECT_EQ(qmt_organisation::RunViewItemDialog(qmt_organisation::kMessageEditLeaveType, 99, Services(),
                                                  false, nullptr),
              IDCANCEL)
        << "gone after a refresh: no dialog";
}

} // namespace
