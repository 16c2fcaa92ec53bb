// The shift requirements: the rule that applies a minimum or a maximum, the
// grid's days and texts without a widget, then the dialog on its real
// template with edits in two groups posted as one document.

#include "OrganisationTestSupport.h"
#include "ShiftRequirementsDlg.h"

#include <ControlHelpers.h>
#include <DataDocument.h>
#include <DialogHelpers.h>
#include <GridCtrl.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_groups.h>
#include <qmt_data_shift_types.h>
#include <set>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// Groups: 1 All with its children 2 Ward A and 3 Ward B. Shift types: 1 Early
// on Monday to Friday, 2 Night on every day and on holidays, 3 Old (hidden).
// Ward A needs at least 3 Early on Monday (no maximum) and 2 to 4 on
// Tuesday, and 1 Old on Monday.
const char16_t* kRequirements = uR"({
  "group": {"cu": [
    {"id": 1, "name": "All", "position": 1},
    {"id": 2, "name": "Ward A", "position": 1, "parent_group_id": 1},
    {"id": 3, "name": "Ward B", "position": 2, "parent_group_id": 1}
  ]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Early", "short_name": "E", "position": 1,
     "monday_part_count": 1, "tuesday_part_count": 1, "wednesday_part_count": 1, "thursday_part_count": 1,
     "friday_part_count": 1},
    {"id": 2, "name": "Night", "short_name": "N", "position": 2,
     "monday_part_count": 1, "tuesday_part_count": 1, "wednesday_part_count": 1, "thursday_part_count": 1,
     "friday_part_count": 1, "saturday_part_count": 1, "sunday_part_count": 1, "holiday_part_count": 1},
    {"id": 3, "name": "Old", "short_name": "O", "position": 3, "hidden": true, "monday_part_count": 1}
  ]},
  "shift_requirement": {"cu": [
    {"id": 20, "group_id": 2, "shift_type_id": 1, "weekday": 0, "minimum": 3, "maximum": null},
    {"id": 21, "group_id": 2, "shift_type_id": 1, "weekday": 1, "minimum": 2, "maximum": 4},
    {"id": 22, "group_id": 2, "shift_type_id": 3, "weekday": 0, "minimum": 1, "maximum": null}
  ]}
})";

// Calls ApplyRequirement without a dialog. An empty optional stands for no requirement, going in
// as well as coming out, and a maximum of -1 stands for no maximum. A result with minimum 0 and no
// maximum demands nothing, so it comes back empty rather than as a value.
TEST(ShiftRequirementRules, ApplyingAValueKeepsMinimumAndMaximumInOrder)
{
    using V = RequirementValue;
    struct Case
    {
        // Empty when the cell has no requirement yet.
        std::optional<V> current;
        RequirementMode mode;
        int value;
        // Takes effect in maximum mode, where it makes the value meaningless; the cases with 9
        // would otherwise give a maximum of 9.
        bool noMaximum;
        std::optional<V> expected;
        // Printed on a failure, since the loop below runs every case through the same line.
        const char* what;
    };
    const auto Min = RequirementMode::Minimum;
    const auto Max = RequirementMode::Maximum;
    // The number entered last wins and the other one gives way. With 3 and no maximum, a maximum
    // of 1 would leave the minimum above it, so both become 1; with 0 to 3, a minimum of 5 pulls
    // the maximum up to 5. A maximum of 0 on an empty cell is kept, because "nobody" is a demand,
    // unlike a minimum of 0.
    const Case cases[] = {
        {std::nullopt, Min, 2, false, V{2, -1}, "a new minimum has no maximum"},
        {V{3, -1}, Max, 1, false, V{1, 1}, "a smaller maximum lowers the minimum"},
        {V{0, 3}, Min, 5, false, V{5, 5}, "a larger minimum raises the maximum"},
        {V{3, -1}, Min, 0, false, std::nullopt, "neither left: dropped"},
        {V{2, 4}, Max, 9, true, V{2, -1}, "no maximum, the minimum stays"},
        {V{0, 2}, Max, 9, true, std::nullopt, "no maximum and no minimum: dropped"},
        {std::nullopt, Max, 0, false, V{0, 0}, "a maximum of 0 is a requirement"},
        {V{2, 4}, Min, 3, true, V{3, 4}, "no-maximum counts only in maximum mode"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRequirement(c.current, c.mode, c.value, c.noMaximum), c.expected) << c.what;
}

// Column 0 is the row's heading, columns 1 to 7 are the week and column 8 is the holiday, which
// has day index 7 and does not turn with the first day. Columns outside 1 to 8 give -1.
TEST(ShiftRequirementRules, ColumnsStartAtTheFirstDayOfTheWeekAndEndWithTheHoliday)
{
    struct Case
    {
        int column, firstDay, day;
    };
    // Days count from Monday as 0. With Sunday (6) as the first day, column 1 is day 6 and column
    // 2 wraps round to day 0, while column 8 stays at 7.
    const Case cases[] = {{1, 0, 0}, {7, 0, 6}, {8, 0, 7},  {1, 6, 6},
                          {2, 6, 0}, {8, 6, 7}, {0, 0, -1}, {9, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(RequirementDayOfColumn(c.column, c.firstDay), c.day) << c.column << " from " << c.firstDay;
}

// The format puts the minimum at %1 and the maximum at %2, in whichever order it likes, and a
// missing maximum reads "-". With the maximum switched off the text is the bare minimum, whatever
// the format says.
TEST(ShiftRequirementRules, CellTextsComeFromTheFormatsThroughTheSafeExpander)
{
    struct Case
    {
        RequirementValue value;
        bool showMaximum;
        const char16_t* minMax;
        const char16_t* expected;
    };
    // A requirement of 2 to 4 under "%2 (min %1)" gives "4 (min 2)". The format with %s and %n
    // must not be carried out: its result equals that of "%1 / %2", not a text made of its own
    // parts.
    const Case cases[] = {
        {{2, -1}, true, u"%1 / %2", u"2 / -"}, {{2, 4}, true, u"%1 / %2", u"2 / 4"},
        {{2, 4}, false, u"%1 / %2", u"2"},     {{2, 4}, true, u"%2 (min %1)", u"4 (min 2)"},
        {{2, 4}, true, u"%s%n%1", u"2 / 4"}, // a printf conversion: the default format
        {{0, -1}, true, u"%1 / %2", u"0 / -"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that everything but the format under test keeps its
        // built-in value.
        RequirementFormats formats;
        formats.minMax = c.minMax;
        EXPECT_EQ(RequirementCellText(c.value, c.showMaximum, formats), c.expected) << Narrow(c.minMax);
    }
    // Bold marks a cell that holds a demand. A minimum of 0 without a maximum is the look of an
    // empty cell, whereas a maximum of 0 does demand something and is bold.
    EXPECT_FALSE(RequirementCellBold({0, -1}));
    EXPECT_TRUE(RequirementCellBold({0, 0}));
}

// Gives each test the two wards and their stored requirements, and drives the dialog through its
// controls and the grid's own fields. The tests run inside a modal loop, so their steps live in a
// CModalScript that is set up before DoModal is called.
class ShiftRequirements : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, as the steps below already use its data and settings.
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kRequirements, false, nullptr, nullptr);
        // A failed load ends the set-up here, and GoogleTest then skips the test body, so no test
        // runs on half the data.
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        // Fixes Monday as the first day, so that column 1 is Monday, column 6 Saturday and column
        // 8 the holiday in the tests that follow.
        settings.SetInt("FirstDayOfWeekAlways", 0);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    // Takes back the address of the settings that SetUp handed over, because the settings go away
    // with the fixture while the display sources are set for the whole program.
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }
    // Looks the group up afresh in the loaded data; the ids are those of kRequirements.
    qmt_data::IGroup* Group(std::int32_t id) { return data.GetGroups()->GetByID(id); }

    // Applies the value in the mode to the columns of one row, as a drag
    // across them would.
    static void Drag(CShiftRequirementsDlg& dialog, int row, int firstColumn, int lastColumn, int mode,
                     const char* value, bool noMaximum = false)
    {
        // The mode is the index in the combo box: 0 for the minimum, 1 for the maximum. All three
        // controls are set before the selection is reported, since the handler is what applies
        // them to the cells.
        dialog.Control<QComboBox>(CShiftRequirementsDlg::ModeId)->setCurrentIndex(mode);
        dialog.Control<QCheckBox>(CShiftRequirementsDlg::NoMaximumId)->setChecked(noMaximum);
        dialog.Control<CIntEdit>(CShiftRequirementsDlg::ValueId)->setText(value);
        auto* grid = dialog.Control<CGridCtrl>(CShiftRequirementsDlg::GridId);
        // Writes the selection straight into the grid, from the anchor column to the current one
        // in a single row, and then calls the dialog's handler by hand in place of a mouse
        // release.
        grid->m_selectionRow = row;
        grid->m_anchorColumn = firstColumn;
        grid->m_currentColumn = lastColumn;
        dialog.OnGridSelection();
    }
    // Reads a body cell, so row 0 is the first shift type and not the header. A row or column that
    // does not exist throws instead of reading past the end. The reference points into the grid's
    // own rows, so the tests read from it at once and fetch the cell again after an edit.
    static const CGridCell& Cell(CDialog& dialog, int row, int column)
    {
        return dialog.Control<CGridCtrl>(CShiftRequirementsDlg::GridId)
            ->m_bodyRows.at(std::size_t(row))
            .at(std::size_t(column));
    }
};

// Walks through what the dialog shows for Ward A, with and without maximums, and cancels. The
// switch for the maximums is stored although the dialog is cancelled, while nothing is posted.
TEST_F(ShiftRequirements, TheGridShowsVisibleShiftTypesOnTheirDays)
{
    // DoModal blocks until the dialog ends, so the checks run from inside it. The value the script
    // returns is what DoModal gives back below.
    CModalScript script({[&](CDialog& dialog) {
        auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
        EXPECT_EQ(MissingControls(dialog, {1033, 1111, 1112, 1113, 1114, 1044, 1105, 1, 2}),
                  std::vector<int>{});
        // Early and Night remain. Old has a stored requirement for Ward A, but that does not bring
        // a hidden shift type into the grid.
        EXPECT_EQ(requirements.Rows().size(), 2u) << "Old is hidden";
        auto* options = dialog.Control<QAbstractButton>(CShiftRequirementsDlg::OptionsId);
        EXPECT_TRUE(!options->icon().isNull() && options->text().isEmpty() && !options->toolTip().isEmpty())
            << "the Options button shows its picture, its text as the tool tip";
        // The cells belong to the selected group, so Ward A has to be chosen before its numbers
        // can be read.
        requirements.SelectGroup(Group(2));
        // Row 0 is Early: Monday holds a minimum of 3 without a maximum, Tuesday holds 2 to 4, and
        // Wednesday has no stored requirement and therefore reads as 0 without a maximum.
        EXPECT_EQ(Cell(dialog, 0, 1).text, u"3 / -");
        EXPECT_TRUE(Cell(dialog, 0, 1).bold);
        EXPECT_EQ(Cell(dialog, 0, 2).text, u"2 / 4");
        EXPECT_EQ(Cell(dialog, 0, 3).text, u"0 / -");
        EXPECT_FALSE(Cell(dialog, 0, 3).bold);
        EXPECT_FALSE(Cell(dialog, 0, 6).selectable) << "Early has no times on Saturday";
        EXPECT_TRUE(Cell(dialog, 1, 8).selectable) << "Night on holidays";
        // isVisibleTo tells whether the box would show once the dialog does, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_FALSE(dialog.Control<QCheckBox>(CShiftRequirementsDlg::NoMaximumId)->isVisibleTo(&dialog))
            << "only in maximum mode";
        SaveScreenshot(dialog, "shift-requirements");
        // Without maximums there is just the minimum to edit: Tuesday's 2 / 4 shrinks to 2, and
        // the choice of mode is switched off.
        requirements.SetShowMaximum(false);
        EXPECT_EQ(Cell(dialog, 0, 2).text, u"2");
        EXPECT_FALSE(dialog.Control<QComboBox>(CShiftRequirementsDlg::ModeId)->isEnabled());
        return int(IDCANCEL);
    }});
    CShiftRequirementsDlg dialog(Services());
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Both defaults are true, so a false can come only from a value that the dialog has stored.
    EXPECT_FALSE(settings.GetSetting(CShiftRequirementsDlg::ShowMaximumKey, true)->GetBool(true));
    EXPECT_TRUE(rest.posts.empty());
}

// Edits Ward B, then Ward A, and presses OK once. Switching groups must keep the first group's
// edits, and the posted document must hold creations, an update and a deletion side by side.
TEST_F(ShiftRequirements, EditsOfTwoGroupsArePostedAsOneDocument)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
        requirements.SelectGroup(Group(3));
        Drag(requirements, 0, 1, 3, 0, "2"); // Ward B: at least 2 Early, Monday to Wednesday
        EXPECT_EQ(Cell(dialog, 0, 3).text, u"2 / -");
        EXPECT_TRUE(Cell(dialog, 0, 3).bold);
        // Columns 4 to 6 reach into Saturday, where Early has no times. The drag sets Thursday and
        // Friday and passes over the third cell without failing.
        Drag(requirements, 0, 4, 6, 0, "1"); // Thursday, Friday; Saturday is skipped
        requirements.SelectGroup(Group(2));
        // Monday held 3 without a maximum, so a minimum of 0 leaves no demand and requirement 20
        // has to be deleted.
        Drag(requirements, 0, 1, 1, 0, "0"); // Ward A, Monday: dropped ...
        Drag(requirements, 0, 2, 2, 1, "1"); // Tuesday: maximum 1 lowers the minimum 2
        EXPECT_EQ(Cell(dialog, 0, 2).text, u"1 / 1");
        // The 5 is ignored because no maximum is ticked. The cell had no requirement and gets
        // none, so it must not add a creation to the document either.
        Drag(requirements, 1, 8, 8, 1, "5", true); // Night on holidays: no maximum, no minimum
        EXPECT_EQ(Cell(dialog, 1, 8).text, u"0 / -");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CShiftRequirementsDlg dialog(Services());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].description, ResString(CShiftRequirementsDlg::DescriptionStringId));
    const std::u16string& json = rest.posts[0].changes;
    // Counts how often Ward B's id occurs in the text. The search goes on one character after each
    // hit, as it would otherwise find the same place for ever.
    std::size_t created = 0;
    for (std::size_t at = json.find(u"\"group_id\":3"); at != std::u16string::npos;
         at = json.find(u"\"group_id\":3", at + 1))
        ++created;
    // Three from Monday to Wednesday and two for Thursday and Friday. A sixth would mean that
    // Saturday had been created as well.
    EXPECT_EQ(created, 5u) << Narrow(json);
    // Requirement 20 is deleted, 21 is updated with both its numbers (2 to 4 became 1 to 1), and
    // Ward B's new requirements carry an explicit null for the maximum they lack.
    for (const char16_t* part :
         {u"\"d\":[20]", u"\"id\":21", u"\"id\":21,\"maximum\":1,\"minimum\":1", u"\"maximum\":null"})
        EXPECT_NE(json.find(part), std::u16string::npos) << Narrow(part) << " in " << Narrow(json);
    // Requirement 22 belongs to the hidden shift type. Having no row in the grid must not be
    // mistaken for having been removed.
    EXPECT_EQ(json.find(u"\"id\":22"), std::u16string::npos)
        << "the hidden type's requirement is not touched";
    EXPECT_EQ(json.find(u"\"weekday\":5"), std::u16string::npos) << "no Saturday for Early";
}

// The value edit takes values up to "ShiftRequirementGridDlgUpperBound"
// (10000 without it): a larger one is refused and changes no cell.
TEST_F(ShiftRequirements, TheValueStaysWithinTheConfiguredUpperBound)
{
    struct Case
    {
        int bound; // 0: not set
        const char* value;
        const char16_t* cell;
    };
    // The bound itself is still allowed: with 12, the value 12 is taken, while 50 is refused and
    // leaves the empty cell at 0. Without the setting the same 50 goes through.
    const Case cases[] = {
        {0, "50", u"50 / -"},
        {12, "12", u"12 / -"},
        {12, "50", u"0 / -"},
    };
    for (const Case& c : cases) {
        // The settings outlive the round, so the key is removed when a case has no bound; a bound
        // from another case would otherwise stay in force.
        if (c.bound > 0)
            settings.SetInt("ShiftRequirementGridDlgUpperBound", c.bound);
        else
            settings.Remove("ShiftRequirementGridDlgUpperBound");
        // Filled from inside the dialog and compared after it has closed. It starts empty, which
        // matches no case, so a script that did not run fails too.
        std::u16string cell;
        CModalScript script({[&](CDialog& dialog) {
            auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
            requirements.SelectGroup(Group(3));
            Drag(requirements, 0, 1, 1, 0, c.value);
            cell = Cell(dialog, 0, 1).text;
            return int(IDCANCEL);
        }});
        CShiftRequirementsDlg dialog(Services());
        dialog.DoModal();
        EXPECT_EQ(cell, c.cell) << c.bound << " " << c.value;
    }
}

// What counts is the difference from the stored numbers, not the fact that a cell was touched.
// With nothing left to send, OK closes the dialog without a post.
TEST_F(ShiftRequirements, AValueChangedBackIsNotPosted)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
        requirements.SelectGroup(Group(2));
        // Monday's 3 is dropped and then entered again. It must be recognised as requirement 20
        // unchanged, not turned into a deletion and a creation.
        Drag(requirements, 0, 1, 1, 0, "0");
        Drag(requirements, 0, 1, 1, 0, "3");
        // Tuesday goes from 2 to 4 over 2 to 7 and back. The maximum stays above the minimum all
        // the way, so the minimum of 2 is left alone.
        Drag(requirements, 0, 2, 2, 1, "7");
        Drag(requirements, 0, 2, 2, 1, "4");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CShiftRequirementsDlg dialog(Services());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(rest.posts.empty());
}

// Runs the same edit against different answers from the server, then once more with a user who may
// only read.
TEST_F(ShiftRequirements, OnlySuccessEndsTheDialogAndAReadOnlyGroupTakesNoEdits)
{
    struct Case
    {
        int result;
        int endCode;
    };
    // Pairs of the server's result and the dialog's end code. 0 closes with IDOK, 4 and 7 leave
    // the dialog open, which reads as end code 0, and 2 ends it with a code of its own, 1002.
    for (const Case& c : {Case{0, IDOK}, Case{4, 0}, Case{7, 0}, Case{2, 1002}}) {
        rest.result = c.result;
        CModalScript script({[&](CDialog& dialog) {
            auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
            requirements.SelectGroup(Group(3));
            // A real change is needed here, because OK without one closes the dialog without
            // asking the server at all.
            Drag(requirements, 1, 1, 1, 0, "1");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CShiftRequirementsDlg dialog(Services());
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.result;
    }
    // The rights are changed before the next dialog is created, and the posts of the rounds above
    // are cleared so that the final check sees nothing but the read-only dialog.
    data.SetCurrentUser(1, false, qmt_data::RightsReadOnly);
    rest.posts.clear();
    CModalScript script({[&](CDialog& dialog) {
        auto& requirements = static_cast<CShiftRequirementsDlg&>(dialog);
        requirements.SelectGroup(Group(3));
        EXPECT_FALSE(dialog.Control<CIntEdit>(CShiftRequirementsDlg::ValueId)->isEnabled());
        // Drag sets the text and calls the handler directly, so the disabled edit does not stand
        // in its way. The refusal has to come from the dialog's own handling of the selection.
        Drag(requirements, 1, 1, 1, 0, "1");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CShiftRequirementsDlg dialog(Services());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(rest.posts.empty());
}

// The document carries each changed number: a stored requirement whose
// maximum alone changed is updated under its id, and a new requirement is
// created with its maximum as well as its minimum.
TEST_F(ShiftRequirements, EveryChangedNumberReachesTheDocument)
{
    // Works on CRequirementTable directly, without a dialog, so that the numbers in the document
    // can be checked for single edits.
    qmt_data::IShiftType* early = data.GetShiftTypes()->GetByID(1);
    qmt_data::IShiftType* night = data.GetShiftTypes()->GetByID(2);
    struct Step
    {
        int group;
        qmt_data::IShiftType* shiftType;
        int day;
        RequirementMode mode;
        int value;
        bool noMaximum;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        // The list the change must appear in: "u" for updates of stored requirements, "c" for
        // creations.
        const char16_t* section;
        const char16_t* part;
    };
    // Ward A's Monday goes from 3 without a maximum to 3 to 5, and its Tuesday from 2 to 4 to 2
    // without one, the passed 0 being ignored. Ward B has nothing stored, so a maximum of 2 alone
    // creates 0 to 2, and a minimum of 1 followed by a maximum of 4 creates 1 to 4.
    const Case cases[] = {
        {"a maximum for Ward A's Monday", {{2, early, 0, RequirementMode::Maximum, 5, false}}, u"\"u\":[",
         u"\"id\":20,\"maximum\":5,\"minimum\":3"},
        {"no maximum for Ward A's Tuesday", {{2, early, 1, RequirementMode::Maximum, 0, true}}, u"\"u\":[",
         u"\"id\":21,\"maximum\":null,\"minimum\":2"},
        {"a maximum alone for Ward B's holiday", {{3, night, 7, RequirementMode::Maximum, 2, false}}, u"\"c\":[",
         u"\"maximum\":2,\"minimum\":0"},
        {"a minimum and a maximum for Ward B's Sunday",
         {{3, night, 6, RequirementMode::Minimum, 1, false}, {3, night, 6, RequirementMode::Maximum, 4, false}},
         u"\"c\":[", u"\"maximum\":4,\"minimum\":1"},
    };
    for (const Case& c : cases) {
        // Each case loads a table of its own, so that the edits of one case do not count in the
        // next.
        CRequirementTable table;
        table.Load(&data);
        for (const Step& s : c.steps)
            table.Apply({Group(s.group), s.shiftType, s.day}, s.mode, s.value, s.noMaximum);
        qmt_rest::CScheduleDataChanges changes(true);
        // One change for each case, even for Ward B's Sunday: its two steps touch the same cell
        // and end up in a single creation.
        EXPECT_EQ(table.FillChanges(changes), 1) << c.what;
        std::u16string json;
        changes.ToJSON(json);
        // The expected parts are written without spaces, so they are looked up in the compacted
        // text.
        json = masterdata_test::Compact(json);
        EXPECT_NE(json.find(c.section), std::u16string::npos) << c.what << ": " << Narrow(json);
        EXPECT_NE(json.find(c.part), std::u16string::npos) << c.what << ": " << Narrow(json);
    }
}

// The holiday's header takes its text colour from the settings, written as a
// colour ("#RRGGBB") or as a number; dark red without the key.
TEST_F(ShiftRequirements, TheHolidayHeaderTakesItsColourFromTheSettings)
{
    const char* key = "DialogGridAbbreviatedHolidayNameTextColor";
    struct Case
    {
        const char16_t* value;
        qmt_draw::COLORREF colour;
    };
    // A COLORREF keeps red in its lowest byte, so "#0000FF", which is blue, becomes 0xFF0000, and
    // "#800000" becomes 128. A plain number is taken as it is: "255" is 255, a full red.
    for (const Case& c : {Case{nullptr, 128}, Case{u"#0000FF", 0xFF0000}, Case{u"#800000", 128}, Case{u"255", 255}}) {
        if (c.value != nullptr)
            settings.SetString(key, c.value);
        else
            settings.Remove(key);
        // 0 is not among the expected colours, so a script that did not run cannot pass.
        qmt_draw::COLORREF shown = 0;
        CModalScript script({[&](CDialog& dialog) {
            // Column 8 of the header row is the holiday.
            shown = dialog.Control<CGridCtrl>(CShiftRequirementsDlg::GridId)->m_headerRows.at(0).at(8).textColor;
            return int(IDCANCEL);
        }});
        CShiftRequirementsDlg dialog(Services());
        dialog.DoModal();
        EXPECT_EQ(shown, c.colour) << (c.value != nullptr ? Narrow(c.value) : "no setting");
    }
}

} // namespace

namespace {

// The group tree is as wide as its longest group name needs, up to a limit
// in dialog units; a name beyond the limit is cut and shown whole on hover.
TEST_F(ShiftRequirements, TheGroupTreeShowsItsLongestNameWhole)
{
    struct Case
    {
        const char* what;
        std::u16string name;
        bool whole;
    };
    // Twenty of the widest letter push the second name beyond the limit in any usual font, while
    // the first is long but ordinary.
    const Case cases[] = {
        {"a long name fits", u"Intensive care unit, night staff", true},
        {"a name beyond the limit is cut",
         std::u16string(20, u'W') + u" and everything after it, again and again", false},
    };
    for (const Case& c : cases) {
        // Sends Ward B again under its id with a new name, which changes the group instead of
        // adding one. The name goes into the JSON unescaped, so the cases must do without quotes
        // and backslashes.
        const std::u16string rename = u"{\"group\": {\"cu\": [{\"id\": 3, \"name\": \"" + c.name +
                                      u"\", \"position\": 2, \"parent_group_id\": 1}]}}";
        qmt_data::ITransactionLog* log = data.Apply(rename.c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        CModalScript script({[&](CDialog& dialog) {
            auto* tree = dialog.Control<QTreeWidget>(CShiftRequirementsDlg::TreeId);
            EXPECT_NE(tree, nullptr);
            // The fatal assertions of GoogleTest return nothing and cannot be used in a lambda
            // that returns a value, so a missing control is reported and then left by hand.
            if (tree == nullptr)
                return int(IDCANCEL);
            // Widths and item positions are settled only once the dialog is shown and its pending
            // layout events have run.
            dialog.show();
            QApplication::processEvents();
            QTreeWidgetItem* ward = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
                if ((*it)->text(0) == ToQString(c.name))
                    ward = *it;
            EXPECT_NE(ward, nullptr) << c.what;
            if (ward == nullptr)
                return int(IDCANCEL);
            // Scrolled into view first, so that the middle of the item is a point inside the
            // visible part of the tree.
            tree->scrollToItem(ward);
            const QPoint on = tree->visualItemRect(ward).center();
            // CutItemText gives the full name for a cut item and an empty text for one shown
            // whole, which makes it the text for the hover as well.
            EXPECT_EQ(qmt_controls::CutItemText(*tree, on).isEmpty(), c.whole) << c.what;
            if (c.whole)
                EXPECT_GE(tree->width(), qmt_controls::TreeItemsWidth(*tree)) << c.what;
            else
                EXPECT_EQ(qmt_controls::CutItemText(*tree, on), ToQString(c.name)) << c.what;
            EXPECT_LT(tree->width(), dialog.width() / 2) << c.what << ": the grid keeps its room";
            if (c.whole)
                SaveScreenshot(dialog, "shift-requirements-long-group");
            return int(IDCANCEL);
        }});
        CShiftRequirementsDlg dialog(Services());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// The demo's staff of 500 in twenty teams, at the application's font and at
// 1.25 times it (a screen of 120 dpi): every team's name shows whole in the
// group tree and reads differently, every day's header, the holiday's last,
// shows whole or all in one shorter form that still tells the days apart,
// and the dialog needs no more than a screen 1366 pixels wide gives it.
TEST_F(ShiftRequirements, OnTheDemoStaffEveryTeamAndEveryDayCanBeToldApart)
{
    // Loads a generated staff instead of the two wards, because the widths matter most with many
    // similar team names.
    vm::bench::GeneratorOptions options;
    options.employees = 500;
    options.days = 28;
    const std::string document = vm::bench::generateDataDocument(options);
    ASSERT_TRUE(data.LoadUtf8(document.data(), document.size(), false, nullptr, nullptr))
        << Narrow(data.GetLastErrorMessage());
    // The font belongs to the whole application, so it is kept here and put back after the loop;
    // later tests would otherwise measure with the larger one.
    const QFont original = QApplication::font();
    for (const double scale : {1.0, 1.25}) {
        const std::string at = scale == 1.0 ? "1x" : "1.25x";
        SCOPED_TRACE(at);
        // Scaled from the kept font in each round, so the factors do not multiply.
        QFont scaled = original;
        scaled.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(scaled);
        CModalScript script({[&](CDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            auto* tree = dialog.Control<QTreeWidget>(CShiftRequirementsDlg::TreeId);
            int teams = 0;
            // Collects the texts as drawn, perhaps shortened. Two groups that read the same fall
            // together in the set and make it too small.
            std::set<QString> shown;
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
                // An item has to be scrolled into view before its rectangle can be used to ask
                // what is shown there.
                tree->scrollToItem(*it);
                QApplication::processEvents();
                const QModelIndex index = tree->indexFromItem(*it);
                const QPoint on = tree->visualRect(index).center();
                EXPECT_EQ(qmt_controls::CutItemText(*tree, on), QString()) << (*it)->text(0).toStdString();
                shown.insert(qmt_controls::ShownItemText(*tree, index));
                teams += (*it)->text(0).startsWith("Team ") ? 1 : 0;
            }
            EXPECT_EQ(teams, 20);
            // The twenty teams and one further group, which makes 21 different texts.
            EXPECT_EQ(shown.size(), std::size_t(teams + 1)) << "every group reads differently";
            auto* grid = dialog.Control<CGridCtrl>(CShiftRequirementsDlg::GridId);
            // What the dialog needs across: its controls' room beside the tree
            // and the grid, the tree, and the least the grid asks for.
            const QWidget* content = grid->parentWidget();
            EXPECT_EQ(tree->parentWidget(), content);
            // Replaces the grid's present width by its minimum and leaves the rest as it is. With
            // a content of 1000, a grid of 600 and a minimum of 400, the dialog would need 800.
            const int needed = content->width() - grid->width() + grid->minimumWidth();
            // Leaves 8 pixels on each side for the window's frame, so 1350 remain for the content.
            EXPECT_LE(needed, 1366 - 2 * 8) << "the dialog fits a screen 1366 pixels wide, frame and all";
            std::set<std::u16string> days;
            const QFontMetrics metrics(grid->font());
            // Starts at 1 because column 0 heads the shift types; the last of the eight is the
            // holiday.
            for (std::size_t column = 1; column <= 8; ++column) {
                const CGridCell& cell = grid->m_headerRows[0][column];
                days.insert(grid->ShownText(cell));
                EXPECT_LE(metrics.horizontalAdvance(ToQString(grid->ShownText(cell))),
                          grid->m_columnWidths[column])
                    << Narrow(cell.text);
            }
            EXPECT_EQ(days.size(), 8u) << "every day reads differently";
            // The scale is part of the picture's name, so the second round does not overwrite the
            // first.
            SaveShownDialog(dialog, ("shift-requirements-demo-" + at).c_str());
            return int(IDCANCEL);
        }});
        CShiftRequirementsDlg dialog(Services());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    QApplication::setFont(original);
}

} // namespace
