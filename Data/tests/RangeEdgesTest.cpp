// Every range query of the module at the edges of what it finds: the first
// and the last day of an item's span answer the item, the days just before
// and after it do not, and a range that ends on the day before or starts on
// the day after it misses it. The items are those of
// tests/data/every_type.json: Ash (employee 1) is employed through 2024 in
// two periods that meet, a member of Care (group 1) in its first half, and
// holds one entry of each dated kind on the target plan on 4 March 2024;
// Care bans all leave from 1 to 10 March.
#include "EntityTestSupport.h"

#include <Employee.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::TestData;

namespace {

// Loads the JSON document once on construction and hands out the two entities most queries start
// from. The lambdas below take it by reference, so one loaded document serves the whole table.
struct RangeFixture : TestData
{
    RangeFixture() { Load(test_support::ReadFixture("every_type.json")); }
    // Looked up afresh on each call. The lambdas dereference the result without a null check, so
    // the document has to hold employee 1, and likewise group 1 for Care.
    CEmployee* Ash() { return Employee(1); }
    CGroup* Care() { return Group(1); }
};

// How a query takes its days: a range (from, to) that finds what overlaps
// it, one day (from alone), or a range that must be covered whole.
enum class Shape
{
    // One shared day is enough for a hit. ProbesOf tests this with ranges that touch the span at
    // just its first or its last day.
    Range,
    // The probes pass 0 as the second day, and the lambdas of this shape leave that parameter
    // unnamed and unused.
    Day,
    // Stricter than Range: a range that sticks out of the span by one day on either side must
    // already answer 0.
    WholeRange,
};

// One row of the table in the test. ProbesOf derives the days to ask from shape, first and last;
// the test then passes them to answer and compares the result with inside or with 0.
struct RangeQuery
{
    const char* query;
    Shape shape;
    // Both ends belong to the span, and they are equal for an item of one day. The values are
    // unsigned and ProbesOf goes back five days from first, so first has to be at least 5. A
    // WholeRange span needs at least three days, or its inner probe from first + 1 to last - 1
    // would be reversed.
    std::uint32_t first, last; // the days the item covers
    // Returns double so that flags, counts and sums of hours fit one signature. The fixture comes
    // in as a parameter, not a capture, which lets the table be built before the document is
    // loaded.
    std::function<double(RangeFixture&, std::uint32_t from, std::uint32_t to)> answer;
    // This is 1 for flags and single items and 2.5 for the two queries that add up values. All of
    // these are exact in a double, so the test can compare with plain equality.
    double inside; // the answer on the item's days; 0 outside them
};

// One call to make: the days to pass, the answer to expect, and the words that name the case in a
// failure message.
struct Probe
{
    const char* where;
    std::uint32_t from, to;
    // Selects the expected value: the row's own inside value when true, 0 when false.
    bool inside;
};

// Turns a span into the calls that test its edges: four for Day, five for WholeRange, eight for
// Range. Day numbers are consecutive, so adding or subtracting 1 crosses months and years. For the
// single day 4 March 2024 the Range probes reach from 28 February to 9 March.
std::vector<Probe> ProbesOf(const RangeQuery& q)
{
    const std::uint32_t first = q.first;
    const std::uint32_t last = q.last;
    switch (q.shape) {
    case Shape::Day:
        // For an item of one day the second and third probe ask the same day, which is harmless
        // repetition. The 0 only fills the place of the unused second day.
        return {{"the day before", first - 1, 0, false},
                {"the first day", first, 0, true},
                {"the last day", last, 0, true},
                {"the day after", last + 1, 0, false}};
    case Shape::WholeRange:
        // For IsEmployed this asks 1 January to 31 December, which spans both of Ash's periods. It
        // holds only if the seam between them does not count as a gap.
        return {{"exactly the span", first, last, true},
                {"inside the span", first + 1, last - 1, true},
                {"from the day before", first - 1, last, false},
                {"to the day after", first, last + 1, false},
                {"around the span", first - 1, last + 1, false}};
    // Leaves the switch for the return below it, so the function ends in a return whichever shape
    // it is given.
    case Shape::Range:
        break;
    }
    // The first four probes ask single days as ranges of equal ends. The last four are longer and
    // come in pairs that differ by one day at the edge: for 1 to 10 March, 10 to 15 March must
    // find the item and 11 to 15 March must not.
    return {{"the day before", first - 1, first - 1, false},
            {"the first day", first, first, true},
            {"the last day", last, last, true},
            {"the day after", last + 1, last + 1, false},
            {"a range ending the day before", first - 5, first - 1, false},
            {"a range ending on the first day", first - 5, first, true},
            {"a range starting on the last day", last, last + 5, true},
            {"a range starting the day after", last + 1, last + 5, false}};
}

// Whether the item with the id is among those a query of a collection
// gives, for collections whose other item lies right beside the probed one.
template <class TItem, class TQuery> double Holds(std::int32_t id, TQuery&& query)
{
    // The first call passes null to learn how many items there are, so that the vector has room
    // for them before the second call writes into it.
    std::vector<TItem*> items(query(nullptr));
    // The argument is evaluated before the resize, so the items are written into the buffer at its
    // first size and the vector is then cut to the count returned. With nothing found the vector
    // stays empty and the loop below does not run.
    items.resize(query(items.data()));
    // Compares ids because a bare count would mislead here. Over 30 June to 5 July both of Ash's
    // employment periods are found, and from 1 July on the second alone still gives a count of 1,
    // though period 1 is missed.
    for (TItem* item : items)
        if (item->GetID() == id)
            return 1;
    return 0;
}

// Builds the table, loads the document once, then asks each query at each of its probes. EXPECT_EQ
// does not stop the test, so one run reports every row that fails. To cover a further query, add a
// row with its shape and span.
TEST(RangeEdges, EveryRangeQueryAnswersOnTheFirstAndLastDayAndNotBeside)
{
    // The probes around 1 to 10 March reach from 25 February to 15 March. That lies inside Ash's
    // membership of Care, so the bans and special periods asked through the employee have the same
    // edges as those asked of the group.
    const std::uint32_t mar1 = Day(2024, 3, 1), mar4 = Day(2024, 3, 4), mar5 = Day(2024, 3, 5);
    const std::uint32_t mar10 = Day(2024, 3, 10), mar31 = Day(2024, 3, 31), may1 = Day(2024, 5, 1);
    const std::uint32_t jan1 = Day(2024, 1, 1), jun30 = Day(2024, 6, 30), dec31 = Day(2024, 12, 31);
    using F = RangeFixture;
    // Each row gives the name for messages, the shape, the first and last day, the call, and the
    // answer expected inside the span.
    const RangeQuery queries[] = {
        // Employment: two periods that meet make one interval.
        {"IsEmployedOn", Shape::Day, jan1, dec31,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.Ash()->IsEmployedOn(d)); }, 1},
        {"IsEmployed", Shape::Range, jan1, dec31,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->IsEmployed(a, b, false)); }, 1},
        {"IsEmployed over the whole range", Shape::WholeRange, jan1, dec31,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->IsEmployed(a, b, true)); }, 1},
        {"employment GetIntervalCount", Shape::Range, jan1, dec31,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The probes sit around 1 January and 31 December. The seam in the middle of the year
             // is no edge here, because the two periods count as one interval.
             return double(f.Ash()->GetEmploymentPeriods()->GetIntervalCount(a, b));
         },
         1},
        {"employment GetIntervalAt", Shape::Day, jan1, dec31,
         [](F& f, std::uint32_t d, std::uint32_t) {
             // The two leading arguments are passed as null because the test looks at the return
             // value alone.
             return double(f.Ash()->GetEmploymentPeriods()->GetIntervalAt(nullptr, nullptr, d));
         },
         1},
        {"employment periods GetItemsInRange", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // Here the periods count one by one, so the span ends on 30 June and the second
             // period begins on the day after. Holds looks for period 1 by its id.
             return Holds<IEmploymentPeriod>(1, [&](IEmploymentPeriod** out) {
                 return f.Ash()->GetEmploymentPeriods()->GetItemsInRange(out, a, b);
             });
         },
         1},
        // Memberships and members.
        {"memberships GetItemsInRange", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return Holds<IMembership>(
                 1, [&](IMembership** out) { return f.Ash()->GetMemberships()->GetItemsInRange(out, a, b, false); });
         },
         1},
        {"IsMemberOn", Shape::Day, jan1, jun30,
         [](F& f, std::uint32_t d, std::uint32_t) {
             return double(f.Ash()->GetMemberships()->IsMemberOn(f.Care(), d));
         },
         1},
        {"group GetMembers", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The items are employees, so the 1 is the id of Ash and not that of a membership.
             return Holds<IEmployee>(1, [&](IEmployee** out) { return f.Care()->GetMembers(out, a, b, true); });
         },
         1},
        {"group GetMemberCount", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Care()->GetMemberCount(a, b, false)); }, 1},
        // Working times: model 1 from 1 January, model 2 from 1 July.
        {"GetWorkingTimeModelAt", Shape::Day, jan1, jun30,
         [](F& f, std::uint32_t d, std::uint32_t) {
             // On 1 July the call gives model 2, so a null test alone would not tell the day after
             // from the span. The id has to be compared too, after the null test that guards it.
             IWorkingTimeModel* model = f.Ash()->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(d);
             return double(model != nullptr && model->GetID() == 1);
         },
         1},
        {"GetWorkingTimeModel", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The range from 30 June to 5 July touches both models, and the row expects model 1,
             // the earlier one. The range from 27 December to 1 January expects it as well,
             // although its first days lie before the model starts.
             IWorkingTimeModel* model = f.Ash()->GetIndividualWorkingTimes()->GetWorkingTimeModel(a, b);
             return double(model != nullptr && model->GetID() == 1);
         },
         1},
        {"individual working times GetItemsInRange", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return Holds<IIndividualWorkingTime>(1, [&](IIndividualWorkingTime** out) {
                 return f.Ash()->GetIndividualWorkingTimes()->GetItemsInRange(out, a, b);
             });
         },
         1},
        {"shift-cycle assignments GetItemsInRange", Shape::Range, jan1, jun30,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return Holds<IShiftCycleAssignment>(1, [&](IShiftCycleAssignment** out) {
                 return f.Ash()->GetShiftCycleAssignments()->GetItemsInRange(out, a, b);
             });
         },
         1},
        // The entries of one day on the target plan.
        {"absences GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetAbsences()->GetCountInRange(a, b, 1)); },
         1},
        {"absences GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // Every probe of this row falls between 28 February and 9 March, within Ash's
             // employment, so the answers expected equal those of GetCountInRange.
             return double(f.Ash()->GetAbsences()->GetCountInEmployment(a, b, 1));
         },
         1},
        {"fixed shifts GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetFixedShifts()->GetCountInRange(a, b, 1));
         },
         1},
        {"fixed shifts GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetFixedShifts()->GetCountInEmployment(a, b, 1));
         },
         1},
        {"modified shifts GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetModifiedShifts()->GetCountInRange(a, b, 1));
         },
         1},
        {"modified shifts GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetModifiedShifts()->GetCountInEmployment(a, b, 1));
         },
         1},
        {"custom shifts GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetCustomShifts()->GetCountInRange(a, b, 1));
         },
         1},
        {"custom shifts GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetCustomShifts()->GetCountInEmployment(a, b, 1));
         },
         1},
        {"GetScheduleItemCount of absences", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetScheduleItemCount(a, b, 1, 16)); },
         1},
        {"GetScheduleItemCount of fixed shifts", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetScheduleItemCount(a, b, 1, 1)); },
         1},
        {"GetScheduleItemCount of modified shifts", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetScheduleItemCount(a, b, 1, 4)); },
         1},
        {"GetOvertimeHours", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return f.Ash()->GetOvertimeHours(a, b, 0); }, 2.5},
        {"GetScheduleItemCount of custom shifts", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetScheduleItemCount(a, b, 1, 8)); },
         1},
        {"GetCustomShiftCount", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetCustomShiftCount(a, b, 1)); }, 1},
        {"notes GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetNotes()->GetCountInRange(a, b)); }, 1},
        {"notes GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetNotes()->GetCountInEmployment(a, b));
         },
         1},
        {"notes FindByDate", Shape::Day, mar4, mar4,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.Ash()->GetNotes()->FindByDate(d) != nullptr); },
         1},
        {"overtimes GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // Counts entries, so the answer is 1, whereas GetOvertimeHours above gives the 2.5
             // hours for the same day.
             return double(f.Ash()->GetOvertimes()->GetCountInRange(a, b));
         },
         1},
        {"overtimes GetCountInEmployment", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Ash()->GetOvertimes()->GetCountInEmployment(a, b));
         },
         1},
        {"overtimes FindByDate", Shape::Day, mar4, mar4,
         [](F& f, std::uint32_t d, std::uint32_t) {
             return double(f.Ash()->GetOvertimes()->FindByDate(d) != nullptr);
         },
         1},
        {"bookings GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The number of bookings; the GetTotal row that follows adds up their values and
             // expects 2.5 for the same day.
             return double(f.Ash()->GetBookings()->GetCountInRange(a, b, 1));
         },
         1},
        {"bookings GetTotal", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) { return f.Ash()->GetBookings()->GetTotal(a, b, 1); }, 2.5},
        {"cycle exceptions GetCountInRange", Shape::Range, mar4, mar4,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // Exceptions hang on a shift-cycle assignment, not on the employee directly.
             // Assignment 1 is dereferenced unchecked, so the document must hold it.
             return double(
                 f.Ash()->GetShiftCycleAssignments()->GetByID(1)->GetExceptions()->GetCountInRange(a, b, 1));
         },
         1},
        {"cycle exceptions FindByDate", Shape::Day, mar4, mar4,
         [](F& f, std::uint32_t d, std::uint32_t) {
             return double(f.Ash()->GetShiftCycleAssignments()->GetByID(1)->GetExceptions()->FindByDate(d, 1) !=
                           nullptr);
         },
         1},
        // Leave bans and special periods of Care, from 1 to 10 March.
        {"leave bans GetCountInRange", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Care()->GetLeaveBans()->GetCountInRange(a, b)); },
         1},
        {"group GetEffectiveLeaveBanCount", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Care()->GetEffectiveLeaveBanCount(a, b)); }, 1},
        {"group IsLeaveBanned", Shape::Day, mar1, mar10,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.Care()->IsLeaveBanned(d, 1)); }, 1},
        {"employee GetLeaveBanCount", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetLeaveBanCount(a, b)); }, 1},
        {"employee IsLeaveBannedOn", Shape::Day, mar1, mar10,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.Ash()->IsLeaveBannedOn(d, 1)); }, 1},
        {"special periods GetCountInRange", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Care()->GetSpecialPeriods()->GetCountInRange(a, b));
         },
         1},
        {"group GetEffectiveSpecialPeriodCount", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Care()->GetEffectiveSpecialPeriodCount(a, b)); },
         1},
        {"employee GetSpecialPeriodCount", Shape::Range, mar1, mar10,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.Ash()->GetSpecialPeriodCount(a, b)); }, 1},
        // Requirements of Care: shift type 1 on 5 March, the special weekdays
        // of March.
        {"special shift requirements GetCountInRange", Shape::Range, mar5, mar5,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return double(f.Care()->GetSpecialShiftRequirements()->GetCountInRange(a, b));
         },
         1},
        {"special shift requirements GetCountOfShiftTypeInRange", Shape::Range, mar5, mar5,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The shift type is passed as an object, which is looked up in the same loaded data
             // as the group.
             return double(f.Care()->GetSpecialShiftRequirements()->GetCountOfShiftTypeInRange(
                 f.data.GetShiftTypes()->GetByID(1), a, b));
         },
         1},
        {"special shift requirements GetItemsOfShiftTypeInRange", Shape::Range, mar5, mar5,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             return Holds<ISpecialShiftRequirement>(1, [&](ISpecialShiftRequirement** out) {
                 return f.Care()->GetSpecialShiftRequirements()->GetItemsOfShiftTypeInRange(
                     out, f.data.GetShiftTypes()->GetByID(1), a, b);
             });
         },
         1},
        {"special shift requirements Find", Shape::Day, mar5, mar5,
         [](F& f, std::uint32_t d, std::uint32_t) {
             // Find takes the day first and the shift type second, the reverse of the two range
             // queries above.
             return double(f.Care()->GetSpecialShiftRequirements()->Find(d, f.data.GetShiftTypes()->GetByID(1)) !=
                           nullptr);
         },
         1},
        {"special weekday requirements GetCountInRange", Shape::Range, mar1, mar31,
         [](F& f, std::uint32_t a, std::uint32_t b) {
             // The span is the whole of March, so the probes beside it are 29 February and 1
             // April.
             return double(f.Care()->GetSpecialWeekdayRequirements()->GetCountInRange(a, b));
         },
         1},
        // Holidays: Labour Day.
        {"holidays GetCountInRange", Shape::Range, may1, may1,
         [](F& f, std::uint32_t a, std::uint32_t b) { return double(f.data.GetHolidays()->GetCountInRange(a, b)); }, 1},
        {"holidays FindByDate", Shape::Day, may1, may1,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.data.GetHolidays()->FindByDate(d) != nullptr); },
         1},
        {"IsHoliday", Shape::Day, may1, may1,
         [](F& f, std::uint32_t d, std::uint32_t) { return double(f.data.IsHoliday(d)); }, 1},
    };
    // Constructed after the table and kept for the whole loop, since the lambdas hold no data of
    // their own.
    RangeFixture fixture;
    // Each answer must equal the row's value or 0 exactly, so a query that counted an item twice
    // would fail as well.
    for (const RangeQuery& q : queries)
        for (const Probe& probe : ProbesOf(q))
            EXPECT_EQ(q.answer(fixture, probe.from, probe.to), probe.inside ? q.inside : 0.0)
                << q.query << ", " << probe.where;
}

} // namespace
