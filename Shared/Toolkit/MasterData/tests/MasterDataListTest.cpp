// The list model: the sorted display list, the selection after a fill and
// after a deletion, the buttons, the follow-ups, and the in-use checks.

#include "InUse.h"
#include "MasterDataTestData.h"
#include "SortedLists.h"

#include <qmt_data_shift_types.h>

#include <tuple>

using namespace qmt_masterdata;
using namespace masterdata_test;

namespace {

// Checks the rules behind a master data list directly, with no dialog involved. The tests on this
// fixture start from the schedule that the base class loads before each of them, so the ids and
// positions they expect come from kSchedule; two of them apply further records on top. The
// MasterDataListRules tests load no schedule and pass hand-made entries or plain values through
// tables of cases. Where only order and filtering matter, lists are compared by their ids.
class MasterDataList : public CMasterDataFixture
{
protected:
    std::vector<std::int32_t> Ids(const std::vector<ListEntry>& entries)
    {
        std::vector<std::int32_t> ids;
        for (const ListEntry& entry : entries)
            ids.push_back(entry.id);
        return ids;
    }
    // The locale is fixed to en-US, so the expected orders rest on one set of text rules. The
    // default template shows the bare name.
    std::vector<ListEntry> LeaveTypes(bool dropHidden, std::u16string_view format = u"%1")
    {
        return SortedList<qmt_data::ILeaveType>(data.GetLeaveTypes(), format, dropHidden, u"en-US");
    }
};

// By position the list runs sick and Sick (1), Holiday (2), then Training and Unused (3), where
// the text decides. That gives 2, 3, 1, 4, 5; dropping the hidden Training removes id 4 and moves
// nothing else.
TEST_F(MasterDataList, EntriesFollowPositionThenTextIgnoringCaseThenId)
{
    // sick and Sick share position 1 and compare equal: the smaller id first.
    EXPECT_EQ(Ids(LeaveTypes(false)), (std::vector<std::int32_t>{2, 3, 1, 4, 5}));
    EXPECT_EQ(Ids(LeaveTypes(true)), (std::vector<std::int32_t>{2, 3, 1, 5})) << "hidden Training dropped";
    // A null collection gives an empty list, here even with a null locale.
    EXPECT_TRUE(SortedList<qmt_data::ILeaveType>(nullptr, u"%1", false, nullptr).empty());
}

TEST_F(MasterDataList, TheDisplayTemplateGoesThroughTheSafeExpander)
{
    struct Case
    {
        std::u16string format;
        std::u16string expected;
    };
    // The first insert is the name. The number in "Holiday (1)" matches the id 1, not the
    // position, which is 2. An unusable template is replaced as a whole: the third case keeps
    // nothing of its own text, not even the blanks after %1.
    const Case cases[] = {
        {u"%1", u"Holiday"},
        {u"%1 (%2!d!)", u"Holiday (1)"},
        {u"%1 %s %08x", u"Holiday"}, // printf conversions: the template is unfit, the default serves
        {u"%3", u"Holiday"},                 // an insert nobody supplies: the default template
    };
    for (const Case& c : cases) {
        const auto entries = LeaveTypes(true, c.format);
        // Without the hidden entry the order is 2, 3, 1, 5, so Holiday is at index 2. It is alone
        // at position 2, so no template can move it; the assertion stops the test before the text
        // of another entry is compared.
        ASSERT_EQ(entries[2].id, 1);
        EXPECT_EQ(entries[2].text, c.expected) << Narrow(c.format);
    }
}

TEST_F(MasterDataList, DisplayNamesFollowTheGivenItemsUntilSorted)
{
    qmt_data::ILeaveTypes* types = data.GetLeaveTypes();
    // The items are deliberately out of display order and include a null, so that appending can be
    // told apart from sorting.
    const std::vector<qmt_data::ILeaveType*> given{types->GetByID(5), types->GetByID(3), nullptr,
                                                   types->GetByID(1), types->GetByID(2)};
    std::vector<ListEntry> entries{{nullptr, u"kept", u"kept", 0, 99}};
    // The list ends with five entries: 99, which was there before, and the four items that are not
    // null.
    EXPECT_EQ(AppendItemDisplayNames(entries, given, u"%1 (%2!d!)"), 5u) << "appended to what was there";
    EXPECT_EQ(Ids(entries), (std::vector<std::int32_t>{99, 5, 3, 1, 2})) << "the given order; null skipped";
    EXPECT_EQ(entries[3].text, u"Holiday (1)");
    EXPECT_EQ(entries[3].position, 2);

    // Entry 99 has position 0 and would sort to the front; without it the result holds the
    // schedule's own leave types only.
    entries.erase(entries.begin());
    SortItemDisplayNames(entries, u"en-US");
    EXPECT_EQ(Ids(entries), (std::vector<std::int32_t>{2, 3, 1, 5})) << "position, text ignoring case, id";

    std::vector<ListEntry> none;
    EXPECT_EQ(AppendItemDisplayNames(none, std::vector<qmt_data::ILeaveType*>{}, u"%1"), 0u);
}

// The order looks at the display text the template made, not at the bare
// name: with equal positions a template can put items in another order.
TEST(MasterDataListRules, EntriesAreOrderedByPositionThenDisplayTextThenId)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* name;
        std::int32_t position;
        std::int32_t id;
    };
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::int32_t> ids;
    };
    // In each case the expected order is the reverse of the input, so a sort that leaves the
    // entries alone fails all three. In the first, both positions are 1 and "1 Gamma" comes before
    // "2 Beta", giving 8, 7; sorting by name would give 7, 8. In the third, the texts tie and the
    // smaller id 3 must pass 5.
    const Case cases[] = {
        {"the display text, not the name", {{u"2 Beta", u"Beta", 1, 7}, {u"1 Gamma", u"Gamma", 1, 8}}, {8, 7}},
        {"the position before the text", {{u"Alpha", u"Alpha", 2, 1}, {u"Beta", u"Beta", 1, 2}}, {2, 1}},
        {"letter case ignored, then the id", {{u"Night", u"Night", 1, 5}, {u"night", u"night", 1, 3}}, {3, 5}},
    };
    for (const Case& c : cases) {
        std::vector<ListEntry> entries;
        for (const Row& row : c.rows)
            entries.push_back({nullptr, row.text, row.name, row.position, row.id});
        SortItemDisplayNames(entries, u"en-US");
        std::vector<std::int32_t> ids;
        for (const ListEntry& entry : entries)
            ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

// A matching name wins over the index; the index counts only when no entry has the name, and is
// then brought into the range of the list.
TEST(MasterDataListRules, AFillSelectsTheLastEntryOfTheNameElseTheIndex)
{
    const std::vector<ListEntry> entries{{nullptr, u"Early", u"Early", 1, 1},
                                         {nullptr, u"Late", u"Late", 2, 2},
                                         {nullptr, u"Late", u"Late", 3, 3},
                                         {nullptr, u"Night", u"Night", 4, 4}};
    struct Case
    {
        std::u16string name;
        int index;
        int expected;
    };
    // With four entries the valid indexes are 0 to 3, so 9 becomes 3 and -4 becomes 0. "Late"
    // stands at indexes 1 and 2, and 2 is expected although the index passed is 0.
    const Case cases[] = {
        {u"Late", 0, 2},  // two of that name: the later one
        {u"late", 3, 3},  // letter case counts: no match, the index
        {u"", 1, 1},      // no name
        {u"Gone", -4, 0}, // a negative index selects the first
        {u"Gone", 9, 3},  // beyond the end the last
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterFill(entries, c.name, c.index), c.expected) << Narrow(c.name) << " " << c.index;
    // An empty list has nothing to select: -1, whatever name and index are given.
    EXPECT_EQ(SelectionAfterFill({}, u"Late", 0), -1);
}

// The count includes the entry being deleted, while the result is an index into the shortened
// list. Deleting index 2 of 5 keeps 2, where the next entry has moved up; deleting index 4 of 5
// leaves indexes 0 to 3, hence 3. Deleting the only entry gives 0, not -1; it is
// SelectionAfterFill that answers -1 for an empty list.
TEST(MasterDataListRules, ADeletionSelectsTheFollowingOrTheNewLastEntry)
{
    struct Case
    {
        int selected, countBefore, expected;
    };
    for (const Case& c : {Case{0, 5, 0}, Case{4, 5, 3}, Case{2, 5, 2}, Case{0, 1, 0}, Case{1, 2, 0}})
        EXPECT_EQ(SelectionAfterDeletion(c.selected, c.countBefore), c.expected) << c.selected << " of " << c.countBefore;
}

TEST(MasterDataListRules, ButtonsFollowTheRightsTheEntriesAndTheSelection)
{
    struct Case
    {
        bool readOnly;
        int count, selected;
        bool create, edit, remove, sort, copy;
    };
    // Edit, remove and copy need a selection inside the list; sort needs two entries but no
    // selection. Read-only leaves edit as the only button, even with three entries and a valid
    // selection.
    const Case cases[] = {
        {false, 0, -1, true, false, false, false, false},
        {false, 1, 0, true, true, true, false, true}, // one entry cannot be sorted
        {false, 2, -1, true, false, false, true, false},
        {true, 3, 1, false, true, false, false, false}, // read-only still opens an entry
        {false, 2, 5, true, false, false, true, false}, // a stale selection selects nothing
    };
    for (const Case& c : cases) {
        const ListButtons b = ListButtonStates(c.readOnly, c.count, c.selected);
        // Both tuples must name the buttons in the same order: all five are bool, so a swapped
        // pair would still compile.
        EXPECT_EQ((std::tuple{b.create, b.edit, b.remove, b.sort, b.copy}),
                  (std::tuple{c.create, c.edit, c.remove, c.sort, c.copy}))
            << c.readOnly << " " << c.count << " " << c.selected;
    }
}

TEST(MasterDataListRules, ADoubleClickCopiesWithCtrlOnlyWhereNewIsAllowed)
{
    struct Case
    {
        bool readOnly, ctrl, selection;
        DoubleClickAction expected;
    };
    const Case cases[] = {
        {false, false, true, DoubleClickAction::Edit},
        {false, true, true, DoubleClickAction::NewAsCopy},
        {true, true, true, DoubleClickAction::Edit}, // read-only: Ctrl opens the entry
        {false, true, false, DoubleClickAction::Nothing},
    };
    for (const Case& c : cases) {
        // The buttons come from ListButtonStates rather than being set by hand, so the double
        // click is tested against states the list can really have. With two entries, index 0 is a
        // valid selection and -1 is none.
        const ListButtons buttons = ListButtonStates(c.readOnly, 2, c.selection ? 0 : -1);
        EXPECT_EQ(ActionForDoubleClick(buttons, c.ctrl, c.selection), c.expected)
            << c.readOnly << c.ctrl << c.selection;
    }
}

TEST(MasterDataListRules, TheItemDialogsEndCodeDecidesWhatTheListDoes)
{
    struct Case
    {
        int endCode;
        FollowUp expected;
    };
    // 1001 to 1003 are the end codes RequestResults.h defines for a lost login, a missing schedule
    // and a schedule to reopen; the list must end as well. Their neighbours 1000 and 1004 are
    // listed to pin both edges of that range.
    const Case cases[] = {{1, FollowUp::Refill},          {2, FollowUp::Nothing},
                          {1000, FollowUp::RefreshThenRefill}, {1001, FollowUp::EndList},
                          {1002, FollowUp::EndList},      {1003, FollowUp::EndList},
                          {1004, FollowUp::Nothing}};
    for (const Case& c : cases)
        EXPECT_EQ(FollowUpForItemDialog(c.endCode), c.expected) << c.endCode;
}

// The in-use question has the id after the plain one, 7551 after 7550. It is chosen only when both
// flags are set: 7100 has no such variant and stays 7100 even for an item in use.
TEST(MasterDataListRules, TheDeleteQuestionHasAnInUseVariantWhereTheKindHasOne)
{
    EXPECT_EQ(DeleteQuestionId(7550, true, false), 7550);
    EXPECT_EQ(DeleteQuestionId(7550, true, true), 7551);
    EXPECT_EQ(DeleteQuestionId(7100, false, true), 7100);
}

TEST_F(MasterDataList, InUseChecksFindEveryKindOfReference)
{
    auto* leaveTypes = data.GetLeaveTypes();
    auto* cycles = data.GetShiftCycles();
    struct Case
    {
        const char* what;
        bool inUse;
        bool expected;
    };
    // The checks run while this table is built; the loop below only compares. References count by
    // id, so the absence naming sick (2) does not make Sick (3) used. That absence lies in 2020
    // and belongs to an employee whose employment has ended, and it still counts.
    const Case cases[] = {
        {"an entitlement names Holiday", IsLeaveTypeInUse(&data, leaveTypes->GetByID(1)), true},
        {"an absence of a former employee names sick", IsLeaveTypeInUse(&data, leaveTypes->GetByID(2)), true},
        {"Sick differs from sick only in case", IsLeaveTypeInUse(&data, leaveTypes->GetByID(3)), false},
        {"nobody uses Unused", IsLeaveTypeInUse(&data, leaveTypes->GetByID(5)), false},
        {"no leave type", IsLeaveTypeInUse(&data, nullptr), false},
        {"Week A is assigned", IsShiftCycleInUse(&data, cycles->GetByID(1)), true},
        {"Week B is not", IsShiftCycleInUse(&data, cycles->GetByID(2)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inUse, c.expected) << c.what;
}


// A shift type counts as in use by a cycle element or by a fixed or
// modified shift of the plan or its alternative (plan types 0 and 1), so that
// deleting it asks the in-use question.
TEST_F(MasterDataList, AShiftTypeIsInUseByElementsAndByFixedOrModifiedShiftsOfThePlan)
{
    // The records are added to the loaded schedule, whose employees 1 and 2 and cycle 2 they refer
    // to. Types 1, 2, 3 and 5 each have exactly one reference, of a different kind or plan type,
    // so a check that misses one fails for that id alone.
    qmt_data::ITransactionLog* log = data.Apply(uR"({
      "shift_type": {"cu": [
        {"id": 1, "name": "Fixed", "short_name": "F"}, {"id": 2, "name": "Modified", "short_name": "M"},
        {"id": 3, "name": "Alternative", "short_name": "A"}, {"id": 4, "name": "Other plan", "short_name": "O"},
        {"id": 5, "name": "Cycle", "short_name": "C"}, {"id": 6, "name": "Unused", "short_name": "U"}
      ]},
      "shift_cycle_element": {"cu": [{"id": 90, "shift_cycle_id": 2, "position": 0, "shift_type_id": 5}]},
      "fixed_shift": {"cu": [
        {"id": 100, "employee_id": 1, "shift_type_id": 1, "date": "2024-01-01", "plan_type": 0},
        {"id": 101, "employee_id": 1, "shift_type_id": 4, "date": "2024-01-02", "plan_type": 2}
      ]},
      "modified_shift": {"cu": [
        {"id": 110, "employee_id": 1, "shift_type_id": 2, "date": "2024-01-03", "part_count": 1,
         "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 0},
        {"id": 111, "employee_id": 2, "shift_type_id": 3, "date": "2020-03-03", "part_count": 1,
         "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 1},
        {"id": 112, "employee_id": 1, "shift_type_id": 4, "date": "2024-01-04", "part_count": 1,
         "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 2}
      ]}
    })",
                                                false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    // The returned log is the caller's to release; the test needs only the changed data.
    log->Release();
    auto* shiftTypes = data.GetShiftTypes();
    // Type 4 has both a fixed and a modified shift, each with plan type 2, so the plan type must
    // be checked for both kinds.
    const std::pair<int, bool> cases[] = {
        {1, true},  // a fixed shift of the plan
        {2, true},  // only a modified shift of the plan
        {3, true},  // only a modified shift of the alternative plan
        {4, false}, // shifts of another plan type only
        {5, true},  // a cycle element
        {6, false},
    };
    for (const auto& [id, inUse] : cases)
        EXPECT_EQ(IsShiftTypeInUse(&data, shiftTypes->GetByID(id)), inUse) << id;
    EXPECT_FALSE(IsShiftTypeInUse(&data, nullptr));
}

// A workplace counts as in use by a cycle element or by a fixed, modified or
// custom shift of the plan or its alternative; a working-time model by an
// employee's individual working time.
TEST_F(MasterDataList, WorkplacesAndWorkingTimeModelsInUse)
{
    // As with the shift types, workplaces 1, 2, 4 and 5 have one reference each, from a different
    // kind of record. Shift type 1 is added only because the element and the fixed and modified
    // shifts refer to it.
    qmt_data::ITransactionLog* log = data.Apply(uR"({
      "workplace": {"cu": [
        {"id": 1, "name": "Ward", "short_name": "W", "position": 1}, {"id": 2, "name": "Gate", "short_name": "G", "position": 2},
        {"id": 3, "name": "Door", "short_name": "D", "position": 3}, {"id": 4, "name": "Yard", "short_name": "Y", "position": 4},
        {"id": 5, "name": "Desk", "short_name": "K", "position": 5}, {"id": 6, "name": "Lab", "short_name": "L", "position": 6}
      ]},
      "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
      "shift_cycle_element": {"cu": [
        {"id": 90, "shift_cycle_id": 2, "position": 0, "shift_type_id": 1, "workplace_id": 1}
      ]},
      "fixed_shift": {"cu": [
        {"id": 100, "employee_id": 1, "shift_type_id": 1, "date": "2024-01-01", "plan_type": 0, "workplace_id": 2},
        {"id": 101, "employee_id": 1, "shift_type_id": 1, "date": "2024-01-02", "plan_type": 2, "workplace_id": 3}
      ]},
      "modified_shift": {"cu": [
        {"id": 110, "employee_id": 2, "shift_type_id": 1, "date": "2020-03-03", "part_count": 1,
         "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 1, "workplace_id": 4}
      ]},
      "custom_shift": {"cu": [
        {"id": 120, "employee_id": 1, "date": "2024-03-01", "plan_type": 0, "name": "Visit", "short_name": "V",
         "workplace_id": 5}
      ]},
      "working_time_model": {"cu": [
        {"id": 1, "name": "Full", "position": 1}, {"id": 2, "name": "Half", "position": 2}
      ]},
      "individual_working_time": {"cu": [
        {"id": 130, "employee_id": 2, "date": "2020-01-01", "working_time_model_id": 2}
      ]}
    })",
                                                false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    log->Release();
    auto* workplaces = data.GetWorkplaces();
    const std::pair<int, bool> cases[] = {
        {1, true},  // a cycle element
        {2, true},  // a fixed shift of the plan
        {3, false}, // a fixed shift of another plan type only
        {4, true},  // a modified shift of the alternative plan
        {5, true},  // a custom shift of the plan
        {6, false},
    };
    for (const auto& [id, inUse] : cases)
        EXPECT_EQ(IsWorkplaceInUse(&data, workplaces->GetByID(id)), inUse) << "workplace " << id;
    EXPECT_FALSE(IsWorkplaceInUse(&data, nullptr));
    auto* models = data.GetWorkingTimeModels();
    EXPECT_FALSE(IsWorkingTimeModelInUse(&data, models->GetByID(1)));
    // Model 2 is used by a single individual working time, dated 2020; model 1 has no reference at
    // all.
    EXPECT_TRUE(IsWorkingTimeModelInUse(&data, models->GetByID(2)));
    EXPECT_FALSE(IsWorkingTimeModelInUse(&data, nullptr));
}

} // namespace
