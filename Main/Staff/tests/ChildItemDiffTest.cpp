// The diff of a list page's loaded and working items, over the real data
// module: by id (bookings, employment periods) and by key (leave
// entitlements, individual working times, shift-type restrictions).

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "Data.h"

#include <gtest/gtest.h>
#include <qmt_data_groups.h>
#include <string>
#include <vector>

using namespace qmt_staff;
using Changes = qmt_rest::CScheduleDataChanges;

namespace {

// One employee owns all the child items, with ids that differ between the kinds, so an id in an
// expectation points to one item. The extra group, working time model and shift cycle give the
// field tests something to switch a reference to. Changing a value here can turn a "no change"
// case into an update, because the tests repeat several of these numbers.
const char16_t* kSchedule = uR"({
  "leave_type": {"cu": [{"id": 1, "name": "Holiday", "short_name": "H", "position": 1},
                        {"id": 2, "name": "Training", "short_name": "T", "position": 2}]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
  "working_time_model": {"cu": [{"id": 1, "name": "Full", "position": 1}, {"id": 2, "name": "Half", "position": 2}]},
  "employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1}]},
  "booking": {"cu": [
    {"id": 10, "employee_id": 1, "date": "2026-03-01", "value": 7.5, "account": 0, "description": "Late"},
    {"id": 11, "employee_id": 1, "date": "2026-04-01", "value": 2, "account": 0}]},
  "leave_entitlement": {"cu": [
    {"id": 30, "employee_id": 1, "leave_type_id": 1, "year": 2026, "entitlement": 30, "in_days": true}]},
  "individual_working_time": {"cu": [
    {"id": 40, "employee_id": 1, "date": "2026-01-01", "working_time_model_id": 1}]},
  "shift_type_restriction": {"cu": [
    {"id": 50, "employee_id": 1, "shift_type_id": 1, "weekday": 0, "restriction": 2}]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "membership": {"cu": [{"id": 60, "employee_id": 1, "group_id": 2, "start": "2026-01-01", "end": null, "rate": 100}]},
  "employment_period": {"cu": [
    {"id": 70, "employee_id": 1, "start": "2026-01-01", "end": "2026-12-31", "description": "Term"}]},
  "shift_cycle": {"cu": [{"id": 1, "name": "Week", "position": 1, "length": 7, "unit": 0},
                         {"id": 2, "name": "Four", "position": 2, "length": 4, "unit": 0}]},
  "shift_cycle_assignment": {"cu": [
    {"id": 80, "employee_id": 1, "shift_cycle_id": 1, "start": "2026-01-01", "end": "2026-06-30", "start_offset": 2}]}
})";

// A missing key gives an empty list, so an expected {} holds whether the document has no entry for
// the kind or an empty one. Ids keep the document's order, which makes the comparisons below
// sensitive to order.
std::vector<std::int32_t> Ids(const Changes::ItemMap& map, const std::u16string& key)
{
    std::vector<std::int32_t> ids;
    if (const auto found = map.find(key); found != map.end())
        for (qmt_data::IItem* item : found->second)
            ids.push_back(item->GetID());
    return ids;
}

// Loads the schedule afresh for each test and offers two employees: the loaded one, whose children
// are the starting point of a diff, and a scratch one, whose collections create the working items.
// Edits therefore happen on items outside the schedule.
class ChildItemDiffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
        employee = data.GetEmployees()->GetByID(1);
        ASSERT_NE(employee, nullptr);
        scratch = data.GetEmployees()->CreateItem();
    }
    // The item containers are locals of the test bodies, so they are destroyed before the scratch
    // employee whose collections they were given is released.
    void TearDown() override { scratch->ReleaseIfDetached(); }

    // Sizes the buffer by the count, then trims it to the number GetItems reports as written. Item
    // appears in no parameter, so callers have to name both template arguments.
    template <typename Collection, typename Item> static std::vector<Item*> All(Collection* collection)
    {
        std::vector<Item*> items(collection->GetCount());
        items.resize(collection->GetItems(items.data()));
        return items;
    }
    std::vector<qmt_data::IBooking*> Bookings()
    {
        return All<qmt_data::IBookings, qmt_data::IBooking>(employee->GetBookings());
    }

    // Owns the loaded employee, which is why TearDown releases the scratch one and leaves the
    // other alone.
    qmt_data::CData data;
    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IEmployee* scratch = nullptr;
};

// Each case edits the working bookings of an edited employee (or of a copy)
// and names the ids the document holds under "c", "u" and "d".
TEST_F(ChildItemDiffTest, BookingsMatchedById)
{
    using Edit = void (*)(CChildItemArray<BookingTraits>&, qmt_data::IEmployee * scratch);
    // The three lists hold the exact ids expected in the document. An id of -1 stands for an item
    // that has not been given one yet, so two new items show as {-1, -1}.
    struct Case
    {
        const char* name;
        bool asCopy;
        Edit edit;
        std::vector<std::int32_t> created, updated, deleted;
    };
    // Every case starts from booking 10 (7.5, "Late") and booking 11 (2, no description). Loading
    // as a copy turns both into new items, so the loaded ids 10 and 11 appear neither as updates
    // nor as deletions.
    const Case cases[] = {
        {"equal content adds nothing", false, [](auto&, auto*) {}, {}, {}, {}},
        {"all removed go to d only",
         false,
         [](auto& items, auto*) {
             // The front is fetched again on each pass because Remove shrinks the list being
             // walked; an iterator held across the call could be left invalid.
             while (!items.Working().empty())
                 items.Remove(items.Working().front());
         },
         {},
         {},
         {10, 11}},
        {"a copy creates every item", true, [](auto&, auto*) {}, {-1, -1}, {}, {}},
        {"7.5 to 7.50 is no change",
         false,
         [](auto& items, auto*) { items.Working()[0]->SetValue(7.50); },
         {},
         {},
         {}},
        {"7.5 to 7.25 updates",
         false,
         [](auto& items, auto*) { items.Working()[0]->SetValue(7.25); },
         {},
         {10},
         {}},
        {"a description differing in case updates",
         false,
         [](auto& items, auto*) { items.Working()[0]->SetDescription(u"late"); },
         {},
         {10},
         {}},
        {"the account alone is no change",
         false,
         [](auto& items, auto*) { items.Working()[1]->SetAccount(1); },
         {},
         {},
         {}},
        {"a working item with the id 0 is created",
         false,
         [](auto& items, qmt_data::IEmployee* owner) {
             qmt_data::IBooking* added = owner->GetBookings()->CreateItem();
             // Overrides the id that CreateItem gave, to show that 0 counts as new just as -1
             // does; the document then lists it under "c" with the id 0.
             added->SetID(0);
             added->SetDate(2461100);
             items.Append(added);
         },
         {0},
         {},
         {}},
        {"a new booking is created",
         false,
         [](auto& items, qmt_data::IEmployee* owner) {
             // The id is left as created, and the expected {-1} pins that value down.
             qmt_data::IBooking* added = owner->GetBookings()->CreateItem();
             added->SetDate(2461100);
             items.Append(added);
         },
         {-1},
         {},
         {}},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure below, since all cases share the same lines.
        SCOPED_TRACE(c.name);
        CChildItemArray<BookingTraits> items;
        // The container and the document are built anew for each case, so an edit cannot leak into
        // the next one. The scratch bookings serve as the collection for the working items.
        ASSERT_TRUE(items.Load(Bookings(), c.asCopy, scratch->GetBookings()));
        c.edit(items, scratch);
        Changes changes(true);
        ASSERT_TRUE(items.AddChanges(changes));
        // All three lists are compared in every case, so an item that lands under the wrong
        // heading fails twice: once where it is missing and once where it turns up.
        EXPECT_EQ(Ids(changes.created, u"booking"), c.created);
        EXPECT_EQ(Ids(changes.updated, u"booking"), c.updated);
        EXPECT_EQ(Ids(changes.deleted, u"booking"), c.deleted);
        // The loaded items are the data module's and stay as they were.
        EXPECT_EQ(employee->GetBookings()->GetByID(10)->GetValue(), 7.5);
    }
}

TEST_F(ChildItemDiffTest, AnUpdateCarriesTheWorkingValuesAndTheDocumentOwnsIt)
{
    CChildItemArray<BookingTraits> items;
    ASSERT_TRUE(items.Load(Bookings(), false, scratch->GetBookings()));
    // Only the value differs from the loaded booking, 7.5 against 3.25, which is enough for one
    // update.
    items.Working()[0]->SetValue(3.25);
    Changes changes(true);
    ASSERT_TRUE(items.AddChanges(changes));
    ASSERT_EQ(changes.updated.at(u"booking").size(), 1u);
    // The map stores base item pointers; the cast is valid because the entries under "booking" are
    // bookings.
    auto* posted = static_cast<qmt_data::IBooking*>(changes.updated.at(u"booking")[0]);
    // The document must hold its own object: it frees what it owns, and the container still holds
    // the working item.
    EXPECT_NE(posted, items.Working()[0]);
    EXPECT_EQ(posted->GetValue(), 3.25);
    // The loaded id has to survive into the update, as it tells the receiver which booking to
    // change.
    EXPECT_EQ(posted->GetID(), 10);
    // Checks that the key is absent altogether, which an empty result from Ids could not show.
    EXPECT_EQ(changes.deleted.count(u"booking"), 0u);
}

TEST_F(ChildItemDiffTest, WorkingItemsWithAnIdNoLoadedItemHasAreNeitherCreatedNorUpdated)
{
    CChildItemArray<BookingTraits> items;
    // Nothing is loaded, so no id can find a partner in the diff.
    ASSERT_TRUE(items.Load({}, false, scratch->GetBookings()));
    qmt_data::IBooking* stray = scratch->GetBookings()->CreateItem();
    // 99 is neither of the ids that mark a new item, 0 and -1, and matches no loaded booking, so
    // the item falls between creation and update.
    stray->SetID(99);
    items.Append(stray);
    Changes changes(true);
    ASSERT_TRUE(items.AddChanges(changes));
    EXPECT_TRUE(changes.created.empty());
    EXPECT_TRUE(changes.updated.empty());
}

// Each field the pages compare makes a kept item an update on its own; a
// field they do not compare (a membership's group, a booking's account)
// never does.
TEST_F(ChildItemDiffTest, EachComparedFieldAloneMakesAnUpdate)
{
    // Applies one edit to a detached copy and reports whether the trait's Same then sees a
    // difference. The loaded item stays untouched, so the cases do not depend on each other's
    // edits. The result is taken before the release because Same still reads the copy.
    const auto changed = [](auto* loaded, auto edit, auto same) {
        auto* working = DetachedCopy(loaded);
        edit(working);
        const bool result = !same(loaded, working);
        working->ReleaseIfDetached();
        return result;
    };
    qmt_data::IMembership* membership = employee->GetMemberships()->GetAt(0);
    qmt_data::IEmploymentPeriod* period = employee->GetEmploymentPeriods()->GetAt(0);
    qmt_data::IIndividualWorkingTime* time = employee->GetIndividualWorkingTimes()->GetAt(0);
    qmt_data::ILeaveEntitlement* entitlement = employee->GetLeaveEntitlements()->GetAt(0);
    qmt_data::IShiftCycleAssignment* assignment = employee->GetShiftCycleAssignments()->GetAt(0);
    qmt_data::IShiftTypeRestriction* restriction = employee->GetShiftTypeRestrictions()->GetAt(0);
    qmt_data::IBooking* booking = employee->GetBookings()->GetByID(10);
    // The edits and comparisons below dereference these pointers, so a missing child item must
    // stop the test here.
    ASSERT_TRUE(membership && period && time && entitlement && assignment && restriction && booking);
    // These three differ from what the employee's items refer to: group 2, model 1 and cycle 1.
    // Setting them is therefore a real change.
    qmt_data::IGroup* all = data.GetGroups()->GetByID(1);
    qmt_data::IWorkingTimeModel* half = data.GetWorkingTimeModels()->GetByID(2);
    qmt_data::IShiftCycle* four = data.GetShiftCycles()->GetByID(2);
    // Wrapping Same in generic lambdas lets the helper above take it as an argument without
    // spelling out each interface type.
    const auto memberships = [](auto* a, auto* b) { return MembershipTraits::Same(a, b); };
    const auto periods = [](auto* a, auto* b) { return EmploymentPeriodTraits::Same(a, b); };
    const auto times = [](auto* a, auto* b) { return IndividualWorkingTimeTraits::Same(a, b); };
    const auto entitlements = [](auto* a, auto* b) { return LeaveEntitlementTraits::Same(a, b); };
    const auto assignments = [](auto* a, auto* b) { return ShiftCycleAssignmentTraits::Same(a, b); };
    const auto restrictions = [](auto* a, auto* b) { return ShiftTypeRestrictionTraits::Same(a, b); };
    const auto bookings = [](auto* a, auto* b) { return BookingTraits::Same(a, b); };
    // The "changed" column is computed while the array is being initialised, so all edits have
    // already run when the loop starts. Two rows expect false, the membership's group and the
    // booking's account; including either field in Same would make its row fail.
    const struct
    {
        const char* field;
        bool changed;
        bool expected;
    } cases[] = {
        {"membership start", changed(membership, [](auto* m) { m->SetStart(m->GetStart() + 1); }, memberships), true},
        {"membership end", changed(membership, [](auto* m) { m->SetEnd(2461500); }, memberships), true},
        {"membership rate", changed(membership, [](auto* m) { m->SetRate(50); }, memberships), true},
        {"membership group", changed(membership, [&](auto* m) { m->SetGroup(all); }, memberships), false},
        {"period start", changed(period, [](auto* p) { p->SetStart(p->GetStart() + 1); }, periods), true},
        {"period end", changed(period, [](auto* p) { p->SetEnd(0); }, periods), true},
        {"period description in another case", changed(period, [](auto* p) { p->SetDescription(u"term"); }, periods),
         true},
        {"working time model", changed(time, [&](auto* t) { t->SetWorkingTimeModel(half); }, times), true},
        {"working time description", changed(time, [](auto* t) { t->SetDescription(u"Part time"); }, times), true},
        {"entitlement", changed(entitlement, [](auto* e) { e->SetEntitlement(28); }, entitlements), true},
        {"entitlement remaining",
         changed(entitlement, [](auto* e) { e->SetRemainingFromPreviousYear(1.5); }, entitlements), true},
        {"entitlement unit", changed(entitlement, [](auto* e) { e->SetInDays(false); }, entitlements), true},
        {"assignment start", changed(assignment, [](auto* a) { a->SetStart(a->GetStart() + 1); }, assignments), true},
        {"assignment end", changed(assignment, [](auto* a) { a->SetEnd(a->GetEnd() + 1); }, assignments), true},
        {"assignment offset", changed(assignment, [](auto* a) { a->SetStartOffset(3); }, assignments), true},
        {"assignment cycle", changed(assignment, [&](auto* a) { a->SetShiftCycle(four); }, assignments), true},
        {"restriction", changed(restriction, [](auto* r) { r->SetRestriction(1); }, restrictions), true},
        {"booking date", changed(booking, [](auto* b) { b->SetDate(b->GetDate() + 1); }, bookings), true},
        {"booking value", changed(booking, [](auto* b) { b->SetValue(7.25); }, bookings), true},
        {"booking description", changed(booking, [](auto* b) { b->SetDescription(u"Early"); }, bookings), true},
        {"booking account", changed(booking, [](auto* b) { b->SetAccount(1); }, bookings), false},
    };
    // A non-fatal check lets the loop report every field that fails, by name, in one run.
    for (const auto& c : cases)
        EXPECT_EQ(c.changed, c.expected) << c.field;
}

// Key pages: a working item under a loaded item's key is that item.
TEST_F(ChildItemDiffTest, EntitlementRemovedAndAddedAgainWithOtherValuesIsOneUpdate)
{
    // The same loaded entitlement, id 30 with 30 days for 2026, serves all cases; the container
    // works on its own items, so it stays as it was.
    std::vector<qmt_data::ILeaveEntitlement*> loaded{
        data.GetEmployees()->GetByID(1)->GetLeaveEntitlements()->GetAt(0)};
    struct Case
    {
        const char* name;
        double entitlement;
        std::int32_t year;
        std::vector<std::int32_t> created, updated, deleted;
    };
    // The leave type stays the same, so the year decides whether the key matches. For 2026 the new
    // item meets loaded item 30: 28 against 30 gives an update, 30 against 30 gives nothing. For
    // 2027 no loaded item has the key, so the new item is created and 30 is deleted.
    const Case cases[] = {
        {"other values", 28, 2026, {}, {30}, {}},
        {"the same values", 30, 2026, {}, {}, {}},
        {"another year", 30, 2027, {-1}, {}, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChildItemSet<LeaveEntitlementTraits> items;
        ASSERT_TRUE(items.Load(loaded, false, scratch->GetLeaveEntitlements()));
        // The old item has to go first, because Insert refuses a second item under a key already
        // in the working set.
        ASSERT_TRUE(items.Remove(*items.Working().begin()));
        // This item never receives the id 30, yet the first case expects an update of 30: the
        // match by key supplies the loaded id.
        qmt_data::ILeaveEntitlement* again = scratch->GetLeaveEntitlements()->CreateItem();
        again->SetLeaveType(loaded[0]->GetLeaveType());
        again->SetYear(c.year);
        again->SetEntitlement(c.entitlement);
        // Must equal the fixture's in_days, since the unit is compared too; false here would turn
        // "the same values" into an update.
        again->SetInDays(true);
        ASSERT_TRUE(items.Insert(again));
        Changes changes(true);
        ASSERT_TRUE(items.AddChanges(changes));
        EXPECT_EQ(Ids(changes.created, u"leave_entitlement"), c.created);
        EXPECT_EQ(Ids(changes.updated, u"leave_entitlement"), c.updated);
        EXPECT_EQ(Ids(changes.deleted, u"leave_entitlement"), c.deleted);
    }
}

TEST_F(ChildItemDiffTest, WorkingTimeWithAnotherDateIsADeletionAndACreation)
{
    qmt_data::IIndividualWorkingTimes* times = employee->GetIndividualWorkingTimes();
    std::vector<qmt_data::IIndividualWorkingTime*> loaded(times->GetCount());
    // Trims the list to the number of items actually written, as the fixture's All does.
    loaded.resize(times->GetItems(loaded.data()));
    CChildItemSet<IndividualWorkingTimeTraits> items;
    ASSERT_TRUE(items.Load(loaded, false, scratch->GetIndividualWorkingTimes()));
    qmt_data::IIndividualWorkingTime* old = *items.Working().begin();
    qmt_data::IIndividualWorkingTime* moved = scratch->GetIndividualWorkingTimes()->CreateItem();
    moved->CopyFrom(old);
    // Marks the item as new whatever id the copy brought along, so that it is not taken for item
    // 40.
    moved->SetID(-1);
    // The date is part of this kind's key, so the shifted item no longer matches the loaded one. A
    // booking, matched by id, would give an update for the same edit.
    moved->SetDate(old->GetDate() + 31);
    // The old item is read for the copy and for its date before this point, and its pointer is not
    // used after the removal.
    ASSERT_TRUE(items.Remove(old));
    ASSERT_TRUE(items.Insert(moved));
    Changes changes(true);
    ASSERT_TRUE(items.AddChanges(changes));
    // One move gives two entries: 40 under deletions and an item without an id under creations.
    EXPECT_EQ(Ids(changes.deleted, u"individual_working_time"), std::vector<std::int32_t>{40});
    EXPECT_EQ(Ids(changes.created, u"individual_working_time"), std::vector<std::int32_t>{-1});
    EXPECT_TRUE(changes.updated.empty());
}

TEST_F(ChildItemDiffTest, ASecondItemUnderOneKeyIsRefused)
{
    CChildItemSet<ShiftTypeRestrictionTraits> items;
    qmt_data::IShiftTypeRestrictions* loaded = employee->GetShiftTypeRestrictions();
    // Passing the same item twice is not an error: Load succeeds and keeps one entry in both the
    // loaded and the working set.
    ASSERT_TRUE(items.Load({loaded->GetAt(0), loaded->GetAt(0)}, false, scratch->GetShiftTypeRestrictions()));
    EXPECT_EQ(items.Loaded().size(), 1u);
    EXPECT_EQ(items.Working().size(), 1u);
    qmt_data::IShiftTypeRestriction* same = scratch->GetShiftTypeRestrictions()->CreateItem();
    same->CopyFrom(loaded->GetAt(0));
    // A refused item stays with the caller, which is why it is released right after; an accepted
    // one is left to the container.
    EXPECT_FALSE(items.Insert(same));
    same->ReleaseIfDetached();
    // Value 2 set to 1 and back to 2: nothing to post.
    (*items.Working().begin())->SetRestriction(1);
    (*items.Working().begin())->SetRestriction(2);
    // The diff compares final values with the loaded ones and does not record edits, so a value
    // that returns to 2 leaves no trace.
    Changes changes(true);
    ASSERT_TRUE(items.AddChanges(changes));
    EXPECT_TRUE(changes.updated.empty() && changes.created.empty() && changes.deleted.empty());
}

} // namespace
