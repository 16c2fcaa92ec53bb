// The data-input item lists and the schedule-item helpers of the dialogs.
#include "DataInputItemLists.h"
#include "PlanFixture.h"
#include "ScheduleDateData.h"
#include "ScheduleItemHelpers.h"

#include <gtest/gtest.h>
#include <map>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <set>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// Flattens a list to its ids in list order, so one vector comparison checks membership and sorting
// together. The item pointer of each pair is dereferenced, so the list must hold no null items.
template <class Item> std::vector<std::int32_t> Ids(const DisplayList<Item>& list)
{
    std::vector<std::int32_t> ids;
    for (const auto& pair : list)
        ids.push_back(pair.first->GetID());
    return ids;
}

// Changing a position, name or id here shifts the expected vectors of the tests. Sorted by
// position the leave types run 5 (position 0), then 2, 4 and the plan fixture's own 1 (position
// 1), then 3 and 6 (position 7).
CFixtureSchedule ListsFixture()
{
    CFixtureSchedule s = PlanFixture();
    // Leave types 2 to 5: two at position 1 told apart by text ignoring case,
    // two with equal texts told apart by id; 5 hidden.
    s.Add("leave_type", R"("id": 4, "name": "beta", "short_name": "B", "position": 1)")
        .Add("leave_type", R"("id": 2, "name": "Alpha", "short_name": "A", "position": 1)")
        .Add("leave_type", R"("id": 6, "name": "Same", "short_name": "S", "position": 7, "category": 3)")
        .Add("leave_type", R"("id": 3, "name": "Same", "short_name": "S", "position": 7)")
        .Add("leave_type", R"("id": 5, "name": "Gone", "short_name": "G", "position": 0, "hidden": true)");
    // No group 99 is added here, and the group test relies on 20 lying outside the tree, so
    // neither its id nor its name may select it.
    s.Group(20, "Lost", 99);
    return s;
}

TEST(DataInputItemLists, DisplayListsFollowPositionTextAndId)
{
    CPlanTestEnvironment env(ListsFixture());
    DisplayList<qmt_data::ILeaveType> list;
    // Five leave types are added above and Vacation comes with the plan fixture, which makes six.
    // With false as the last argument the hidden type 5 counts too, and it leads because of its
    // position 0.
    EXPECT_EQ(GetLeaveTypeList(env.data.GetLeaveTypes(), list, u"%1 (%2)", false), 6u);
    // Vacation (1) shares position 1 with Alpha and beta.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{5, 2, 4, 1, 3, 6}));
    // In the format %1 becomes the name and %2 the id: entry 1 is leave type 2, hence the 2 in
    // brackets and not the short name A.
    EXPECT_EQ(list[1].second, u"Alpha (2)");
    list.clear();
    GetLeaveTypeList(env.data.GetLeaveTypes(), list, u"%3 %s", true); // does not fit: the bare name
    // With true the hidden type 5 is left out, so six entries become five and Alpha moves from
    // index 1 to index 0.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{2, 4, 1, 3, 6}));
    EXPECT_EQ(list[0].second, u"Alpha");

    // "3,7,x" keeps 3 and 7, and an id 0 (the letter reads as 0).
    EXPECT_EQ(FilterListByIDs(list, u"3, 6,x"), 2u);
    // The 2 returned is what remains, not what was dropped: of the entries 2, 4, 1, 3 and 6 three
    // go. The blank before the 6 does not keep it from being read, and no entry has id 0, so that
    // id matches nothing.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{3, 6}));
    EXPECT_EQ(FilterListByIDs(list, u""), 0u);

    // A restricted user without category 3 loses leave type 6.
    env.LogIn(7, 2);
    // The removal changes the list in place, so the list is filled anew for each user. It is given
    // no user either, so the login has to come before it.
    list.clear();
    GetLeaveTypeList(env.data.GetLeaveTypes(), list, u"%1", true);
    // Again the number that remains: five visible types less type 6 give 4. The user logged in
    // next loses none of them and keeps 5.
    EXPECT_EQ(RemoveRestrictedLeaveTypes(list), 4u);
    env.LogIn(40, 0);
    list.clear();
    GetLeaveTypeList(env.data.GetLeaveTypes(), list, u"%1", true);
    EXPECT_EQ(RemoveRestrictedLeaveTypes(list), 5u);

    std::u16string joined;
    JoinStrings(joined, {u"a", u"b", u"c"}, u", ");
    EXPECT_EQ(joined, u"a, b, c");
    // The string still holds "a, b, c" from the call before, so this also shows that the target is
    // replaced and not appended to.
    JoinStrings(joined, {}, u", ");
    EXPECT_EQ(joined, u"");
}

TEST(DataInputItemLists, CollectedItemsAreOrderedByDateWhateverTheEmployeeOrder)
{
    CFixtureSchedule schedule = PlanFixture();
    // The plan fixture itself brings Ash's E on the 2nd and Ash's V. With the entries added here
    // both employees have items on the 2nd and on the 3rd, so the sorting has something to
    // interleave.
    schedule
        .Employment(3, 2, Day(2024, 1, 12)) // Birch back from the 12th
        .FixedShift(20, 2, 1, Day(2024, 1, 2))
        .Absence(20, 2, 1, Day(2024, 1, 3))
        .FixedShift(21, 1, 1, Day(2024, 1, 3));
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    // Reduces a collection to short names and employees, so that expected orders can be written as
    // text. The strings are copied because the list ends with the lambda. Whatever does not belong
    // to employee 1 is labelled Birch, which holds as long as just these two are collected.
    const auto collect = [&](std::vector<qmt_data::IEmployee*> employees, bool leaveOut) {
        ScheduleItemList list;
        list.Collect(employees, kJan1, Day(2024, 1, 5), 0, nullptr, leaveOut, false, kKindEverything);
        std::vector<std::u16string> names;
        for (auto* item : list.items)
            names.push_back(std::u16string(item->GetShortName()) +
                            (item->GetEmployee() == env.Employee(1) ? u"@Ash" : u"@Birch"));
        return names;
    };
    // Ash comes before Birch on the 2nd and again on the 3rd, and Ash's absence closes the list.
    // Grouping by employee would put Ash's three entries in a row instead.
    const std::vector<std::u16string> expected{u"E@Ash", u"E@Birch", u"E@Ash", u"V@Birch", u"V@Ash"};
    EXPECT_EQ(collect({env.Employee(1), env.Employee(2)}, false), expected);
    // Birch is passed first and still follows Ash within a date, so the order cannot stem from the
    // argument.
    EXPECT_EQ(collect({env.Employee(2), env.Employee(1)}, false), expected);
    EXPECT_TRUE(collect({}, false).empty());

    env.LogIn(7, 2); // reads Ash, nothing of Birch
    // Compared with the full result, Ash's V is missing as well as Birch's entries. This is also
    // the one call here that passes leaveOut as true.
    EXPECT_EQ(collect({env.Employee(1)}, true), (std::vector<std::u16string>{u"E@Ash", u"E@Ash"}));

    // Clones of the shifts of a list in any order come out in the list order.
    env.LogIn(40, 0);
    ScheduleItemList list;
    list.Collect({env.Employee(1), env.Employee(2)}, kJan1, Day(2024, 1, 5), 0, nullptr, false, false,
                 kKindEverything);
    // The clone helper is fed backwards so that the order of its result must be its own work.
    // Given the list as it stands, a helper that just kept the input order would pass too.
    std::vector<qmt_data::IScheduleItem*> reversed(list.items.rbegin(), list.items.rend());
    std::vector<qmt_data::IScheduleItem*> clones;
    // Of the five items the three shifts are cloned and the two absences passed over.
    EXPECT_EQ(CloneShiftItems(clones, reversed), 3u);
    std::vector<std::u16string> names;
    for (auto* clone : clones) {
        // The day is part of the text because Ash has two shifts with the same short name; without
        // it, swapping the two would go unnoticed.
        names.push_back(std::u16string(clone->GetShortName()) +
                        (clone->GetEmployee() == env.Employee(1) ? u"@Ash" : u"@Birch") +
                        (clone->GetDate() == Day(2024, 1, 2) ? u"/2" : u"/3"));
        // The caller owns the clones and gives each back once, after its name, employee and date
        // have been read.
        clone->Release();
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"E@Ash/2", u"E@Birch/2", u"E@Ash/3"}));
}

// The filter judges the items of employees the user may only read as
// anonymised entries when asked to; those of employees he writes never.
TEST(DataInputItemLists, TheFilterHearsTheReadOnlyHintOnlyForReadOnlyEmployees)
{
    CFixtureSchedule schedule = PlanFixture();
    schedule.FixedShift(20, 2, 1, Day(2024, 1, 2)).Absence(20, 2, 1, Day(2024, 1, 3));
    schedule.User(50, 50, "restricted", "\"read_only_absences_display\": 1");
    // The same user may write Ash but only read Birch. The test hinges on this difference, since
    // the hint is expected to vary for Birch alone.
    schedule.EmployeeAccess(50, 50, 1, "read-and-write").EmployeeAccess(51, 50, 2, "read-only");
    CPlanTestEnvironment env(schedule);
    env.LogIn(50, 2);
    qmt_data::IEmployee* ash = env.Employee(1);
    qmt_data::IEmployee* birch = env.Employee(2);
    for (const bool readOnlyHint : {false, true}) {
        // Gathers each distinct value the filter hears per employee. A set equal to {false} proves
        // that the filter was asked at least once for that employee and never with true; mixed
        // hints would give {false, true}.
        std::map<qmt_data::IEmployee*, std::set<bool>> hints;
        CItemFilter filter([&](qmt_data::IScheduleItem* item, bool anonymised) {
            hints[item->GetEmployee()].insert(anonymised);
            // True from the filter hides the item, so Birch's items are judged and yet do not
            // reach the list.
            return item->GetEmployee() == birch;
        });
        ScheduleItemList list;
        // The filter goes in by address and its lambda refers to hints and birch, so all of them
        // have to live until the collection is done.
        list.Collect({birch, ash}, kJan1, Day(2024, 1, 5), 0, &filter, false, readOnlyHint, kKindEverything);
        EXPECT_EQ(hints[ash], std::set<bool>{false}) << readOnlyHint;
        EXPECT_EQ(hints[birch], std::set<bool>{readOnlyHint}) << readOnlyHint;
        // On an empty list the loop below would check nothing and pass, for instance if the filter
        // had hidden Ash's items too.
        ASSERT_FALSE(list.items.empty());
        for (auto* item : list.items)
            EXPECT_EQ(item->GetEmployee(), ash) << "Birch's items are hidden";
    }
}

TEST(DataInputItemLists, HiddenWorkplacesAreLeftOutWhenAsked)
{
    CFixtureSchedule schedule = PlanFixture();
    schedule.Add("workplace", R"("id": 2, "name": "Old desk", "short_name": "O", "hidden": true)");
    CPlanTestEnvironment env(schedule);
    DisplayList<qmt_data::IWorkplace> list;
    EXPECT_EQ(GetWorkplaceList(env.data.GetWorkplaces(), list, u"%1", false), 2u);
    // The hidden desk is counted and stands before workplace 1, so the list is not in id order.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{2, 1}));
    list.clear();
    EXPECT_EQ(GetWorkplaceList(env.data.GetWorkplaces(), list, u"%1", true), 1u);
    EXPECT_EQ(Ids(list), std::vector<std::int32_t>{1});
}

TEST(ScheduleItemHelpers, SelectedGroupsByNameOrId)
{
    CPlanTestEnvironment env(ListsFixture());
    // Runs the loader on a fresh set and returns the ids sorted. The set is ordered by pointer,
    // which can differ from run to run, so comparing without the sort would be unreliable.
    const auto load = [&] {
        std::set<qmt_data::IGroup*> groups;
        LoadSelectedGroups(groups, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
        std::vector<std::int32_t> ids;
        for (auto* group : groups)
            ids.push_back(group->GetID());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The steps build on each other: the names are not set yet, so here the ids decide.
    env.settings.SetString("ViewSelectedGroupsByID", u"3,20");
    EXPECT_EQ(load(), std::vector<std::int32_t>{3}); // 20 is outside the tree
    // Both keys are set now and the names win: the ids alone would still give 3, while Ward and
    // Office give 2 and 3. Lost is group 20 and drops out by name just as it did by id.
    env.settings.SetString("ViewSelectedGroupsByName", u"Ward,Office,Lost");
    EXPECT_EQ(load(), (std::vector<std::int32_t>{2, 3}));
    // The key still exists, so the loader does not fall back on the ids "3,20", which would have
    // given 3.
    env.settings.SetString("ViewSelectedGroupsByName", u"");
    EXPECT_EQ(load(), std::vector<std::int32_t>{1}); // present but empty: the root
}

TEST(ScheduleItemHelpers, TimeRangesSameItemsAndTheRememberedCustomShift)
{
    CFixtureSchedule schedule = PlanFixture();
    const std::uint32_t day = Day(2024, 1, 15);
    // An absence with time of day 2 on the 15th, two custom shifts on the 16th that differ in id
    // and short name, and a shift in two parts on the 17th. The times of the custom shifts are
    // minutes, so 9 * 60 is 09:00.
    schedule.Absence(30, 1, 1, day, 2)
        .CustomShift(30, 1, day + 1, "Fair", "F", 9 * 60, 12 * 60, 3)
        .CustomShift(31, 1, day + 1, "Fair", "G", 9 * 60, 12 * 60, 3)
        .Add("custom_shift",
             R"("id": 32, "employee_id": 1, "date": "2024-01-17", "name": "Split", "short_name": "P",
             "part_count": 2, "start_at_0": "08:00", "end_at_0": "12:00", "start_at_1": "13:00", "end_at_1": "17:30",
             "actual_hours": 8.5, "plan_type": 0)");
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    ScheduleItemList list;
    list.Collect({env.Employee(1)}, day, day + 2, 0, nullptr, false, false, kKindEverything);
    // The checks below index the items in date order: 0 is the absence, 1 and 2 are the custom
    // shifts, 3 is the split shift. Any other count has to end the test before they are reached.
    ASSERT_EQ(list.items.size(), 4u);

    std::vector<TimeRange> ranges;
    EXPECT_EQ(GetScheduleItemTimeRanges(ranges, list.items[0]), 1u);
    // Ranges count minutes from midnight: 720 is 12:00, and the end of the day is written as 0,
    // not as 1440.
    EXPECT_EQ(ranges[0], (TimeRange{720, 0})); // the second half
    ranges.clear();
    GetScheduleItemTimeRanges(ranges, list.items[3]);
    // Each part gives its own range: 08:00 to 12:00 is 480 to 720, and 13:00 to 17:30 is 780 to
    // 1050.
    EXPECT_EQ(ranges, (std::vector<TimeRange>{{480, 720}, {780, 1050}}));

    // Two custom shifts that differ only in their short name are not the same.
    EXPECT_FALSE(IsSameScheduleItem(list.items[1], list.items[2]));
    EXPECT_TRUE(IsSameScheduleItem(list.items[1], list.items[1]));

    std::vector<std::int32_t> categories;
    EXPECT_EQ(GetScheduleItemCategories(categories, list.items), 0u);
    std::vector<qmt_data::IEmployee*> employees;
    // All four items belong to employee 1, who is listed once.
    EXPECT_EQ(GetScheduleItemEmployees(employees, list.items), 1u);

    RememberCustomShiftInput(list.items[3]->GetCustomShift());
    // Numbers come back as text too, for example "2". The setting found is dereferenced, so this
    // suits keys that exist; absent ones are tested with Exists.
    const auto text = [&](const char* key) {
        return std::u16string(env.settings.GetSetting(key, false)->GetValue());
    };
    // Parts are numbered from 0, so a part count of 2 leaves keys ending in 0 and 1, and none
    // ending in 2. The shift names no workplace, which is remembered as 0.
    EXPECT_EQ(text("CustomShiftDlgLastPartCount"), u"2");
    EXPECT_EQ(text("CustomShiftDlgLastStartTime0"), u"08:00");
    EXPECT_EQ(text("CustomShiftDlgLastEndTime1"), u"17:30");
    EXPECT_EQ(text("CustomShiftDlgLastShortName"), u"P");
    EXPECT_EQ(text("CustomShiftDlgLastWorkplaceID"), u"0");
    EXPECT_FALSE(env.settings.Exists("CustomShiftDlgLastStartTime2", false));

    RememberAbsenceInput(list.items[0]->GetAbsence());
    // This is the time of day given to the absence at the top of the test. No start time is
    // remembered for it, so that key must not appear.
    EXPECT_EQ(text("ViewAbsencesDlgLastSelectedTimeOfDay"), u"2");
    EXPECT_EQ(text("ViewAbsencesDlgLastSelectedLeaveTypeID"), u"1");
    EXPECT_FALSE(env.settings.Exists("ViewAbsencesDlgLastSelectedStartTime", false));
}

// A change document as far as the deletion helper needs one.
struct CTestChanges
{
    using ItemMap = std::map<std::u16string, std::vector<qmt_data::IItem*>>;
    // The first item of a type creates its vector. The maps hold bare pointers and free nothing,
    // so a test has to release what the deletion helper puts into created.
    static void AddItem(ItemMap& map, qmt_data::IItem* item) { map[item->GetTypeKey()].push_back(item); }
    ItemMap created;
    ItemMap deleted;
};

// Employee 1 of the plan fixture with every kind of schedule item in January
// 2024: a modified shift on the 15th, a custom shift on the 16th and a
// one-day cycle of Early on the 22nd besides the fixture's own items.
CFixtureSchedule DeletionFixture()
{
    CFixtureSchedule schedule = PlanFixture();
    const std::uint32_t day = Day(2024, 1, 15);
    schedule.ModifiedShift(40, 1, 1, day, 6 * 60, 12 * 60, 6)
        .CustomShift(40, 1, day + 1, "Fair", "F", 600, 700, 1);
    // The assignment starts and ends on the same date, so the cycle yields a single shift, and the
    // tests can expect exactly one exception.
    schedule.Add("shift_cycle", R"("id": 1, "name": "Daily", "length": 1, "unit": 0)")
        .Add("shift_cycle_element", R"("id": 1, "shift_cycle_id": 1, "position": 0, "shift_type_id": 1)")
        .Add("shift_cycle_assignment",
             R"("id": 1, "employee_id": 1, "shift_cycle_id": 1, "start": "2024-01-22",
             "end": "2024-01-22", "start_offset": 0)");
    return schedule;
}

// The data module's schedule items of employee 1 from 2 to 22 January 2024
// in the deletion fixture.
struct DeletionItems
{
    DeletionItems() : env(DeletionFixture())
    {
        // What is collected depends on the rights of the current user, so the login comes before
        // the collection.
        env.LogIn(40, 0);
        list.Collect({env.Employee(1)}, Day(2024, 1, 2), Day(2024, 1, 22), 0, nullptr, false, false,
                     kKindEverything);
    }
    // Declared before the list, so it is built first and destroyed last: the list refers to
    // schedule items of this environment's data.
    CPlanTestEnvironment env;
    ScheduleItemList list;
};

TEST(ScheduleItemHelpers, DeletionsFileTheItemsBehindScheduleItems)
{
    DeletionItems collected;
    const ScheduleItemList& list = collected.list;
    CTestChanges changes;
    // Five items go in: four are filed as deleted, and the cycle shift leads to an entry in
    // created.
    for (qmt_data::IScheduleItem* item : list.items)
        AddScheduleItemDeletion(changes, item);
    // Null is accepted and files nothing; otherwise the counts below would be off.
    AddScheduleItemDeletion(changes, nullptr);
    // The cycle shift is not deleted: an exception suppresses it on its date.
    ASSERT_EQ(changes.created.size(), 1u);
    // The checks that follow read the first entry and its element 0, so a wrong size has to stop
    // the test here.
    ASSERT_EQ(changes.created.begin()->second.size(), 1u);
    qmt_data::IItem* exception = changes.created.begin()->second[0];
    EXPECT_EQ(changes.created.begin()->first, u"shift_cycle_exception");
    EXPECT_EQ(static_cast<qmt_data::IShiftCycleException*>(exception)->GetDate(), Day(2024, 1, 22));
    // The helper made this exception and no data has taken it over, so the test frees it, after
    // the last read of its date. The items in deleted existed before and are left alone.
    exception->ReleaseIfDetached();
    std::map<std::u16string, std::size_t> counts;
    for (const auto& [key, items] : changes.deleted)
        counts[key] = items.size();
    // Comparing the whole map also rules out further types: the cycle's element or assignment
    // filed for deletion would add a key.
    EXPECT_EQ(counts,
              (std::map<std::u16string, std::size_t>{
                  {u"absence", 1}, {u"custom_shift", 1}, {u"fixed_shift", 1}, {u"modified_shift", 1}}));
}

// A schedule item whose kind number and held items are set apart. The data
// module never makes one whose kind disagrees with what it holds, but the
// deletion is decided by what the item holds (the absence or fixed shift,
// the modified shift, the custom shift or cycle element), not by the kind
// number: a switch over the kind deleted nothing for a kind it did not
// know and filed a cycle exception for an item that is no cycle shift.
class CStandInScheduleItem final : public qmt_data::IScheduleItem
{
public:
    // The test sets these members directly. The pointers are borrowed from collected items and
    // never freed here; null means that the item does not hold such a thing.
    std::int32_t kind = -1;
    qmt_data::IFixedShift* fixedShift = nullptr;
    qmt_data::IAbsence* absence = nullptr;
    qmt_data::IShiftCycleElement* element = nullptr;
    qmt_data::IShiftCycleAssignment* assignment = nullptr;
    std::uint32_t date = 0;

    std::int32_t GetKind() override { return kind; }
    qmt_data::IFixedShift* GetFixedShift() override { return fixedShift; }
    // No case holds a modified or a custom shift, so both getters answer null whatever the kind
    // number says.
    qmt_data::IModifiedShift* GetModifiedShift() override { return nullptr; }
    qmt_data::ICustomShift* GetCustomShift() override { return nullptr; }
    qmt_data::IShiftCycleElement* GetShiftCycleElement() override { return element; }
    qmt_data::IAbsence* GetAbsence() override { return absence; }
    qmt_data::IShiftCycleAssignment* GetShiftCycleAssignment() override { return assignment; }
    std::uint32_t GetDate() override { return date; }
    std::int32_t GetPlanType() override { return 0; }
    qmt_data::IEmployee* GetEmployee() override { return nullptr; }
    // The Is tests answer from the pointers held and not from the kind, which lets the two
    // contradict each other as the cases need.
    bool IsFixedShift() override { return fixedShift != nullptr; }
    bool IsModifiedShift() override { return false; }
    bool IsCustomShift() override { return false; }
    bool IsShiftCycleShift() override { return element != nullptr; }
    bool IsAbsence() override { return absence != nullptr; }
    qmt_data::IShiftType* GetShiftType() override { return nullptr; }
    qmt_data::IWorkplace* GetWorkplace() override { return nullptr; }
    const char16_t* GetName() override { return u""; }
    const char16_t* GetShortName() override { return u""; }
    double GetActualHours() override { return 0; }
    IScheduleItem* Clone() override { return new CStandInScheduleItem(*this); }
    void CopyFrom(IScheduleItem*) override {}
    // Deletes the object itself, which suits a clone made with new. An instance on the stack, like
    // those in the test below, must not be released.
    void Release() override { delete this; }
};

TEST(ScheduleItemHelpers, DeletionFollowsWhatTheItemHoldsNotItsKindNumber)
{
    DeletionItems collected;
    const ScheduleItemList& list = collected.list;
    CStandInScheduleItem held; // what the data module's items hold
    for (qmt_data::IScheduleItem* item : list.items) {
        // The first fixed shift and the first absence found are kept; later items do not replace
        // them.
        held.fixedShift = held.fixedShift != nullptr ? held.fixedShift : item->GetFixedShift();
        held.absence = held.absence != nullptr ? held.absence : item->GetAbsence();
        // Element, assignment and date come from the same item so that they fit together; in the
        // deletion fixture the date is 22 January.
        if (item->IsShiftCycleShift()) {
            held.element = item->GetShiftCycleElement();
            held.assignment = item->GetShiftCycleAssignment();
            held.date = item->GetDate();
        }
    }
    // With a null here, a case meant to hold something would hold nothing and prove nothing about
    // the deletion.
    ASSERT_TRUE(held.fixedShift != nullptr && held.absence != nullptr && held.element != nullptr);

    using Counts = std::map<std::u16string, std::size_t>;
    // A type without items has no key, so an empty expected map means that nothing at all was
    // filed.
    const auto count = [](const CTestChanges::ItemMap& map) {
        Counts counts;
        for (const auto& [key, items] : map)
            counts[key] = items.size();
        return counts;
    };
    // The four flags choose which of the held pointers an item gets, independently of its kind. In
    // the last case kind 0 comes with an element and an assignment but no fixed shift, which gives
    // one exception and no deletion.
    const struct
    {
        const char* what;
        std::int32_t kind;
        bool fixedShift, absence, element, assignment;
        Counts created, deleted;
    } cases[] = {
        {"a fixed shift under a kind number nobody knows", 7, true, false, false, false, {},
         {{u"fixed_shift", 1}}},
        {"an absence under the fixed-shift kind", 0, false, true, false, false, {}, {{u"absence", 1}}},
        {"the cycle kind without a cycle element is no cycle shift", 3, false, false, false, true, {}, {}},
        {"a cycle shift under another kind number", 0, false, false, true, true,
         {{u"shift_cycle_exception", 1}}, {}},
    };
    for (const auto& c : cases) {
        CStandInScheduleItem item;
        item.kind = c.kind;
        item.fixedShift = c.fixedShift ? held.fixedShift : nullptr;
        item.absence = c.absence ? held.absence : nullptr;
        item.element = c.element ? held.element : nullptr;
        item.assignment = c.assignment ? held.assignment : nullptr;
        item.date = held.date;
        CTestChanges changes;
        AddScheduleItemDeletion(changes, &item);
        EXPECT_EQ(count(changes.created), c.created) << c.what;
        EXPECT_EQ(count(changes.deleted), c.deleted) << c.what;
        // Frees the exception made in the cycle case; in the other three cases the map is expected
        // to be empty.
        for (const auto& [key, items] : changes.created)
            for (qmt_data::IItem* created : items)
                created->ReleaseIfDetached();
    }
}

} // namespace
