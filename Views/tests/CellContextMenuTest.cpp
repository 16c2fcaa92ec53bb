// The cell context menus on the real data module: which entries each
// selection offers to which user, and what the chosen entries send.
#include "CellEntryFixture.h"

#include <Dialog.h>
#include <DataInputItemLists.h>
#include <MessageBox.h>
#include <ResourceLibrary.h>
#include <RosterCellData.h>
#include <RosterList.h>
#include <NotesInput.h>
#include <gmock/gmock.h>

using namespace views_test;
using qmt_platform::IDNO;
using qmt_platform::IDYES;
using testing::HasSubstr;

namespace {

// Gives the changes of the post at this index as UTF-8 text, the first post unless told otherwise.
// Without such a post it gives an empty string, so that a HasSubstr check on it fails with a
// readable message instead of reading past the end of the list.
std::string Sent(const CScheduleRig& rig, std::size_t index = 0)
{
    return index < rig.rest.posts.size()
               ? qmt_platform::ToQString(rig.rest.posts[index].changes).toStdString()
               : std::string();
}

// The menus of one employee row over a range; the recorded menu.
std::string EmployeeMenu(CCellRig& rig, std::int32_t employee, int from, int to,
                         const std::string& choose = {})
{
    // The recorder has to stand, with its choice set, before the menu is shown, because the menu
    // is answered within the call. The outcome of the call is dropped here: callers judge by the
    // recorded menu, the message boxes and the posts. An empty choice picks nothing.
    CMenuRecorder menus;
    menus.choose = choose;
    ShowEmployeeCellContextMenu(rig.host, employee, Jan(from), Jan(to), 0, nullptr);
    // "(none)" means that no menu was shown at all, while an empty string is a menu that was shown
    // without entries. The read-only user who may not see the note gets the second.
    return menus.menus.empty() ? "(none)" : menus.menus.front();
}

} // namespace

// Checks the menu builder by itself, without a schedule: how command ids are given out, how
// ampersands are escaped, which separators survive and how an id leads back to its command.
TEST(CellContextMenuBuilder, CommandIdsGrowAcrossSubmenusAndSeparatorsAreTidied)
{
    qmt_rest::test::EnsureApplication();
    // The 3 is the first command id. It goes to "A && B", the submenu takes none, its entry gets 4
    // and the next entry of the root gets 5, so one counter serves the whole tree in the order of
    // adding.
    CCellContextMenu menu(3);
    menu.AddSeparator(menu.Root());
    // The last argument asks for ampersands to be doubled, so "A & B" is described as "A && B".
    // With false, as for "x&y" below, the text is taken as it stands and a caller can place a
    // mnemonic.
    EXPECT_EQ(menu.AddItemText(menu.Root(), u"A & B", CellCommand::NewNote, {}, true), 3u);
    // The reference is used after more entries were added to the root, so an entry has to stay
    // where it is in memory while the list of its siblings grows.
    CellMenuEntry& sub = menu.AddSubmenu(menu.Root(), 30070);
    menu.AddSeparator(menu.Root());
    menu.AddSeparator(menu.Root());
    EXPECT_EQ(menu.AddItemText(sub, u"x&y", CellCommand::EnterShiftType, {}, false), 4u);
    EXPECT_EQ(menu.AddItem(menu.Root(), 30000, CellCommand::DeleteNotes), 5u);
    menu.AddSeparator(menu.Root());
    // Before this call the root holds a separator at the start, two in a row after the submenu and
    // one at the end. Tidying drops the first and the last and makes one of the pair, which leaves
    // the single "-" expected below.
    CCellContextMenu::TidySeparators(menu.Root());
    EXPECT_EQ(DescribeMenu(menu.Root()), "A && B,30070{x&y},-,30000");
    EXPECT_EQ(menu.Command(4).kind, CellCommand::EnterShiftType);
    // The ids given out are 3 to 5. One below the range and one above it both give the None
    // command, so an id that belongs to no entry can be looked up without a check beforehand.
    EXPECT_EQ(menu.Command(0).kind, CellCommand::None);
    EXPECT_EQ(menu.Command(99).kind, CellCommand::None);
}

// Nothing is chosen in these cases; the whole described menu is compared, so an entry too many
// fails as well as a missing one. The number of items and of their types decides the form: one
// absence gives 30042, two of one leave type give 30043, and absences of two leave types give the
// submenu 30044.
TEST(CellContextMenu, EntriesOfAnEmployeeSelectionByUserAndCells)
{
    const struct
    {
        const char* what;
        std::int32_t collaborator;
        bool admin;
        std::int32_t rights;
        std::int32_t employee;
        int from;
        int to;
        // Written as DescribeMenu prints it: a number for an entry added by id, the text for one
        // added by text, braces around a submenu's entries and "-" for a separator. The entry for
        // all items at once drops out when one of them is barred to the user: Ash's Jan 3 gives
        // collaborator 7 30044{30045,-,Sick,Vacation}, but Jan 3 to 5, with a Training among the
        // absences, gives 30044{Sick,Vacation}.
        const char* menu;
        // Stands last and has a default, so that a case names a schedule just when it needs a
        // changed one. It is an owning string because the rig is handed its c_str(), and the table
        // outlives every rig built from it.
        std::u16string schedule = kCellSchedule;
    } cases[] = {
        {"two shift types, a workplace, a note with a link", 1, true, qmt_data::RightsFull, 1, 2, 2,
         "30070{30071,-,Late,Early,Night},30100{30101,-,Late,Early},-,30111{Early,Late},-,30170,30162,-,"
         "30040{30041,-,Sick,Vacation,Training},-,30001,30002,-,30004"},
        {"restricted user without category 3 nor custom shifts", 7, false, qmt_data::RightsRestricted, 1, 2,
         2,
         "30070{Early,Night},30100{Early},-,30111{Early},-,30170,30162,-,30040{30041,-,Sick,Vacation},-,"
         "30001,"
         "30002,-,30004"},
        {"read-only user: only the link", 8, false, qmt_data::RightsReadOnly, 1, 2, 2, "30004"},
        // The note is not his to see: not even its link.
        {"read-only user without the notes of employees he may only read", 8, false, qmt_data::RightsReadOnly, 1,
         2, 2, "", CellScheduleHidingReadOnlyNotes()},
        {"absences of two leave types", 1, true, qmt_data::RightsFull, 1, 3, 3,
         "30070{30071,-,Late,Early,Night},-,30040{30041,-,Sick,Vacation,Training},30044{30045,-,Sick,"
         "Vacation},-,"
         "30000"},
        {"restricted user: absences of two leave types", 7, false, qmt_data::RightsRestricted, 1, 3, 3,
         "30070{Early,Night},-,30040{30041,-,Sick,Vacation},30044{30045,-,Sick,Vacation},-,30000"},
        {"one note and one absence over several days", 1, true, qmt_data::RightsFull, 1, 4, 5,
         "30070{30071,-,Late,Early,Night},-,30040{30041,-,Sick,Vacation,Training},30042,-,30000,30001,30002"},
        {"restricted user: an absence of a category not held", 7, false, qmt_data::RightsRestricted, 1, 3, 5,
         "30070{Early,Night},-,30040{30041,-,Sick,Vacation},30044{Sick,Vacation},-,30000,30001,30002"},
        {"a shift without workplace: every workplace offered", 1, true, qmt_data::RightsFull, 3, 4, 4,
         "30070{30071,-,Late,Early,Night},30090,-,30110,-,30160{Ward A,B && C},-,"
         "30040{30041,-,Sick,Vacation,Training},-,30000"},
        {"a modified shift at the only other workplace", 1, true, qmt_data::RightsFull, 3, 5, 5,
         "30070{30071,-,Late,Early,Night},30090,-,30120,30130,-,30164,30162,-,"
         "30040{30041,-,Sick,Vacation,Training},-,30000"},
        {"two custom shifts on one day", 1, true, qmt_data::RightsFull, 3, 8, 8,
         "30070{30071,-,Late,Early,Night},30081{Fair && Square,Other},30100{30101,-,Fair && "
         "Square,Other},-,30170,"
         "-,30040{30041,-,Sick,Vacation,Training},-,30000"},
        {"custom shifts over several days", 1, true, qmt_data::RightsFull, 3, 8, 9,
         "30070{30071,-,Late,Early,Night},30091,-,30160{Ward A,B && "
         "C},-,30040{30041,-,Sick,Vacation,Training},-,"
         "30000"},
        {"a shift from a shift cycle", 1, true, qmt_data::RightsFull, 4, 8, 8,
         "30070{30071,-,Late,Early,Night},30090,-,30110,-,30160{Ward A,B && C},-,"
         "30040{30041,-,Sick,Vacation,Training},-,30000"},
        // Cedar's Early, modified Early at "B & C" and modified Late: the
        // user may not change Late, so no workplace is offered for the three.
        {"restricted user: a shift of a category not held among others", 7, false, qmt_data::RightsRestricted,
         3, 4, 6, "30070{Early,Night},30100{Early},-,30162,-,30040{30041,-,Sick,Vacation},-,30000"},
        // Ash's Sick moved to the 4th as a second Vacation.
        {"two absences of one leave type", 1, true, qmt_data::RightsFull, 1, 3, 4,
         "30070{30071,-,Late,Early,Night},-,30040{30041,-,Sick,Vacation,Training},30043,-,30000,30001,30002",
         CellScheduleWith({{u"{\"id\": 2, \"employee_id\": 1, \"leave_type_id\": 2, \"date\": \"2024-01-03\"",
                            u"{\"id\": 2, \"employee_id\": 1, \"leave_type_id\": 1, \"date\": \"2024-01-04\""}})},
        // Ash's Late moved to Cedar's 4th as a second Early: one entry a shift type.
        {"two shifts of one shift type on one day", 1, true, qmt_data::RightsFull, 3, 4, 4,
         "30070{30071,-,Late,Early,Night},30091,-,30111{Early},-,30170,-,30040{30041,-,Sick,Vacation,Training},-,"
         "30000",
         CellScheduleWith({{u"{\"id\": 2, \"employee_id\": 1, \"shift_type_id\": 2, \"date\": \"2024-01-02\"",
                            u"{\"id\": 2, \"employee_id\": 3, \"shift_type_id\": 1, \"date\": \"2024-01-04\""}})},
        // Cedar's modified Late moved to the 5th beside the modified Early:
        // the user may reset only Early, so no entry resets them all.
        {"restricted user: two modified shifts on one day, one of a category not held", 7, false,
         qmt_data::RightsRestricted, 3, 5, 5,
         "30070{Early,Night},30100{Early},-,30121{Early},30140{Early},-,30170,30162,-,30040{30041,-,Sick,Vacation},-,"
         "30000",
         CellScheduleWith({{u"{\"id\": 2, \"employee_id\": 3, \"shift_type_id\": 2, \"date\": \"2024-01-06\"",
                            u"{\"id\": 2, \"employee_id\": 3, \"shift_type_id\": 2, \"date\": \"2024-01-05\""}})},
    };
    for (const auto& c : cases) {
        // A new rig for each case, so that neither rights nor schedule nor recorded posts carry
        // over from the case before.
        CCellRig rig(c.collaborator, c.admin, c.rights, c.schedule.c_str());
        CPromptRecorder prompts;
        EXPECT_EQ(EmployeeMenu(rig, c.employee, c.from, c.to), c.menu) << c.what;
        // Building and showing a menu must not change the schedule. Since nothing was chosen, a
        // post here would come from the building itself.
        EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
    }
}

// The user's own lists of shift and leave types cut the menus only when
// "DataInputContextMenuFilterUserSelectedTypes" is on, and only where a list
// is stored.
TEST(CellContextMenu, TheUsersOwnListsCutTheMenusOnlyWhenSwitchedOn)
{
    // The menu of Ash's Jan 8, a day without items, so it holds just the entries for adding. The
    // case with the switch on keeps shift types 1 and 3 and leave type 2: Late, Vacation and
    // Training go, while 30071 and 30041, which stand for no single type, stay.
    const char* whole = "30070{30071,-,Late,Early,Night},-,30040{30041,-,Sick,Vacation,Training},-,30000";
    const struct
    {
        const char* what;
        int switchedOn; // -1: not stored
        const char16_t* shiftTypes;
        const char16_t* leaveTypes;
        const char* menu;
    } cases[] = {
        {"lists stored, the switch not", -1, u"1,3", u"2", whole},
        {"lists stored, the switch off", 0, u"1,3", u"2", whole},
        {"lists stored, the switch on", 1, u"1,3", u"2", "30070{30071,-,Early,Night},-,30040{30041,-,Sick},-,30000"},
        {"the switch on, no lists", 1, nullptr, nullptr, whole},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        // A value of -1 leaves the setting unwritten and so tests its default. That case expects
        // the whole menu, the same as with the switch stored as off.
        if (c.switchedOn >= 0)
            rig.settings.SetBool("DataInputContextMenuFilterUserSelectedTypes", c.switchedOn == 1);
        // A null list is not written at all, which differs from storing an empty one. With the
        // switch on and no list stored, the menu must stay whole rather than lose all its types.
        if (c.shiftTypes != nullptr)
            rig.settings.SetString("CustomShiftTypeFilter", c.shiftTypes);
        if (c.leaveTypes != nullptr)
            rig.settings.SetString("CustomLeaveTypeFilter", c.leaveTypes);
        EXPECT_EQ(EmployeeMenu(rig, 1, 8, 8), c.menu) << c.what;
    }
}

// The table above sees this entry just as 30164, since DescribeMenu prints the id of such an
// entry. The text with the workplace's name in it is therefore checked here, on the builder
// function called directly.
TEST(CellContextMenu, AModifiedShiftEntryTextNamesTheWorkplace)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CCellContextMenu menu;
    // The modified shift on Jan 5 is at "B & C": only "Ward A" is left to set.
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(3)}, Jan(5), Jan(5), 0, nullptr, false, false, 31);
    AppendWorkplaceEntries(rig.host, menu, items.items, items.items, true);
    // An assertion that ends the test, because the lines below index the first child. One child
    // also shows that "B & C", where the shift already is, is not offered again and that no
    // submenu is made for a single workplace.
    ASSERT_EQ(menu.Root().children.size(), 1u);
    EXPECT_THAT(qmt_platform::ToQString(menu.Root().children[0]->text).toStdString(), HasSubstr("Ward A"));
    EXPECT_EQ(menu.Command(menu.Root().children[0]->commandId).kind, CellCommand::SetWorkplace);
}

TEST(CellContextMenu, GroupAndNotesRowMenus)
{
    CCellRig rig;
    CPromptRecorder prompts;
    {
        // One recorder takes all four menus in the order of the calls. Its block ends it before
        // the next recorder is made.
        CMenuRecorder menus;
        ShowGroupCellContextMenu(rig.host, 2, Jan(8), Jan(9), 0, nullptr);
        ShowGroupCellContextMenu(rig.host, 99, Jan(8), Jan(9), 0, nullptr);
        ShowNotesRowContextMenu(rig.host, 1, Jan(2), Jan(2));
        ShowNotesRowContextMenu(rig.host, 3, Jan(2), Jan(3));
        // One entry for each call. Group 99 does not exist and still gives an empty menu, unlike
        // the utilization menu, which is not shown at all for such a group. Ash's day with one
        // note offers the note's own entries and its link; Cedar's two days without notes offer
        // just 30000.
        EXPECT_EQ(menus.menus,
                  (std::vector<std::string>{
                      "30070{30071,-,Late,Early,Night},-,30040{30041,-,Sick,Vacation,Training},-,30000", "",
                      "30001,30002,-,30004", "30000"}));
    }
    // A group is writable only when each of its members is: collaborator 7
    // may only read Birch, one of the two.
    {
        // The right to write stands in two places of the schedule text, and both are replaced
        // together so that the schedule does not contradict itself. Nothing else about the group
        // or its other member changes.
        const std::u16string birchReadOnly = CellScheduleWith(
            {{u"{\"id\": 2, \"collaborator_id\": 7, \"employee_id\": 2, \"permissions\": \"read-and-write\"}",
              u"{\"id\": 2, \"collaborator_id\": 7, \"employee_id\": 2, \"permissions\": \"read-only\"}"},
             {u"{\"id\": 2, \"permissions\": \"read-and-write\"}", u"{\"id\": 2, \"permissions\": \"read-only\"}"}});
        CCellRig restricted(7, false, qmt_data::RightsRestricted, birchReadOnly.c_str());
        CMenuRecorder menus;
        ShowGroupCellContextMenu(restricted.host, 2, Jan(8), Jan(9), 0, nullptr);
        EXPECT_EQ(menus.menus, std::vector<std::string>{""});
    }
    // The notes row runs only note commands.
    CMenuRecorder menus;
    // The choice is kept by the recorder until it is set again, so it is changed before the group
    // menu below. The same rig goes on as well: its posts add up, which is why that menu expects
    // two of them.
    menus.choose = "30002";
    EXPECT_EQ(ShowNotesRowContextMenu(rig.host, 1, Jan(2), Jan(2)), DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_THAT(Sent(rig), HasSubstr("\"note\": {\"d\": [1]}"));

    // A group row's entry goes into the row's plan, for each of its members.
    menus.choose = "30070/Early";
    EXPECT_EQ(ShowGroupCellContextMenu(rig.host, 2, Jan(8), Jan(8), 1, nullptr), DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 2u);
    // The count is taken from the post itself instead of being fixed here. It must be above zero,
    // or the comparison that follows would also hold for a post without any shift; then each
    // entered shift must carry plan type 1, the plan passed to the menu.
    const std::size_t entered = CountOf(rig.rest.posts[1].changes, u"\"shift_type_id\"");
    EXPECT_GT(entered, 0u);
    EXPECT_EQ(CountOf(rig.rest.posts[1].changes, u"\"plan_type\": 1"), entered);
}

// Each case runs the whole way from the chosen entry through the question, if one is due, to the
// change sent. The base schedule gives Ash an Early with id 1 and a Late with id 2 on Jan 2, and
// Cedar custom shifts 1 and 2 on Jan 8 and 3 on Jan 9.
TEST(CellContextMenu, RemovingShiftsSendsTheChosenOnesAfterTheChecks)
{
    const struct
    {
        const char* what;
        std::int32_t employee;
        int from;
        int to;
        // A slash leads from a submenu to the entry in it. "30100/Early" needs the path because
        // Early also stands in the submenu 30070, where choosing it would enter a shift instead of
        // removing one.
        const char* choose;
        bool confirm;
        int answer;
        // The ids of the message boxes in the order shown. With confirmation off there are none.
        // Otherwise the number of shifts picks the text: one gives 27090, while the two of 30101
        // and the three of 30091 give 27091.
        std::vector<int> questions;
        // A part of the JSON sent, in which "d" lists the ids to delete and "c" holds what is
        // created. The shift from a cycle is removed by creating an exception for it, so its case
        // looks for "c" where the others look for "d".
        const char* sent; // empty: nothing sent
    } cases[] = {
        {"all shifts of the day", 1, 2, 2, "30101", false, IDYES, {}, "\"fixed_shift\": {\"d\": [1, 2]}"},
        {"one shift type", 1, 2, 2, "30100/Late", false, IDYES, {}, "\"fixed_shift\": {\"d\": [2]}"},
        {"confirmed", 1, 2, 2, "30100/Early", true, IDYES, {27090}, "\"fixed_shift\": {\"d\": [1]}"},
        {"refused", 1, 2, 2, "30101", true, IDNO, {27091}, ""},
        {"one custom shift by name",
         3,
         8,
         8,
         "30100/Other",
         false,
         IDYES,
         {},
         "\"custom_shift\": {\"d\": [2]}"},
        {"custom shifts, confirmed",
         3,
         8,
         9,
         "30091",
         true,
         IDYES,
         {27091},
         "\"custom_shift\": {\"d\": [1, 2, 3]}"},
        {"a cycle shift becomes an exception",
         4,
         8,
         8,
         "30090",
         false,
         IDYES,
         {},
         "\"shift_cycle_exception\": {\"c\""},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        // Answer and setting must both be in place before the menu is shown, because the chosen
        // entry runs, and asks, inside that call.
        prompts.boxAnswer = c.answer;
        rig.settings.SetBool("ViewDataInputConfirmDeleteItem", c.confirm);
        EmployeeMenu(rig, c.employee, c.from, c.to, c.choose);
        EXPECT_EQ(prompts.boxIds, c.questions) << c.what;
        // A case of its own, because every text contains the empty string: HasSubstr would pass
        // even if something had been sent after the user refused.
        if (std::string(c.sent).empty()) {
            EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(rig.rest.posts.size(), 1u) << c.what;
        EXPECT_THAT(Sent(rig), HasSubstr(c.sent)) << c.what;
    }
}

// Ash has two absences on Jan 3, Sick with id 2 and Vacation with id 3. The entry 30045 deletes
// both in one change, and the entries beside it those of one leave type.
TEST(CellContextMenu, DeletingAbsencesByLeaveTypeAsksWhenConfirmationIsOn)
{
    const struct
    {
        const char* choose;
        bool confirm;
        int answer;
        // As with shifts, the number of items picks the question: 27050 for the single Sick, 27051
        // for both absences. It is asked before anything is sent, so a No leaves the posts empty.
        std::vector<int> questions;
        const char* sent;
    } cases[] = {
        {"30045", false, IDYES, {}, "\"absence\": {\"d\": [2, 3]}"},
        {"30044/Vacation", false, IDYES, {}, "\"absence\": {\"d\": [3]}"},
        {"30044/Sick", true, IDYES, {27050}, "\"absence\": {\"d\": [2]}"},
        {"30045", true, IDNO, {27051}, ""},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        prompts.boxAnswer = c.answer;
        rig.settings.SetBool("ViewDataInputConfirmDeleteItem", c.confirm);
        EmployeeMenu(rig, 1, 3, 3, c.choose);
        EXPECT_EQ(prompts.boxIds, c.questions) << c.choose;
        if (std::string(c.sent).empty()) {
            EXPECT_TRUE(rig.rest.posts.empty()) << c.choose;
        } else {
            // No separate check on the number of posts is needed to be sure that something was
            // sent, since Sent gives an empty text without a post and the match then fails.
            EXPECT_THAT(Sent(rig), HasSubstr(c.sent)) << c.choose;
        }
    }
}

// The three entries are chosen by their bare text, which works because in each of these menus the
// text occurs once. "B && C" is written with the ampersand doubled, as the menu holds it.
TEST(CellContextMenu, EnteringFromTheMenuUsesTheInputsOfTheDialogBar)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // Set before the first entry, because Night goes onto the same two days as Sick. Should a
    // question about existing items come up, the answer is to keep them.
    prompts.existingAnswer = kExistingItemsKeep;
    EmployeeMenu(rig, 3, 10, 11, "Sick");
    EmployeeMenu(rig, 3, 10, 11, "Night");
    EmployeeMenu(rig, 3, 4, 4, "B && C");
    ASSERT_EQ(rig.rest.posts.size(), 3u);
    // One post covers the whole range: Jan 10 and 11 give two absences in posts[0] and two shifts
    // in posts[1], not a post for each day.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"leave_type_id\": 2"), 2u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"time_of_day\": 0"), 2u) << "a whole day";
    EXPECT_EQ(CountOf(rig.rest.posts[1].changes, u"\"shift_type_id\": 3"), 2u);
    // Setting the workplace changes Cedar's shift of Jan 4 in place, as an update under "u", so
    // the shift keeps its identity instead of being deleted and entered anew.
    EXPECT_THAT(Sent(rig, 2), HasSubstr("\"fixed_shift\": {\"u\""));
    EXPECT_THAT(Sent(rig, 2), HasSubstr("\"workplace_id\": 2"));
    // One result for each of the three changes sent, and all of them 0.
    EXPECT_EQ(rig.results, (std::vector<int>{0, 0, 0}));
}

TEST(CellContextMenu, DialogEntriesOpenTheirDialogsAndACancelChangesNothing)
{
    // Cedar's Jan 4 holds a single fixed shift, and the menu of that day offers all three entries.
    // The first two lie in submenus and are still found by their id alone.
    for (const char* choose : {"30071", "30041", "30110"}) {
        CCellRig rig;
        CPromptRecorder prompts;
        CMenuRecorder menus;
        menus.choose = choose;
        // The script holds one step, which cancels the first modal dialog. No step remaining
        // afterwards proves that the dialog opened; without that check an entry that did nothing
        // would pass the test too.
        qmt_platform::CModalScript cancel({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 3, Jan(4), Jan(4), 0, nullptr), DataInputOutcome::Nothing)
            << choose;
        EXPECT_EQ(cancel.Remaining(), 0u) << choose << ": the dialog opened";
        EXPECT_TRUE(rig.rest.posts.empty()) << choose;
    }
}

// Runs as the read-only user, whose menu for this day has just the link entry, so it also shows
// that the entry works without any right to write.
TEST(CellContextMenu, OpeningTheLinkHandsOnlyTheAddressToTheBrowser)
{
    CCellRig rig(8, false, qmt_data::RightsReadOnly);
    CPromptRecorder prompts;
    CLinkRecorder links;
    EmployeeMenu(rig, 1, 2, 2, "30004");
    // Exactly one string is handed over, and it is the bare address: the rest of the note's text
    // must not go along with it.
    EXPECT_EQ(links.opened, std::vector<std::u16string>{u"https://example.org/plan"});
    EXPECT_TRUE(rig.rest.posts.empty());
}

namespace {

// Roster cells of the items of one employee on one day (the cells own
// clones, as the roster's do).
std::vector<std::unique_ptr<qmt_plan::CRosterCellData>> RosterCells(CCellRig& rig, std::int32_t employee, int day)
{
    std::vector<std::unique_ptr<qmt_plan::CRosterCellData>> cells;
    // The list is local to this function, so the cells are given clones that do not depend on it
    // after the return. A day without items gives no cells, and the note of a cell is left unset;
    // a test that needs one adds it.
    qmt_plan::ScheduleItemList items;
    items.Collect({rig.Employee(employee)}, Jan(day), Jan(day), 0, nullptr, false, false, 31);
    for (qmt_data::IScheduleItem* item : items.items) {
        auto cell = std::make_unique<qmt_plan::CRosterCellData>();
        cell->date = Jan(day);
        cell->employee = rig.Employee(employee);
        cell->scheduleItem = item->Clone();
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The pointers do not own anything. The vector they are taken from has to be kept in a variable
// until the call using them is over.
std::vector<qmt_plan::CRosterCellData*> Pointers(const std::vector<std::unique_ptr<qmt_plan::CRosterCellData>>& cells)
{
    std::vector<qmt_plan::CRosterCellData*> out;
    for (const auto& cell : cells)
        out.push_back(cell.get());
    return out;
}

} // namespace

// The menu depends on the row, which says what can be added on the day, and on the cells, which
// say what can be deleted or changed. The two are checked separately: for the Late row on Saturday
// 30300 is missing, but 30301 for the item in the cell stays.
TEST(RosterCellMenu, EntriesByTheCellsItems)
{
    const struct
    {
        const char* what;
        int rowKind;
        // Read as a leave type's id when the row is a leave type row, and as a shift type's id
        // otherwise. Zero stands for no shift type, as in the rows of custom shifts.
        std::int32_t shiftType;
        std::int32_t employee;
        int day;
        // Some entries change their id with the number of items: one item to delete gives 30301
        // and two give 30302, while 30162 takes one workplace away and 30163 takes away several.
        const char* menu;
        std::int32_t collaborator = 1;
        std::u16string schedule = kCellSchedule;
    } cases[] = {
        {"one fixed shift: add, delete, modify, workplace", qmt_plan::RosterShiftType, 1, 3, 4,
         "30300,30301,-,30110,-,30160{Ward A,B && C},-,30000"},
        {"one modified shift: edit, reset, the other workplace, removal", qmt_plan::RosterShiftType, 1, 3, 5,
         "30300,30301,-,30120,30130,-,30164,30162,-,30000"},
        {"two custom shifts: no single edit", qmt_plan::RosterCustomShifts, 0, 3, 8,
         "30300,30302,-,30160{Ward A,B && C},-,30000"},
        {"a shift type not valid on the day: no adding", qmt_plan::RosterShiftType, 2, 3, 6,
         "30301,-,30120,30130,-,30160{Ward A,B && C},-,30000"},
        // Collaborator 7 lacks category 3: Late (Ash holds it and Early on
        // Jan 2) and Training (Ash's absence on Jan 5).
        {"restricted: a shift type of a category not held", qmt_plan::RosterShiftType, 2, 1, 2,
         "30162,-,30000", 7},
        {"restricted: a leave type of a category not held", qmt_plan::RosterLeaveType, 3, 1, 5, "30000", 7},
        // Cedar's Early on Jan 4, of no category: only his employee keeps
        // collaborator 7 from deleting it.
        {"restricted: no deleting the items of an employee he may only read", qmt_plan::RosterShiftType, 1, 3, 4,
         "30300", 7, CellScheduleWithCedarReadOnly()},
        {"read-only: nothing", qmt_plan::RosterShiftType, 1, 3, 4, "", 8},
        // Cedar's modified Early at "B & C" on Jan 5.
        {"restricted: no workplace removal for an employee he may only read", qmt_plan::RosterShiftType, 1, 3, 5,
         "30300", 7, CellScheduleWithCedarReadOnly()},
        // Ash's Late on Jan 2 at "B & C" beside his Early at "Ward A".
        {"two shifts at workplaces: the removal says several", qmt_plan::RosterShiftType, 1, 1, 2,
         "30300,30302,-,30160{Ward A,B && C},30163,-,30000", 1,
         CellScheduleWith({{u"{\"id\": 2, \"employee_id\": 1, \"shift_type_id\": 2, \"date\": \"2024-01-02\"",
                            u"{\"id\": 2, \"employee_id\": 1, \"shift_type_id\": 2, \"workplace_id\": 2, "
                            u"\"date\": \"2024-01-02\""}})},
        // Collaborator 7, here allowed custom shifts, may only read Cedar.
        {"restricted: no editing the custom shift of an employee he may only read", qmt_plan::RosterCustomShifts, 0,
         3, 9, "30300", 7,
         CellScheduleWith(
             {{u"\"schedule_custom_shifts\": false", u"\"schedule_custom_shifts\": true"},
              {u"{\"id\": 3, \"collaborator_id\": 7, \"employee_id\": 3, \"permissions\": \"read-and-write\"}",
               u"{\"id\": 3, \"collaborator_id\": 7, \"employee_id\": 3, \"permissions\": \"read-only\"}"},
              {u"{\"id\": 3, \"permissions\": \"read-and-write\"}", u"{\"id\": 3, \"permissions\": \"read-only\"}"}})},
    };
    for (const auto& c : cases) {
        // Collaborator 1 is the administrator in these cases. The rights follow from the
        // collaborator's id, so a case cannot pair a user with rights that are not his.
        CCellRig rig(c.collaborator, c.collaborator == 1, RightsOfCollaborator(c.collaborator), c.schedule.c_str());
        CPromptRecorder prompts;
        CMenuRecorder menus;
        qmt_plan::CRosterListItem row;
        row.kind = c.rowKind;
        row.text = u"Row";
        if (c.rowKind == qmt_plan::RosterLeaveType)
            row.leaveType = rig.LeaveType(c.shiftType);
        else
            row.shiftType = c.shiftType == 0 ? nullptr : rig.ShiftType(c.shiftType);
        const auto cells = RosterCells(rig, c.employee, c.day);
        EXPECT_EQ(ShowRosterCellContextMenu(rig.host, row, Pointers(cells), Jan(c.day), 0, {}),
                  DataInputOutcome::Nothing)
            << c.what;
        // A menu is recorded even for the read-only user; it is empty rather than absent. The
        // count is asserted first because the next line reads the first menu.
        ASSERT_EQ(menus.menus.size(), 1u) << c.what;
        EXPECT_EQ(menus.menus[0], c.menu) << c.what;
    }
}

// The fullest menus: a day with a shift to modify beside a modified one, and
// a roster cell whose item can be deleted beside its employee's note. The
// recorder checks that each entry of a menu has a key of its own.
TEST(CellContextMenu, EntriesShownTogetherHaveEachTheirOwnKey)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // Puts a second shift on Cedar's Jan 5 directly into the data, without a post, beside the
    // modified one of the schedule. The two raw strings join into one JSON text. The log that
    // comes back belongs to the caller, who has to release it.
    qmt_data::ITransactionLog* log = rig.data.Apply(
        uR"({"fixed_shift": {"cu": [{"id": 10, "employee_id": 3, "shift_type_id": 2, "date": "2024-01-05",)"
        uR"( "plan_type": 0}]}})",
        false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    // The fixed shift brings 30110 and the modified one 30120 and 30130. Each kind alone shows
    // just its own, so this mix is what puts all three into one menu.
    EXPECT_THAT(EmployeeMenu(rig, 3, 5, 5), HasSubstr("30110,30120,30130"));

    CMenuRecorder menus;
    qmt_plan::CRosterListItem row;
    row.kind = qmt_plan::RosterShiftType;
    row.text = u"Row";
    row.shiftType = rig.ShiftType(1);
    const auto cells = RosterCells(rig, 1, 2);
    // Without cells the loop below would attach no note, and the menu would lack the entries whose
    // keys are to be compared.
    ASSERT_FALSE(cells.empty());
    // As in the roster, each of Ash's cells of the day carries his note.
    for (const auto& cell : cells)
        cell->note = rig.Employee(1)->GetNotes()->GetByID(1);
    ShowRosterCellContextMenu(rig.host, row, Pointers(cells), Jan(2), 0, {});
    ASSERT_EQ(menus.menus.size(), 1u);
    EXPECT_THAT(menus.menus[0], HasSubstr("30302,"));
    EXPECT_THAT(menus.menus[0], HasSubstr("30001,30002"));
    EXPECT_THAT(menus.menus[0], testing::Not(HasSubstr("30000")))
        << "the one note of a single day is edited, no second one offered";
}

TEST(RosterCellMenu, AddingEmployeesOnlyOnADayTheRowTakes)
{
    CCellRig rig;
    CPromptRecorder prompts;
    qmt_plan::CRosterListItem row;
    row.kind = qmt_plan::RosterShiftType;
    row.text = u"Late";
    row.shiftType = rig.ShiftType(2);
    std::vector<QString> texts;
    // This hook takes the boxes so that their texts are kept as well. It adds the ids to
    // prompts.boxIds itself, which lets the checks below read them as usual.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        prompts.boxIds.push_back(request.stringId);
        texts.push_back(request.text);
        return int(qmt_platform::IDOK);
    });
    int chosen = 0;
    // Counts its calls and accepts. The tests that use it expect the count to stay 0: the day has
    // to be checked before the user is bothered with a selection.
    const RosterEmployeeChooser choose = [&](const qmt_plan::CRosterListItem&, std::uint32_t, EmployeeVector&,
                                             bool&) { return ++chosen > 0; };
    // Jan 6, 2024 is a Saturday, a day on which Late is not valid. The row is turned down with a
    // message that names the shift type and the weekday.
    EXPECT_EQ(AddEmployeesToRosterRow(rig.host, row, Jan(6), 0, choose), DataInputOutcome::Nothing);
    EXPECT_EQ(chosen, 0) << "no selection dialog";

    // On a Thursday the chosen employees get the row's shift type.
    const RosterEmployeeChooser dale = [&](const qmt_plan::CRosterListItem&, std::uint32_t date,
                                           EmployeeVector& employees, bool&) {
        EXPECT_EQ(date, Jan(4));
        employees = {rig.Employee(4)};
        return true;
    };
    EXPECT_EQ(AddEmployeesToRosterRow(rig.host, row, Jan(4), 0, dale), DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"shift_type_id\": 2"), 1u);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"employee_id\": 4"), 1u);
    // Still just the message from the Saturday: the entry on Thursday added none.
    EXPECT_EQ(prompts.boxIds, std::vector<int>{32000});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains("Late")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(qmt_platform::LoadResString(1005))) << "Saturday: " << texts[0].toStdString();

    // A leave type row: the whole day when the selection dialog's box is
    // ticked, otherwise the absences dialog for a time range (cancelled
    // here); Cedar's Thursday Jan 11 is free.
    qmt_plan::CRosterListItem sick;
    sick.kind = qmt_plan::RosterLeaveType;
    sick.text = u"Sick";
    sick.leaveType = rig.LeaveType(2);
    // The run with the time range comes first because its dialog is cancelled and sends nothing,
    // so Jan 11 is still free when the whole day is entered in the second run. The posts are
    // counted from the number before each run.
    for (const bool allDay : {false, true}) {
        SCOPED_TRACE(allDay);
        const std::size_t before = rig.rest.posts.size();
        const RosterEmployeeChooser cedar = [&](const qmt_plan::CRosterListItem&, std::uint32_t,
                                                EmployeeVector& employees, bool& wholeDay) {
            employees = {rig.Employee(3)};
            wholeDay = allDay;
            return true;
        };
        // The script is set up in both runs. For a time range its one step is used up; for a whole
        // day it has to be left over, which shows that no absences dialog came up.
        qmt_platform::CModalScript absencesDialog({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        EXPECT_EQ(AddEmployeesToRosterRow(rig.host, sick, Jan(11), 0, cedar),
                  allDay ? DataInputOutcome::Sent : DataInputOutcome::Nothing);
        EXPECT_EQ(absencesDialog.Remaining(), allDay ? 1u : 0u) << "the dialog opens for a time range";
        ASSERT_EQ(rig.rest.posts.size(), before + (allDay ? 1u : 0u));
        if (allDay) {
            EXPECT_EQ(CountOf(rig.rest.posts.back().changes, u"\"time_of_day\": 0"), 1u);
        }
    }

    // A leave type not valid on the day (Training on Saturday): message 32001.
    qmt_plan::CRosterListItem training;
    training.kind = qmt_plan::RosterLeaveType;
    training.text = u"Training";
    training.leaveType = rig.LeaveType(3);
    // Both lists are emptied so that the checks below see just the message of this call. The count
    // in chosen is not reset: it has to be 0 still, from the Saturday above.
    prompts.boxIds.clear();
    texts.clear();
    EXPECT_EQ(AddEmployeesToRosterRow(rig.host, training, Jan(6), 0, choose), DataInputOutcome::Nothing);
    EXPECT_EQ(chosen, 0) << "no selection dialog";
    EXPECT_EQ(prompts.boxIds, std::vector<int>{32001});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains("Training")) << texts[0].toStdString();
}

// Both custom shifts of Cedar's Jan 8 go in a single change after a single question. Asking or
// sending once for each cell would fail the checks on the box ids and on the number of posts.
TEST(RosterCellMenu, DeletingTheCellsItemsAsksWhenSetAndSendsOnce)
{
    CCellRig rig;
    CPromptRecorder prompts;
    rig.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
    prompts.boxAnswer = qmt_platform::IDYES;
    qmt_plan::CRosterListItem row;
    row.kind = qmt_plan::RosterCustomShifts;
    CMenuRecorder menus;
    menus.choose = "30302";
    const auto cells = RosterCells(rig, 3, 8);
    EXPECT_EQ(ShowRosterCellContextMenu(rig.host, row, Pointers(cells), Jan(8), 0, {}), DataInputOutcome::Sent);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{27161});
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // The post's description is compared with the resource string and not with a literal, so the
    // check does not depend on the wording.
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27200));
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"custom_shift\": {\"d\": [1, 2]}"), 1u);
}

// The dialog bar's entry on selected roster cells: what each entry sends
// for Cedar's cells (a fixed shift on Jan 4, a modified shift at "B & C" on
// Jan 5, two custom shifts on Jan 8); entries the roster has no use for,
// and cells without what the entry needs, send nothing.
TEST(RosterCellEntry, EachEntrySendsWhatItsCellsHold)
{
    const struct
    {
        const char* what;
        DialogBarEntry entry;
        // The workplace's id for the Workplace entry and the shift type's id for ShiftType. The
        // other entries take no id and are given 0.
        std::int32_t itemId;
        int day;
        bool withItems;
        const char16_t* posted; // null: nothing is sent
        std::int32_t collaborator = 1;
        std::u16string schedule = kCellSchedule;
        // The two refusals differ: the restricted user is shown message 500, while the read-only
        // user's deletion ends without any message. Neither sends anything.
        std::vector<int> boxes = {}; // the messages shown
    } cases[] = {
        {"delete items: both custom shifts in one change", DialogBarEntry::DeleteItems, 0, 8, true,
         u"\"custom_shift\": {\"d\": [1, 2]}"},
        {"workplace on the fixed shift", DialogBarEntry::Workplace, 2, 4, true, u"\"workplace_id\": 2"},
        {"workplace removed from the modified shift", DialogBarEntry::RemoveWorkplace, 0, 5, true,
         u"\"modified_shift\""},
        {"removal where no cell has a workplace", DialogBarEntry::RemoveWorkplace, 0, 4, true, nullptr},
        {"an unknown workplace", DialogBarEntry::Workplace, 99, 4, true, nullptr},
        {"delete items on cells without items", DialogBarEntry::DeleteItems, 0, 4, false, nullptr},
        {"a shift type is not a roster entry", DialogBarEntry::ShiftType, 1, 4, true, nullptr},
        {"no entry", DialogBarEntry::None, 0, 4, true, nullptr},
        // Nothing but the deletion's own check stands between these users
        // and the items: the dialog bar offers "delete items" to everyone.
        {"delete items of an employee the restricted user may only read", DialogBarEntry::DeleteItems, 0, 4, true,
         nullptr, 7, CellScheduleWithCedarReadOnly(), {500}},
        {"delete items as a read-only user", DialogBarEntry::DeleteItems, 0, 4, true, nullptr, 8},
    };
    for (const auto& c : cases) {
        CCellRig rig(c.collaborator, c.collaborator == 1, RightsOfCollaborator(c.collaborator), c.schedule.c_str());
        CPromptRecorder prompts;
        qmt_plan::CRosterListItem row;
        row.kind = qmt_plan::RosterShiftType;
        row.shiftType = rig.ShiftType(1);
        // Not const, unlike in the other tests, because a case may strip the items from the cells
        // below.
        auto cells = RosterCells(rig, 3, c.day);
        if (!c.withItems) {
            for (auto& cell : cells) {
                // Each cell owns its clone, so the item is released before the pointer is cleared;
                // left uncleared, the pointer would lead to an item the cell no longer holds.
                cell->scheduleItem->Release();
                cell->scheduleItem = nullptr;
            }
        }
        DialogBarSelection selection;
        selection.entry = c.entry;
        selection.itemId = c.itemId;
        const DataInputOutcome outcome =
            ApplyDialogBarEntryToRosterCells(rig.host, row, Pointers(cells), Jan(c.day), 0, selection, {});
        EXPECT_EQ(outcome, c.posted != nullptr ? DataInputOutcome::Sent : DataInputOutcome::Nothing) << c.what;
        EXPECT_EQ(rig.rest.posts.size(), c.posted != nullptr ? 1u : 0u) << c.what;
        // Guards the access to the first post. If it is missing, the check on the count above has
        // already reported that, and the remaining cases still run.
        if (c.posted != nullptr && !rig.rest.posts.empty()) {
            EXPECT_EQ(CountOf(rig.rest.posts[0].changes, c.posted), 1u) << c.what;
        }
        EXPECT_EQ(prompts.boxIds, c.boxes) << c.what;
    }
}

// A new note from two cells of one employee opens the note dialog once; the
// add-employees entry goes to the chooser with the row and the day.
TEST(RosterCellEntry, NewNoteOpensTheDialogOnceAndAddEmployeesAsksTheChooser)
{
    CCellRig rig;
    CPromptRecorder prompts;
    qmt_plan::CRosterListItem row;
    row.kind = qmt_plan::RosterCustomShifts;
    const auto cells = RosterCells(rig, 3, 8);
    // With a single cell, opening the dialog once would prove nothing; it takes two cells of the
    // same employee to show that they are brought together.
    ASSERT_EQ(cells.size(), 2u);
    DialogBarSelection selection;
    selection.entry = DialogBarEntry::NewNote;
    qmt_platform::CModalScript cancel({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    EXPECT_EQ(ApplyDialogBarEntryToRosterCells(rig.host, row, Pointers(cells), Jan(8), 0, selection, {}),
              DataInputOutcome::Nothing);
    EXPECT_EQ(cancel.Remaining(), 0u) << "the note dialog did not open";
    // The script has one step, so a dialog opened for the second cell would find none left and be
    // counted as an overrun.
    EXPECT_EQ(cancel.Overruns(), 0) << "the note dialog opened more than once";
    EXPECT_TRUE(rig.rest.posts.empty());

    // The cells stay those of Jan 8 while the row becomes Early and the day passed becomes Jan 4.
    // The chooser has to be asked with the row and the day of the call, not with anything read
    // from the cells.
    row.kind = qmt_plan::RosterShiftType;
    row.shiftType = rig.ShiftType(1);
    selection.entry = DialogBarEntry::AddEmployees;
    std::vector<std::uint32_t> asked;
    const RosterEmployeeChooser choose = [&](const qmt_plan::CRosterListItem& chosenRow, std::uint32_t date,
                                             EmployeeVector&, bool&) {
        EXPECT_EQ(chosenRow.shiftType, rig.ShiftType(1));
        asked.push_back(date);
        // False means that the user cancelled the selection, so the outcome is Nothing and no
        // change is sent.
        return false;
    };
    EXPECT_EQ(ApplyDialogBarEntryToRosterCells(rig.host, row, Pointers(cells), Jan(4), 0, selection, choose),
              DataInputOutcome::Nothing);
    EXPECT_EQ(asked, std::vector<std::uint32_t>{Jan(4)});
    EXPECT_TRUE(rig.rest.posts.empty());
}

TEST(CellContextMenu, TheUtilizationMenuOffersTheRequirementOnlyToWhoMayWriteTheGroup)
{
    const struct
    {
        const char* what;
        std::int32_t collaborator;
        bool admin;
        std::int32_t rights;
        std::int32_t group;
        const char* menu; // "(none)" when no menu shows
    } cases[] = {
        {"administrator", 1, true, qmt_data::RightsFull, 2, "30200"},
        {"restricted user without access to the group", 7, false, qmt_data::RightsRestricted, 2, ""},
        {"read-only user", 8, false, qmt_data::RightsReadOnly, 2, ""},
        {"a group that does not exist", 1, true, qmt_data::RightsFull, 99, "(none)"},
    };
    for (const auto& c : cases) {
        CCellRig rig(c.collaborator, c.admin, c.rights);
        CMenuRecorder menus;
        // The choice is the same for every case. Where the menu does not offer 30200 nothing can
        // be chosen, so the callback must not run.
        menus.choose = "30200";
        std::vector<std::string> opened;
        // The days are passed the wrong way round on purpose, Jan 9 before Jan 3. The callback
        // must get them in order: with shift type 1 and group 2 it notes "1 2 3-9", where
        // subtracting Jan 1 and adding one turns a date back into the day of the month.
        const int endCode = ShowUtilizationCellContextMenu(
            rig.host, 1, c.group, Jan(9), Jan(3),
            [&](qmt_data::IShiftType* shiftType, qmt_data::IGroup* group, std::uint32_t from,
                std::uint32_t to) {
                opened.push_back(std::to_string(shiftType->GetID()) + " " + std::to_string(group->GetID()) +
                                 " " + std::to_string(from - Jan(1) + 1) + "-" +
                                 std::to_string(to - Jan(1) + 1));
                return 1;
            });
        EXPECT_EQ(menus.menus.empty() ? "(none)" : menus.menus.front(), c.menu) << c.what;
        const bool offered = std::string(c.menu) == "30200";
        // The days in order, whichever way they were selected.
        EXPECT_EQ(opened, offered ? std::vector<std::string>{"1 2 3-9"} : std::vector<std::string>{})
            << c.what;
        // The value the callback returns is passed through, here 1. When the callback does not
        // run, whether for want of the entry or of the whole menu, the result is -1.
        EXPECT_EQ(endCode, offered ? 1 : -1) << c.what;
        EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
    }
}
