// The shift cycles: the grid, the painting and the element changes without
// a widget, then the cycle dialog and the list on their real templates.

#include "OrganisationTestSupport.h"
#include "ShiftCycleAssignmentsDlg.h"
#include "ShiftCycleDlg.h"

#include <CheckControls.h>
#include <algorithm>
#include <DateTimeEdits.h>
#include <QTreeWidget>

#include <GridCtrl.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_cycles.h>
#include <set>
#include <qmt_data_shift_types.h>
#include <qmt_data_workplaces.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// Shift types: 1 Office, Monday to Friday with 8 hours; 2 Any, every day with
// 6 hours. Workplace 1 Desk. Week A (cycle 1, assigned to employee 1) becomes
// two weeks: Office at Desk on day 0, Office on day 1, Any on day 7.
const char16_t* kCycles = uR"({
  "shift_type": {"cu": [
    {"id": 1, "name": "Office", "short_name": "O", "position": 1,
     "monday_part_count": 1, "monday_actual_hours": 8, "tuesday_part_count": 1, "tuesday_actual_hours": 8,
     "wednesday_part_count": 1, "wednesday_actual_hours": 8, "thursday_part_count": 1, "thursday_actual_hours": 8,
     "friday_part_count": 1, "friday_actual_hours": 8},
    {"id": 2, "name": "Any", "short_name": "A", "position": 2,
     "monday_part_count": 1, "monday_actual_hours": 6, "tuesday_part_count": 1, "tuesday_actual_hours": 6,
     "wednesday_part_count": 1, "wednesday_actual_hours": 6, "thursday_part_count": 1, "thursday_actual_hours": 6,
     "friday_part_count": 1, "friday_actual_hours": 6, "saturday_part_count": 1, "saturday_actual_hours": 6,
     "sunday_part_count": 1, "sunday_actual_hours": 6}
  ]},
  "workplace": {"cu": [{"id": 1, "name": "Desk", "short_name": "D", "position": 1}]},
  "shift_cycle": {"cu": [{"id": 1, "name": "Week A", "position": 1, "length": 2, "unit": 1},
                         {"id": 3, "name": "Old", "position": 3, "length": 3, "unit": 1, "hidden": true}]},
  "group": {"cu": [{"id": 1, "name": "All"}]},
  "shift_cycle_element": {"cu": [
    {"id": 10, "shift_cycle_id": 1, "position": 0, "shift_type_id": 1, "workplace_id": 1},
    {"id": 11, "shift_cycle_id": 1, "position": 1, "shift_type_id": 1},
    {"id": 12, "shift_cycle_id": 1, "position": 7, "shift_type_id": 2}
  ]}
})";

// Each case goes through two steps, as in the dialog: CycleDays turns a length and its unit into
// days, GridOf turns the days into rows. The second argument of GridOf says whether the cycle is
// counted in weeks.
TEST(ShiftCycleRules, TheGridHasARowPerStartedWeek)
{
    struct Case
    {
        // The length counts in the unit beside it, so {3, kUnitWeeks} is 21 days and {10,
        // kUnitDays} is 10.
        int length, unit;
        int rows, daysInLastRow;
    };
    // 10 days fill one row of 7 and start a second with 3. 14 days are the edge case: the last row
    // is full and must report 7, not the remainder 0, and no empty third row may follow.
    const Case cases[] = {
        {1, kUnitWeeks, 1, 7}, {10, kUnitDays, 2, 3}, {14, kUnitDays, 2, 7}, {3, kUnitWeeks, 3, 7},
        {0, kUnitDays, 1, 1}, // an empty length counts as 1
    };
    for (const Case& c : cases) {
        const CycleGrid grid = GridOf(CycleDays(c.length, c.unit), c.unit == kUnitWeeks);
        EXPECT_EQ(grid.rows, c.rows) << c.length << " " << c.unit;
        EXPECT_EQ(grid.daysInLastRow, c.daysInLastRow) << c.length << " " << c.unit;
    }
    // The setting for the longest cycle is itself held to 1 to 200: 500 comes back as 200, 0 and
    // -5 as 1, and 30 passes unchanged.
    for (auto [setting, expected] : {std::pair{500, 200}, std::pair{0, 1}, std::pair{-5, 1}, std::pair{30, 30}})
        EXPECT_EQ(EffectiveMaxLength(setting), expected) << setting;
    // The third argument is a limit of 500, which is cut to 200 before it is applied to the
    // length. The result is 200 * 7 = 1400 days instead of 500 * 7 = 3500.
    EXPECT_EQ(CycleDays(500, kUnitWeeks, 500), 1400) << "never more than 200 weeks";
}

// Puts kCycles on top of the data of the base fixture, which brings the employees 1 and 2 and Week
// B (cycle 2) that the tests also count on. Tests change data, settings, rest and messages
// directly and then open the dialogs with Services().
class ShiftCycles : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because kCycles changes records that must already be there, such as
        // Week A with its assignment.
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kCycles, false, nullptr, nullptr);
        // A failed load leaves SetUp at once, and GoogleTest then skips the test body, so no test
        // runs on half the data.
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        // The log returned by Apply belongs to the caller. The tests need just the proof that the
        // load worked, so it is released straight away.
        log->Release();
        // The tests address days by grid column and take column 1 as Monday, so the setting for
        // the first day of the week is fixed here.
        settings.SetInt("FirstDayOfWeekAlways", 0);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    // The display sources hold a pointer to settings. They are cleared after each test so that the
    // pointer does not outlive what this test set up.
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }
    // These three look the item up on each call instead of keeping a pointer from SetUp, so they
    // follow whatever a test has applied since.
    qmt_data::IShiftType* Office() { return data.GetShiftTypes()->GetByID(1); }
    qmt_data::IShiftType* Any() { return data.GetShiftTypes()->GetByID(2); }
    qmt_data::IShiftCycle* WeekA() { return data.GetShiftCycles()->GetByID(1); }
    // The ids of the employees the assignments dialog opened for the cycle
    // lists, in ascending order.
    std::vector<std::int32_t> OfferedEmployees(qmt_data::IShiftCycle* cycle)
    {
        // Declared outside the script because the step fills it by reference while DoModal runs.
        std::vector<std::int32_t> offered;
        // The script has to exist before DoModal is called: its step runs inside the modal dialog,
        // and the value it returns ends that dialog.
        CModalScript script({[&](CDialog& dialog) {
            auto* box = dialog.Control<CCheckListBoxCtrl>(CShiftCycleAssignmentsDlg::EmployeesId);
            // The ticks are a way to read the list: with every box ticked, the checked item data
            // is the data of every employee listed.
            box->CheckAll();
            std::vector<void*> ticked;
            box->GetCheckedItemData(ticked);
            // The item data are untyped pointers. The cast relies on the dialog storing an
            // IEmployee pointer with each entry.
            for (void* employee : ticked)
                offered.push_back(static_cast<qmt_data::IEmployee*>(employee)->GetID());
            // Cancel leaves without saving, so the ticks set above create no assignments.
            return int(IDCANCEL);
        }});
        CShiftCycleAssignmentsDlg dialog(Services(), cycle);
        EXPECT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        // Sorting makes the comparison independent of the order in which the dialog lists the
        // employees.
        std::sort(offered.begin(), offered.end());
        return offered;
    }
    // Collects the elements of Week A as the data holds them now, as the "before" side for
    // AddElementChanges. The pointers still belong to the data.
    std::vector<qmt_data::IShiftCycleElement*> Stored()
    {
        std::vector<qmt_data::IShiftCycleElement*> stored;
        // GetAt returns null behind the last element, which ends the loop without asking for a
        // count.
        for (std::uint32_t i = 0; auto* element = WeekA()->GetElements()->GetAt(i); ++i)
            stored.push_back(element);
        return stored;
    }
};

// Follows one set of elements through painting, clearing and trimming. Each step builds on the
// result of the one before, so the order of the calls matters.
TEST_F(ShiftCycles, PaintingRespectsTheWeekdaysAndTheHoursAddUpPerWeek)
{
    CycleElements elements;
    // A cell is a pair of row and column. Column 0 holds the week number, so the days are columns
    // 1 to 7 and the position is row * 7 + column - 1: {0, 1} is position 0 and {0, 7} is position
    // 6.
    const std::vector<std::pair<int, int>> wholeRow{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}};
    // All seven cells are painted, but Office has no part on Saturday and Sunday, so a weekly
    // cycle of 14 days takes positions 0 to 4 and skips 5 and 6.
    PaintCells(elements, wholeRow, Office(), true, 14);
    EXPECT_EQ(elements.size(), 5u) << "Monday to Friday; the weekend stays free";
    // Any is valid on all days, so the weekend cells count here, and the cells need not come in
    // order. The positions are 7, 8, 12, 13 and 9.
    PaintCells(elements, {{1, 1}, {1, 2}, {1, 6}, {1, 7}, {1, 3}}, Any(), true, 14);
    const std::vector<double> hours = WeekHours(elements, 2);
    // Week 1 has 5 days of Office, 5 * 8 = 40 hours; week 2 has 5 days of Any, 5 * 6 = 30. The
    // average is per week: (40 + 30) / 2 = 35.
    EXPECT_EQ(hours, (std::vector<double>{40, 30}));
    EXPECT_EQ(AverageHours(hours), 35);
    // A null shift type stands for the free entry: the elements at positions 0 and 1 are removed
    // from the map, not stored as empty ones.
    PaintCells(elements, {{0, 1}, {0, 2}}, nullptr, true, 14);
    EXPECT_EQ(elements.count(0) + elements.count(1), 0u) << "the free entry clears";
    // Shortening to 7 days drops the positions 7, 8, 9, 12 and 13. Of week 1, positions 2, 3 and 4
    // are left after the clearing above.
    TrimElements(elements, 7, true);
    EXPECT_EQ(elements.size(), 3u) << "one week left: Wednesday to Friday";
    // Position 3 is already taken by Office, so this replaces an element and the count stays 3.
    // Any is valid on Thursday, and trimming to 14 days must keep it.
    elements[3] = {Any(), nullptr};
    TrimElements(elements, 14, true);
    EXPECT_EQ(elements.size(), 3u);
    // Written past PaintCells on purpose of the check: trimming tests the weekday as well as the
    // length, so position 5 goes although it lies well within 14 days.
    elements[5] = {Office(), nullptr}; // Saturday: Office is not valid then
    TrimElements(elements, 14, true);
    EXPECT_EQ(elements.count(5), 0u);
}

// Checks how AddElementChanges sorts the difference between stored and edited elements into
// created, updated and deleted. The position is the key: same position with other content is an
// update, a position on one side alone is a create or a delete.
TEST_F(ShiftCycles, ElementChangesAreComparedByPosition)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The shift
        // types are therefore handed in as arguments.
        void (*change)(CycleElements&, qmt_data::IShiftType* office, qmt_data::IShiftType* any);
        std::size_t created, updated, deleted;
    };
    // Each case changes one position of the stored set: 0 (id 10, with workplace), 1 (id 11) and 7
    // (id 12). Position 2 is free, so an element there is new.
    const Case cases[] = {
        {"nothing changed", [](CycleElements&, qmt_data::IShiftType*, qmt_data::IShiftType*) {}, 0, 0, 0},
        {"another shift type is one update",
         [](CycleElements& e, qmt_data::IShiftType*, qmt_data::IShiftType* any) { e[1] = {any, nullptr}; }, 0, 1, 0},
        {"painting over a workplace drops it",
         [](CycleElements& e, qmt_data::IShiftType* office, qmt_data::IShiftType*) { e[0] = {office, nullptr}; }, 0,
         1, 0},
        {"a freed day is deleted", [](CycleElements& e, qmt_data::IShiftType*, qmt_data::IShiftType*) { e.erase(7); },
         0, 0, 1},
        {"a new day is created",
         [](CycleElements& e, qmt_data::IShiftType* office, qmt_data::IShiftType*) { e[2] = {office, nullptr}; }, 1,
         0, 0},
    };
    for (const Case& c : cases) {
        // A fresh working copy for each case keeps the change of one case out of the next. The
        // data itself stays as loaded.
        CycleElements working = ElementsOf(WeekA());
        c.change(working, Office(), Any());
        qmt_rest::CScheduleDataChanges changes(true);
        AddElementChanges(Stored(), working, WeekA()->GetElements(), changes);
        EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(changes.created), c.created) << c.what;
        EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(changes.updated), c.updated) << c.what;
        EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(changes.deleted), c.deleted) << c.what;
        // Both update cases must reuse the id of the stored element: position 1 gives id 11,
        // position 0 gives id 10. Without it the change could not be matched to the stored record.
        if (c.updated == 1) {
            std::u16string json;
            changes.ToJSON(json);
            // Compacted so that the searches can be written without regard to spacing.
            json = masterdata_test::Compact(json);
            EXPECT_TRUE(json.find(u"\"id\":10") != std::u16string::npos || json.find(u"\"id\":11") != std::u16string::npos)
                << c.what << ": the stored id " << Narrow(json);
            // Neither case may send workplace 1. It belonged to position 0 alone, and painting
            // Office there again with a null workplace must drop it.
            EXPECT_EQ(json.find(u"\"workplace_id\":1"), std::u16string::npos) << c.what << Narrow(json);
        }
    }
    // With an empty stored side, each of the three positions counts as new. Nothing can be deleted
    // either, which is what keeps the original of a copied cycle intact.
    qmt_rest::CScheduleDataChanges copy(true);
    AddElementChanges({}, ElementsOf(WeekA()), WeekA()->GetElements(), copy);
    EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(copy.created), 3u) << "a copy creates every element";
    EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(copy.deleted), 0u);
}

// Drives the dialog from its opening to the request it posts: reads the first grid, shortens and
// lengthens the cycle, paints one cell and saves. The posted JSON must show the sum of these
// steps.
TEST_F(ShiftCycles, TheDialogBuildsItsGridAndSavesTheCycleWithItsElements)
{
    // The step runs while DoModal below is active, so the controls it reads are those built from
    // the template.
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(MissingControls(dialog, {1041, 1050, 1051, 1052, 1067, 1105, 1129, 1, 2}), std::vector<int>{});
        auto& cycle = static_cast<CShiftCycleDlg&>(dialog);
        auto* grid = dialog.Control<CGridCtrl>(CShiftCycleDlg::GridId);
        EXPECT_EQ(grid->m_bodyRows.size(), 2u);
        // Column 0 is the week number, so column 1 is day 0: Office at Desk, shown as the two
        // short names with a slash.
        EXPECT_EQ(grid->m_bodyRows[0][1].text, u"O/D");
        // The last cell of a body row holds the hours of that week. Week 2 has one element, Any at
        // position 7, hence 6.00.
        EXPECT_EQ(grid->m_bodyRows[1].back().text, u"6.00") << "week 2: Any on Monday";
        // The week numbers, the day names and the days centred; the week's
        // hours and the average under them to the right.
        for (const auto& [cell, alignment] : {std::pair{&grid->m_headerRows[0][0], 1}, std::pair{&grid->m_headerRows[0][3], 1},
                                              std::pair{&grid->m_bodyRows[0][0], 1}, std::pair{&grid->m_bodyRows[0][1], 1},
                                              std::pair{&grid->m_bodyRows[1].back(), 2},
                                              std::pair{&grid->m_footerRows.at(0).front(), 2}})
            EXPECT_EQ(cell->alignment, alignment) << Narrow(cell->text);
        SaveScreenshot(dialog, "shift-cycle");
        // Typing 12 in place of 2 acts on every key: one week first.
        auto* length = dialog.Control<CIntEdit>(CShiftCycleDlg::LengthId);
        // Each new text is followed by an EN_CHANGE routed by the test, which is what makes the
        // dialog take it over. At length 1 the cycle has 7 days, and the element at position 7 is
        // trimmed.
        length->setText("1");
        dialog.RouteCommand(CShiftCycleDlg::LengthId, EN_CHANGE);
        length->setText("12");
        dialog.RouteCommand(CShiftCycleDlg::LengthId, EN_CHANGE);
        // The rows follow the new length, but an element trimmed on the way to it is gone for
        // good.
        EXPECT_EQ(grid->m_bodyRows.size(), 12u);
        EXPECT_EQ(cycle.m_elements.count(7), 0u) << "the second week does not come back";
        // Paint Any on Sunday of week 3.
        dialog.Control<QComboBox>(CShiftCycleDlg::PickerId)->setCurrentIndex(2);
        // Picker index 2 is Any, after the free entry and Office. Row 2, column 7 is position 2 *
        // 7 + 6 = 20, the position looked for in the JSON below. Anchor and current column are the
        // same, so one cell is selected.
        grid->m_selectionRow = 2;
        grid->m_anchorColumn = grid->m_currentColumn = 7;
        // Called directly because the selection was written into the grid's fields and not made
        // with the mouse.
        cycle.OnGridSelectionDone();
        EXPECT_EQ(grid->m_bodyRows[2][7].text, u"A");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The third argument opens the cycle as a copy when true. Here it is false, so the save must
    // change cycle 1 itself.
    CShiftCycleDlg dialog(Services(), WeekA(), false, false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(rest.posts.size(), 1u);
    // One request carries both the cycle and its elements. It must be an update of the cycle,
    // delete element 12, which the passing length of 1 removed, and contain the element painted at
    // position 20.
    const std::u16string& json = rest.posts[0].changes;
    for (const char16_t* part : {u"\"shift_cycle\":{\"u\":[", u"\"length\":12", u"\"shift_cycle_element\":{",
                                 u"\"d\":[12]", u"\"position\":20"})
        EXPECT_NE(json.find(part), std::u16string::npos) << Narrow(part) << " in " << Narrow(json);
}

// The picker shows the free entry's image and each shift type's short name
// in front of the texts, all images of one size.
TEST_F(ShiftCycles, ThePickerShowsAnImageBeforeEveryEntry)
{
    // A height setting of 5 comes out as 6 visible items at the end of the step.
    settings.SetInt("ShiftCycleDlgShiftTypeComboHeight", 5);
    CModalScript script({[&](CDialog& dialog) {
        auto* picker = dialog.Control<CImageTextComboBox>(CShiftCycleDlg::PickerId);
        if (picker == nullptr)
            return int(IDCANCEL);
        EXPECT_EQ(picker->count(), 3) << "free, Office, Any";
        // A set drops repeated values, so three different indexes prove that no two entries share
        // an image.
        std::set<int> images;
        for (int index = 0; index < picker->count(); ++index) {
            // The index is checked before it is collected: a negative image index means the entry
            // has no image.
            const qmt_controls::ImageTextComboItem* record = picker->GetRecord(index);
            EXPECT_TRUE(record != nullptr && record->image >= 0) << index;
            if (record != nullptr)
                images.insert(record->image);
        }
        EXPECT_EQ(images.size(), 3u) << "one image each";
        // The images are to be at least one and a half times as wide as the text is high, so a
        // text height of 16 asks for 24 or more.
        EXPECT_GE(picker->m_imageWidth, picker->GetTextHeight() * 3 / 2);
        EXPECT_EQ(picker->maxVisibleItems(), 6);
        return int(IDCANCEL);
    }});
    CShiftCycleDlg dialog(Services(), WeekA(), false, false);
    dialog.DoModal();
    // Nothing remaining means the step has run, so the dialog did open.
    EXPECT_EQ(script.Remaining(), 0u);
}

// "ShiftCycleDlgFilterUserSelectedTypes" limits the picker to the shift types
// of the user's "CustomShiftTypeFilter" (ids, commas between them); without
// the switch, or without the filter, every shift type is offered.
TEST_F(ShiftCycles, ThePickerOffersTheUsersSelectedShiftTypesWhenAskedTo)
{
    struct Case
    {
        bool filterSwitch;
        const char16_t* filter; // null: no "CustomShiftTypeFilter"
        QStringList offered;     // after the free entry
    };
    // In " 2 ,x,1" the blanks are ignored and x is skipped. The result keeps the order of the
    // shift types, Office before Any, not that of the filter. Id 7 fits no shift type, which
    // leaves the free entry alone and does not fall back to the full list.
    const Case cases[] = {
        {true, u"2", {"Any"}},
        {true, u" 2 ,x,1", {"Office", "Any"}},
        {true, u"7", {}},
        {false, u"2", {"Office", "Any"}},
        {true, nullptr, {"Office", "Any"}},
    };
    for (const Case& c : cases) {
        settings.SetBool("ShiftCycleDlgFilterUserSelectedTypes", c.filterSwitch);
        // The settings last across the cases, so a null filter has to remove the key that an
        // earlier case wrote.
        if (c.filter != nullptr)
            settings.SetString("CustomShiftTypeFilter", c.filter);
        else
            settings.Remove("CustomShiftTypeFilter");
        QStringList offered;
        CModalScript script({[&](CDialog& dialog) {
            auto* picker = dialog.Control<QComboBox>(CShiftCycleDlg::PickerId);
            // Starts at 1 to pass over the free entry, which stays in the picker whatever the
            // filter says.
            for (int index = 1; picker != nullptr && index < picker->count(); ++index)
                offered << picker->itemText(index);
            return int(IDCANCEL);
        }});
        CShiftCycleDlg dialog(Services(), WeekA(), false, false);
        dialog.DoModal();
        EXPECT_EQ(offered, c.offered) << c.filterSwitch << " " << (c.filter != nullptr ? Narrow(c.filter) : "-");
    }
}

// Tries to delete each listed cycle and declines, once with No and once with Enter. Enter takes
// the default button of the box, so it must be as harmless as No.
TEST_F(ShiftCycles, TheListWarnsAboutAnAssignedCycle)
{
    for (const int answer : {int(IDNO), kPressEnter}) {
        // The boxes pile up across both rounds, and the checks below expect those of one round.
        messages.boxes.clear();
        messages.answer = answer;
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(MissingControls(dialog, {1019, 1021, 1022, 1023, 1032, 1033, 1036, 1044}),
                      std::vector<int>{});
            EXPECT_EQ(dialog.windowTitle(), LoadResString(7399));
            auto* list = dialog.Control<QListWidget>(1019);
            // Clicks delete for each row in turn. As each question is declined, the rows stay and
            // the index remains valid.
            for (int row = 0; row < list->count(); ++row) {
                list->setCurrentRow(row);
                dialog.ClickControl(1021);
            }
            SaveScreenshot(dialog, "shift-cycles");
            return int(IDOK);
        }});
        CShiftCyclesDlg dialog(Services(), false);
        dialog.DoModal();
        // The text depends on use: 7401 for the cycle with an assignment, 7400 for the other. Two
        // boxes also show that the hidden cycle Old is not in the list.
        EXPECT_EQ(messages.Ids(), (std::vector<int>{7401, 7400})) << "Week A is assigned, Week B is not";
        ASSERT_EQ(messages.boxes.size(), 2u);
        EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Warning) << "the cycle in use";
        EXPECT_EQ(messages.boxes[1].icon, MessageIcon::Question);
        EXPECT_TRUE(rest.posts.empty()) << "No and Enter delete nothing: " << answer;
    }
}

// Assignments needs a selected cycle and is never offered to read-only
// rights; full rights may assign any cycle, restricted rights a cycle whose
// shift types lie in their categories (Office, of Week A, is in category 2).
// The assignments dialog offers restricted rights only those cycles (Week B
// has no elements).
TEST_F(ShiftCycles, AssignmentsFollowTheSelectionAndTheRights)
{
    // Puts Office into category 2, so that the rights of the restricted user depend on Week A's
    // elements.
    qmt_data::ITransactionLog* log = data.Apply(
        uR"({"shift_type": {"cu": [{"id": 1, "name": "Office", "short_name": "O", "position": 1, "category": 2}]}})",
        false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    log->Release();
    // The categories are a row of flags, one character per category from 1 on: "01" allows
    // category 2, "1" allows category 1 alone. So Week A can be assigned with the first and not
    // with the second, while Week B, having no elements, is offered in both.
    const struct
    {
        qmt_data::UserRights rights;
        const char16_t* categories; // of the restricted user
        bool selected;
        bool enabled;
        std::vector<std::int32_t> offered; // by the assignments dialog
    } cases[] = {
        {qmt_data::RightsFull, nullptr, true, true, {1, 2}},
        {qmt_data::RightsFull, nullptr, false, false, {1, 2}},
        {qmt_data::RightsReadOnly, nullptr, true, false, {1, 2}},
        {qmt_data::RightsRestricted, u"01", true, true, {1, 2}},
        {qmt_data::RightsRestricted, u"1", true, false, {2}},
    };
    for (const auto& c : cases) {
        // The permission is written for collaborator 1, the user set just below, so it has to be
        // in the data before the rights are evaluated.
        if (c.categories != nullptr) {
            const std::u16string permit = std::u16string(uR"({"user_specification": {"cu": [{"id": 90, )"
                                                         uR"("collaborator_id": 1, "rights": "restricted", )"
                                                         uR"("categories": ")") +
                                          c.categories + u"\"}]}}";
            qmt_data::ITransactionLog* applied = data.Apply(permit.c_str(), false, nullptr, nullptr);
            ASSERT_NE(applied, nullptr) << Narrow(data.GetLastErrorMessage());
            applied->Release();
        }
        data.SetCurrentUser(1, c.rights == qmt_data::RightsFull, c.rights);
        // Stops here if the rights did not take effect; the checks that follow would otherwise
        // describe another user.
        ASSERT_EQ(data.GetCurrentUser()->IsRestricted(), c.rights == qmt_data::RightsRestricted);
        std::vector<std::int32_t> offered;
        // Asks with Week A as the cycle selected beforehand. As that one is not hidden, Old (id 3)
        // does not appear in any of the expected lists.
        for (qmt_data::IShiftCycle* cycle : AssignableCycles(&data, WeekA(), u"%1", nullptr))
            offered.push_back(cycle->GetID());
        EXPECT_EQ(offered, c.offered) << c.rights << ' ' << (c.categories != nullptr ? Narrow(c.categories) : "");
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<QListWidget>(1019);
            // Row 0 is Week A; -1 clears the selection, which must disable the button even with
            // full rights.
            list->setCurrentRow(c.selected ? 0 : -1);
            EXPECT_EQ(Enabled(dialog, CShiftCyclesDlg::AssignmentsId), c.enabled)
                << c.rights << ' ' << c.selected;
            return int(IDOK);
        }});
        // The second argument is true for read-only and for restricted users alike. The case with
        // "01" therefore shows that it does not by itself disable Assignments.
        CShiftCyclesDlg dialog(Services(), c.rights != qmt_data::RightsFull);
        dialog.DoModal();
    }
}

// The Assignments dialog's end code reaches the list as an item dialog's
// does: 1001 to 1003 end the list with that code, Cancel leaves it open.
TEST_F(ShiftCycles, ALostSessionInTheAssignmentsDialogEndsTheList)
{
    for (const int code : {1001, 1002, 1003, int(IDCANCEL)}) {
        // An end code of 0 means that the dialog is still open, which is what Cancel must leave
        // behind.
        const int listEnd = code == IDCANCEL ? 0 : code;
        // Two steps for two nested dialogs: the first runs in the list, and its click opens the
        // assignments dialog, which takes the second. ClickControl returns after that inner dialog
        // has ended, so the list's end code can be read right behind it.
        CModalScript script({[&](CDialog& list) {
                                 list.Control<QListWidget>(1019)->setCurrentRow(0);
                                 EXPECT_TRUE(list.ClickControl(CShiftCyclesDlg::AssignmentsId)) << code;
                                 EXPECT_EQ(list.GetEndCode(), listEnd) << code;
                                 // If the list is still open, OK closes it here; otherwise the
                                 // code it already has is passed on, so that the step does not
                                 // replace it.
                                 return listEnd != 0 ? listEnd : int(IDOK);
                             },
                             [&](CDialog& assignments) {
                                 EXPECT_EQ(assignments.GetTemplateId(), CShiftCycleAssignmentsDlg::TemplateId);
                                 return code;
                             }});
        CShiftCyclesDlg dialog(Services(), false);
        EXPECT_EQ(dialog.DoModal(), listEnd != 0 ? listEnd : int(IDOK)) << code;
        EXPECT_EQ(script.Remaining(), 0u) << code;
    }
}

// Checks the two helpers of the assignments dialog on their own, without opening it.
TEST_F(ShiftCycles, TheAssignmentsDialogOffersCyclesAsItsOpenerSays)
{
    // Old is hidden. Hidden cycles are normally left out, but with a hidden one selected
    // beforehand all three are offered, as the selected cycle has to be among them.
    qmt_data::IShiftCycle* old = data.GetShiftCycles()->GetByID(3);
    struct Case
    {
        qmt_data::IShiftCycle* preselected;
        std::size_t offered;
    };
    for (const Case& c : {Case{WeekA(), 2u}, Case{old, 3u}})
        EXPECT_EQ(AssignableCycles(&data, c.preselected, u"%1", nullptr).size(), c.offered) << c.offered;
    // The start day counts from 1 to the length given, here 3: 5 is held to 3, 0 is raised to 1,
    // and 2 stays.
    for (auto [offset, expected] : {std::pair{5, 3}, std::pair{0, 1}, std::pair{2, 2}})
        EXPECT_EQ(ClampStartOffset(offset, 3), expected) << offset;
}

// Opens the dialog for the hidden cycle, tries OK once with nobody ticked, then ticks both
// employees and saves. The request must hold one assignment per employee with the corrected start
// day.
TEST_F(ShiftCycles, AssigningCreatesOneAssignmentPerTickedEmployee)
{
    qmt_data::IShiftCycle* old = data.GetShiftCycles()->GetByID(3);
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(MissingControls(dialog, {1062, 1063, 1064, 1065, 1066, 1067, 1079, 1106, 1107, 1033, 1024, 1, 2}),
                  std::vector<int>{});
        auto& assign = static_cast<CShiftCycleAssignmentsDlg&>(dialog);
        EXPECT_EQ(assign.Cycles().size(), 3u) << "hidden cycles too, for a hidden one";
        auto* box = dialog.Control<CCheckListBoxCtrl>(CShiftCycleAssignmentsDlg::EmployeesId);
        // This first OK must show a message and keep the dialog open. The script goes on in the
        // same dialog, and the message is checked after DoModal.
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "nobody ticked";
        box->CheckAll();
        // Choosing another cycle holds the start day to its length at once.
        auto* offset = dialog.Control<CIntEdit>(CShiftCycleAssignmentsDlg::OffsetId);
        auto* cycles = dialog.Control<QComboBox>(CShiftCycleAssignmentsDlg::CycleId);
        // The entries of the combo box stand in the order of Cycles(), so the index found there
        // can be used to select one.
        const auto indexOf = [&](qmt_data::IShiftCycle* cycle) {
            return int(std::find(assign.Cycles().begin(), assign.Cycles().end(), cycle) - assign.Cycles().begin());
        };
        // The spin buttons step the start, the end and the start day.
        std::set<QWidget*> stepped;
        // Collecting the buddies in a set checks which edits have a spin button without depending
        // on the order of the child widgets.
        for (auto* spin : dialog.findChildren<CCustomSpinButtonCtrl*>())
            stepped.insert(spin->GetBuddy());
        EXPECT_EQ(stepped, (std::set<QWidget*>{dialog.GetDlgItem(CShiftCycleAssignmentsDlg::StartId),
                                               dialog.GetDlgItem(CShiftCycleAssignmentsDlg::EndId), offset}));
        // A start day of 3 is too high for Week A with length 2 and becomes 2. Going back to Old
        // with length 3 leaves 2 standing: the value is cut, and the earlier 3 is not remembered.
        offset->setText("3");
        for (auto [cycle, shown] : {std::pair{WeekA(), 2}, std::pair{old, 2}}) {
            cycles->setCurrentIndex(indexOf(cycle));
            dialog.RouteCommand(CShiftCycleAssignmentsDlg::CycleId, CBN_SELCHANGE);
            EXPECT_EQ(offset->GetValue(), shown) << Narrow(cycle->GetName());
        }
        // No notification follows this text, so the correction has to come from OK itself. 5
        // becomes 3, the length of Old.
        offset->setText("5");
        // The arguments are month, day, year: this is 1 March 2025, as the JSON below shows.
        dialog.Control<CDateEdit>(CShiftCycleAssignmentsDlg::StartId)->SetDate(DateToDayNumber(3, 1, 2025));
        SaveScreenshot(dialog, "shift-cycle-assignments");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CShiftCycleAssignmentsDlg dialog(Services(), old);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One message from the first OK and none from the second.
    EXPECT_EQ(messages.Ids(), std::vector<int>{CShiftCycleAssignmentsDlg::NoEmployeeStringId});
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::u16string& json = rest.posts[0].changes;
    // Counts the assignments by a value they share. The dialog shows the start day from 1 and
    // stores it from 0, so the corrected 3 is sent as 2, once for each employee.
    std::size_t created = 0;
    for (std::size_t at = json.find(u"\"start_offset\":2"); at != std::u16string::npos;
         at = json.find(u"\"start_offset\":2", at + 1))
        ++created;
    EXPECT_EQ(created, 2u) << "both employees, offset 5 held to 3, stored from 0: " << Narrow(json);
    EXPECT_NE(json.find(u"\"shift_cycle_id\":3"), std::u16string::npos) << Narrow(json);
    EXPECT_NE(json.find(u"\"start\":\"2025-03-01\""), std::u16string::npos) << "the start as typed: " << Narrow(json);
}


// A user with restricted rights is offered only the employees he may
// change: one he may only read is not listed (a full user sees both, above).
TEST_F(ShiftCycles, ARestrictedUserIsOfferedOnlyTheEmployeesHeMayChange)
{
    // The handler sets the restricted user when data has been loaded, so the Apply below is what
    // brings the rights into force. It is a plain function without captures and gets the data
    // through the context pointer.
    data.SetLoadedHandler(
        [](void* context) {
            static_cast<qmt_data::CData*>(context)->SetCurrentUser(7, false, qmt_data::RightsRestricted);
        },
        &data);
    qmt_data::ITransactionLog* log = data.Apply(uR"({"restricted_access": [{"id": 1, "permissions": "read-and-write"},
                                                   {"id": 2, "permissions": "read-only"}]})",
                                                false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    log->Release();
    // Both conditions must hold before the dialog is worth looking at: the user is restricted, and
    // employee 2 can be read but not changed.
    ASSERT_TRUE(data.IsCurrentUserRestricted());
    ASSERT_EQ(data.GetEmployees()->GetByID(2)->GetAccessLevel(), qmt_data::AccessReadOnly);
    // The same cycle for which a full user is offered both employees, so the difference comes from
    // the rights alone.
    EXPECT_EQ(OfferedEmployees(data.GetShiftCycles()->GetByID(3)), std::vector<std::int32_t>{1});
}

// A week's hours take each element's hours of its own weekday; painting a
// daily cycle stops at its last day, whatever cells the drag covered.
TEST_F(ShiftCycles, WeekHoursTakeEachWeekdaysOwnHoursAndPaintingStopsAtTheLastDay)
{
    // A shift type that is not part of the stored list. The test keeps it and has to release it at
    // the end.
    qmt_data::IShiftType* varying = data.GetShiftTypes()->CreateItem();
    for (int day = 0; day < 7; ++day) {
        // One part on each day makes the type valid on all weekdays, so gaps in the results below
        // come from the length of the cycle, not from the weekday.
        varying->SetPartCount(day, 1);
        varying->SetActualHours(day, day + 1); // Monday 1 ... Sunday 7
    }
    // The position modulo 7 gives the weekday: 0 is Monday with 1 hour, 4 is Friday with 5, and 13
    // is Sunday of week 2 with 7. The weeks sum to 6 and 7.
    CycleElements week{{0, {varying, nullptr}}, {4, {varying, nullptr}}, {13, {varying, nullptr}}};
    EXPECT_EQ(WeekHours(week, 2), (std::vector<double>{1 + 5, 7})) << "Monday and Friday; Sunday of week 2";
    struct Case
    {
        const char* what;
        bool weekly;
        int days;
        std::vector<std::pair<int, int>> cells;
        std::vector<int> painted;
    };
    // In the first case the cells stand for the positions 7, 9, 10 and 13. A cycle of 10 days ends
    // at position 9, so 10 and 13 are dropped although the drag covered them.
    const Case cases[] = {
        {"a daily cycle of 10 days: the last row ends on day 10", false, 10, {{1, 1}, {1, 3}, {1, 4}, {1, 7}}, {7, 9}},
        {"a daily cycle paints every day, the weekend too", false, 7, {{0, 6}, {0, 7}}, {5, 6}},
        {"a weekly cycle paints its weekend only where the shift type is valid", true, 7, {{0, 6}}, {5}},
    };
    for (const Case& c : cases) {
        CycleElements elements;
        PaintCells(elements, c.cells, varying, c.weekly, c.days);
        // The positions come out in ascending order, the order in which the expected lists are
        // written.
        std::vector<int> painted;
        for (const auto& [position, element] : elements)
            painted.push_back(position);
        EXPECT_EQ(painted, c.painted) << c.what;
    }
    // Released last, because the elements above refer to the shift type by pointer.
    varying->ReleaseIfDetached();
}

// A copy is a new cycle with elements of its own: the original's elements
// are neither changed nor deleted. The unit and an emptied length are saved
// as the dialog shows them.
TEST_F(ShiftCycles, TheDialogSavesACopysOwnElementsTheUnitAndAnEmptiedLength)
{
    struct Case
    {
        const char* what;
        bool copy;
        const char* length; // typed into the length edit; null: left alone
        int unit;           // chosen in the unit list
        std::vector<const char16_t*> sent, notSent;
    };
    // In the copy all elements are created anew, so no stored id may appear. Two days instead of
    // two weeks keep positions 0 and 1 and lose position 7, which is element 12. An emptied length
    // becomes one week and loses the same element.
    const Case cases[] = {
        {"a copy", true, nullptr, kUnitWeeks,
         {u"\"shift_cycle\":{\"c\":[", u"\"shift_cycle_element\":{\"c\":[", u"\"position\":7"},
         {u"\"u\":[", u"\"d\":[", u"\"id\":10", u"\"id\":11", u"\"id\":12"}},
        {"days in place of weeks", false, nullptr, kUnitDays,
         {u"\"unit\":0", u"\"length\":2", u"\"d\":[12]"}, {u"\"unit\":1"}},
        {"an emptied length counts as 1", false, "", kUnitWeeks, {u"\"length\":1", u"\"d\":[12]"}, {u"\"length\":2"}},
    };
    for (const Case& c : cases) {
        // Each case expects exactly one request, so those of the case before are removed.
        rest.posts.clear();
        std::size_t rows = 0;
        CModalScript script({[&](CDialog& dialog) {
            // The entries of the unit list stand in the order of the unit constants, so the
            // constant serves as the index.
            dialog.Control<QComboBox>(CShiftCycleDlg::UnitId)->setCurrentIndex(c.unit);
            dialog.RouteCommand(CShiftCycleDlg::UnitId, CBN_SELCHANGE);
            if (c.length != nullptr) {
                dialog.Control<CIntEdit>(CShiftCycleDlg::LengthId)->setText(c.length);
                dialog.RouteCommand(CShiftCycleDlg::LengthId, EN_CHANGE);
            }
            // Read after the changes and before OK, so it shows what the user sees when saving.
            rows = dialog.Control<CGridCtrl>(CShiftCycleDlg::GridId)->m_bodyRows.size();
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CShiftCycleDlg dialog(Services(), WeekA(), c.copy, false);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        // Two days and one week both fit in a single row; the untouched copy keeps its two weeks.
        EXPECT_EQ(rows, c.length != nullptr || c.unit == kUnitDays ? 1u : 2u) << c.what;
        ASSERT_EQ(rest.posts.size(), 1u) << c.what;
        const std::u16string& json = rest.posts[0].changes;
        for (const char16_t* part : c.sent)
            EXPECT_NE(json.find(part), std::u16string::npos) << c.what << ": " << Narrow(part) << " in " << Narrow(json);
        // The parts that must not be sent matter as much as the others: an "u" or "d" list in the
        // copy's request would touch the original.
        for (const char16_t* part : c.notSent)
            EXPECT_EQ(json.find(part), std::u16string::npos) << c.what << ": " << Narrow(part) << " in " << Narrow(json);
    }
}

// The employees of the group are offered without those who have left when
// the settings hide them (Bo was employed in 2020 only, Ada still is).
TEST_F(ShiftCycles, TheAssignmentsDialogHidesRetiredEmployeesWhenTheSettingsSaySo)
{
    // Gives Ada a period without an end, so she counts as employed on whatever day the test runs.
    qmt_data::ITransactionLog* log = data.Apply(
        uR"({"employment_period": {"cu": [{"id": 51, "employee_id": 1, "start": "2024-01-01", "end": null}]}})", false,
        nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    log->Release();
    // Both values are run on the same data, so the setting alone decides whether employee 2 is
    // listed.
    for (const auto& [hide, expected] : {std::pair{false, std::vector<std::int32_t>{1, 2}},
                                         std::pair{true, std::vector<std::int32_t>{1}}}) {
        settings.SetBool("HideRetiredEmployees", hide);
        EXPECT_EQ(OfferedEmployees(WeekA()), expected) << hide;
    }
}

// The free entry's image shows the background colour of the settings, written
// as a colour ("#RRGGBB") or as a number; white without the key.
TEST_F(ShiftCycles, TheFreeEntrysImageTakesItsBackgroundFromTheSettings)
{
    settings.SetInt("ImageTextComboBoxMinImageWidthRatio", 400); // wider than the bitmap: its edges show the colour
    const char* key = "ImageTextComboBoxScaledImageBkColor";
    struct Case
    {
        const char16_t* value;
        QColor colour;
    };
    // The number 65280 is 0x00FF00, pure green. Green is the middle byte, so the expected colour
    // is the same whichever end red is read from.
    for (const Case& c : {Case{nullptr, QColor(255, 255, 255)}, Case{u"#FF0000", QColor(255, 0, 0)},
                          Case{u"65280", QColor(0, 255, 0)}}) {
        if (c.value != nullptr)
            settings.SetString(key, c.value);
        else
            settings.Remove(key);
        // Stays an invalid colour if the step draws nothing, and that equals none of the expected
        // colours.
        QColor shown;
        CModalScript script({[&](CDialog& dialog) {
            auto* picker = dialog.Control<CImageTextComboBox>(CShiftCycleDlg::PickerId);
            if (picker == nullptr)
                return int(IDCANCEL);
            // The canvas starts black, which none of the cases expects, so the colour found must
            // come from DrawItem.
            QImage canvas(300, picker->GetItemHeight(), QImage::Format_RGB32);
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            // Entry 0 is the free entry. The picker paints into the image directly, so the check
            // does not depend on the screen.
            picker->DrawItem(painter, canvas.rect(), 0, false, false, false);
            // The painter is ended before the pixel is read, so that the drawing on the image is
            // complete.
            painter.end();
            // Takes a pixel just inside the left edge of the image at half height. The ratio of
            // 400 makes the image wider than the bitmap centred in it, so the background shows
            // there.
            shown = canvas.pixelColor(picker->m_leftMargin + 1, canvas.height() / 2);
            return int(IDCANCEL);
        }});
        CShiftCycleDlg dialog(Services(), WeekA(), false, false);
        dialog.DoModal();
        EXPECT_EQ(shown, c.colour) << (c.value != nullptr ? Narrow(c.value) : "no setting");
    }
}

// A mistyped image ratio asks for no image larger than the screen (and, taken
// in 64 bits, cannot overflow): the picker opens with its entries.
TEST_F(ShiftCycles, HugeImageRatiosAreHeldToTheScreen)
{
    // 2000000000 still fits into 32 bits, but multiplied by a text height of 16 it is 32000000000,
    // far beyond them. 20000 stays in range and tests the limit by the screen on its own.
    for (const char16_t* ratio : {u"20000", u"2000000000"}) {
        settings.SetString("ImageTextComboBoxMinImageWidthRatio", ratio);
        settings.SetString("ImageTextComboBoxMinImageHeightRatio", ratio);
        CModalScript script({[&](CDialog& dialog) {
            auto* picker = dialog.Control<CImageTextComboBox>(CShiftCycleDlg::PickerId);
            if (picker == nullptr || picker->screen() == nullptr)
                return int(IDCANCEL);
            // The available area leaves out space reserved by the system, such as a task bar, so
            // it can be smaller than the screen.
            const QSize screen = picker->screen()->availableGeometry().size();
            EXPECT_EQ(picker->count(), 3) << Narrow(ratio);
            // The lower bound matters too: a product that had wrapped round could be negative and
            // would still pass the check against the screen width.
            EXPECT_GT(picker->m_imageWidth, 0) << Narrow(ratio);
            EXPECT_LE(picker->m_imageWidth, screen.width()) << Narrow(ratio);
            EXPECT_LE(picker->m_imageHeight, screen.height()) << Narrow(ratio);
            return int(IDCANCEL);
        }});
        CShiftCycleDlg dialog(Services(), WeekA(), false, false);
        dialog.DoModal();
        EXPECT_EQ(script.Remaining(), 0u);
    }
}

} // namespace
