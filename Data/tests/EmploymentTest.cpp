/*
 * Checks how an employee's employment periods are sorted, merged into intervals, clipped to a date
 * range and used to decide whether someone is employed on given days. The first tests build a
 * small JSON document for employee 1, load it into a new data object and query the period
 * collection or the employee; the later ones also apply updates and look at the same collection
 * again. Dates are day numbers, and 0 stands for an open side, both in a queried range and in a
 * returned interval. Period ends are inclusive throughout.
 */
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::TestData;

namespace {

using Interval = std::pair<std::uint32_t, std::uint32_t>;

// An employee 1 with the given periods ("start" and "end" texts; empty: null).
std::u16string Document(const std::vector<std::pair<std::u16string, std::u16string>>& periods)
{
    std::u16string items;
    // Ids are one character counted up from '1', in the order the periods are listed, so the tests
    // can name a period by its place in the list. This works for at most nine periods, because the
    // character after '9' is no digit.
    char16_t id = u'1';
    for (const auto& [start, end] : periods) {
        // Every element adds text, so an empty string here means the first element, which takes no
        // comma before it.
        if (!items.empty())
            items += u",";
        items += u"{\"id\": " + std::u16string(1, id++) + u", \"employee_id\": 1";
        items += u", \"start\": " + (start.empty() ? std::u16string(u"null") : u"\"" + start + u"\"");
        items += u", \"end\": " + (end.empty() ? std::u16string(u"null") : u"\"" + end + u"\"") + u"}";
    }
    // Without periods the "cu" list is empty but employee 1 still exists, which lets tests ask
    // about somebody who was never employed.
    return u"{\"employee\": {\"cu\": [{\"id\": 1}]}, \"employment_period\": {\"cu\": [" + items + u"]}}";
}

// Asks for the count first, sizes both arrays to it, then fills them with the same range. The
// second call has to report the same count, otherwise the arrays would not fit the result.
std::vector<Interval> Intervals(IEmploymentPeriods* periods, std::uint32_t from, std::uint32_t to)
{
    const std::uint32_t count = periods->GetIntervalCount(from, to);
    std::vector<std::uint32_t> starts(count), ends(count);
    EXPECT_EQ(periods->GetIntervals(starts.data(), ends.data(), from, to), count);
    std::vector<Interval> result;
    for (std::uint32_t i = 0; i < count; ++i)
        result.emplace_back(starts[i], ends[i]);
    return result;
}

// One query over a set of periods. In `from` and `to` 0 leaves that side unbounded, and in
// `expected` a 0 marks an interval that is itself open on that side.
struct IntervalCase
{
    std::vector<std::pair<std::u16string, std::u16string>> periods;
    std::uint32_t from, to;
    std::vector<Interval> expected;
};

TEST(Employment, PeriodsMergeAndClipToTheRange)
{
    const IntervalCase cases[] = {
        // Adjacent days merge; one free day keeps two intervals.
        {{{u"2024-01-01", u"2024-03-31"}, {u"2024-04-01", u"2024-06-30"}},
         0,
         0,
         {{Day(2024, 1, 1), Day(2024, 6, 30)}}},
        {{{u"2024-01-01", u"2024-03-31"}, {u"2024-04-02", u"2024-06-30"}},
         0,
         0,
         {{Day(2024, 1, 1), Day(2024, 3, 31)}, {Day(2024, 4, 2), Day(2024, 6, 30)}}},
        // An open period absorbs every later one.
        {{{u"2020-01-01", u""}, {u"2021-05-01", u"2021-06-30"}}, 0, 0, {{Day(2020, 1, 1), 0}}},
        // Clipping: an open end stays open only for an open range end.
        {{{u"2020-01-01", u""}}, Day(2024, 2, 15), 0, {{Day(2024, 2, 15), 0}}},
        {{{u"2020-01-01", u""}},
         Day(2024, 2, 15),
         Day(2024, 12, 31),
         {{Day(2024, 2, 15), Day(2024, 12, 31)}}},
        {{{u"", u"2020-06-30"}}, 0, 0, {{0, Day(2020, 6, 30)}}},
        // Outside the range, and a reversed range: nothing.
        {{{u"2024-01-01", u"2024-01-31"}}, Day(2024, 2, 1), 0, {}},
        {{{u"2024-01-01", u"2024-01-31"}}, 0, Day(2023, 12, 31), {}},
        {{{u"2024-01-01", u""}}, Day(2024, 5, 1), Day(2024, 4, 1), {}},
        // Two identical periods make one interval.
        {{{u"2024-01-01", u"2024-01-31"}, {u"2024-01-01", u"2024-01-31"}},
         0,
         0,
         {{Day(2024, 1, 1), Day(2024, 1, 31)}}},
        {{}, 0, 0, {}},
    };
    for (const IntervalCase& c : cases) {
        // Each case gets its own data object, so no periods carry over from the case before.
        TestData t;
        t.Load(Document(c.periods));
        EXPECT_EQ(Intervals(t.Employee(1)->GetEmploymentPeriods(), c.from, c.to), c.expected)
            << "case " << (&c - cases);
    }
}

TEST(Employment, FirstStartLastEndAndIntervalAt)
{
    TestData empty;
    empty.Load(Document({}));
    IEmploymentPeriods* none = empty.Employee(1)->GetEmploymentPeriods();
    // With no periods the two answers are far-apart extremes in reversed order: the first start
    // lies after the last end, so neither can pass for a real employment date.
    EXPECT_EQ(none->GetFirstStart(), Day(9999, 12, 31));
    EXPECT_EQ(none->GetLastEnd(), Day(1601, 1, 1));

    TestData t;
    // Listed out of order on purpose: ids 1, 2 and 3 start in April, January and February, so the
    // sorted order is 2, 3, 1. The February period lies wholly inside the January to March one.
    t.Load(Document(
        {{u"2024-04-02", u"2024-06-30"}, {u"2024-01-01", u"2024-03-31"}, {u"2024-02-01", u"2024-02-10"}}));
    IEmploymentPeriods* periods = t.Employee(1)->GetEmploymentPeriods();
    EXPECT_EQ(periods->GetFirstStart(), Day(2024, 1, 1));
    EXPECT_EQ(periods->GetLastEnd(), Day(2024, 6, 30));
    std::uint32_t start = 0, end = 0;
    // February 5 falls into two periods, and the answer is the merged interval around it, January
    // 1 to March 31, not the short February period.
    EXPECT_TRUE(periods->GetIntervalAt(&start, &end, Day(2024, 2, 5)));
    EXPECT_EQ(Interval(start, end), Interval(Day(2024, 1, 1), Day(2024, 3, 31)));
    EXPECT_FALSE(periods->GetIntervalAt(&start, &end, Day(2024, 4, 1))); // the free day between
    // Both output pointers may be null when only the yes or no matters.
    EXPECT_TRUE(periods->GetIntervalAt(nullptr, nullptr, Day(2024, 4, 2)));
    // Ordered by start, then end.
    EXPECT_EQ(periods->GetAt(1)->GetStart(), Day(2024, 2, 1));
    // Three periods have the indexes 0 to 2, so 3 is the first one out of range and gives null.
    EXPECT_EQ(periods->GetAt(3), nullptr);
    EXPECT_EQ(periods->GetCountInRange(0, 0), 3u);
    // This counts periods, not merged intervals: February 5 lies in both the January and the
    // February period, hence 2.
    EXPECT_EQ(periods->GetCountInRange(Day(2024, 2, 5), Day(2024, 2, 5)), 2u);
    // A period that ends on the first day of the range, or starts on its last, is in it.
    EXPECT_EQ(periods->GetCountInRange(Day(2024, 3, 31), Day(2024, 4, 1)), 1u);
    EXPECT_EQ(periods->GetCountInRange(Day(2024, 4, 1), Day(2024, 4, 2)), 1u);

    TestData open;
    open.Load(
        Document({{u"2020-01-01", u""}, {u"2021-01-01", u"2030-12-31"}, {u"2020-01-01", u"2020-12-31"}}));
    // The last period in order ends in 2030, yet the result is 0, because the open period that
    // started earlier outlasts it.
    EXPECT_EQ(open.Employee(1)->GetEmploymentPeriods()->GetLastEnd(), 0u); // any open period
    // Of equal starts, the open end comes after the real one.
    EXPECT_EQ(open.Employee(1)->GetEmploymentPeriods()->GetAt(0)->GetEnd(), Day(2020, 12, 31));
    EXPECT_EQ(open.Employee(1)->GetEmploymentPeriods()->GetAt(1)->GetEnd(), 0u);
    // From 2040 on only the open period still reaches into the range; the other two ended in 2020
    // and 2030.
    EXPECT_EQ(open.Employee(1)->GetEmploymentPeriods()->GetCountInRange(Day(2040, 1, 1), 0), 1u);
}

// With `wholeRange` set, the employee must be employed on every day of the range; without it, one
// common day is enough.
struct EmployedCase
{
    std::uint32_t from, to;
    bool wholeRange;
    bool expected;
};

TEST(Employment, EmployedTests)
{
    TestData t;
    t.Load(Document({{u"2024-01-01", u"2024-03-15"}}));
    CEmployee* employee = t.Employee(1);
    const EmployedCase cases[] = {
        {Day(2024, 3, 1), Day(2024, 3, 31), false, true},
        {Day(2024, 3, 1), Day(2024, 3, 31), true, false}, // leaves on the 15th
        {Day(2024, 3, 1), Day(2024, 3, 16), true, false}, // leaves the day before the range ends
        {Day(2024, 3, 1), Day(2024, 3, 15), true, true},
        {Day(2024, 2, 1), Day(2024, 2, 29), true, true},
        {Day(2024, 3, 16), 0, false, false},
        {Day(2024, 3, 16), Day(2024, 3, 1), false, false}, // reversed
    };
    for (const EmployedCase& c : cases)
        EXPECT_EQ(employee->IsEmployed(c.from, c.to, c.wholeRange), c.expected) << "case " << (&c - cases);
    // The end date is still a working day: March 15 counts as employed, and only from March 16 on
    // has the employee left before the given day.
    EXPECT_TRUE(employee->IsEmployedOn(Day(2024, 3, 15)));
    EXPECT_FALSE(employee->IsEmployedOn(Day(2024, 3, 16)));
    EXPECT_FALSE(employee->HasLeftBefore(Day(2024, 3, 15)));
    EXPECT_TRUE(employee->HasLeftBefore(Day(2024, 3, 16)));

    TestData open;
    open.Load(Document({{u"2024-01-01", u""}}));
    EXPECT_TRUE(open.Employee(1)->IsEmployed(Day(2024, 3, 1), Day(2024, 3, 31), true));
    EXPECT_FALSE(open.Employee(1)->HasLeftBefore(Day(2099, 1, 1)));

    TestData none;
    none.Load(Document({}));
    EXPECT_FALSE(none.Employee(1)->IsEmployedOn(Day(2024, 1, 1)));
    // Even a range unbounded on both sides finds nothing when there are no periods.
    EXPECT_FALSE(none.Employee(1)->IsEmployed(0, 0, false));
    // Somebody without any period counts as having left before any date asked here, which fits the
    // early last end of an empty collection.
    EXPECT_TRUE(none.Employee(1)->HasLeftBefore(Day(1990, 1, 1)));
}

TEST(Employment, UpdatesReopenAndResortPeriods)
{
    TestData t;
    t.Load(u"{\"employee\": {\"cu\": [{\"id\": 1}]}, \"employment_period\": {\"cu\": ["
           u"{\"id\": 10, \"employee_id\": 1, \"start\": \"2024-01-01\", \"end\": \"2024-01-31\"},"
           u"{\"id\": 11, \"employee_id\": 1, \"start\": \"2024-03-01\", \"end\": \"2024-03-31\"}]}}");
    IEmploymentPeriods* periods = t.Employee(1)->GetEmploymentPeriods();
    // A member that is missing from an update keeps its value, while an explicit null, as in the
    // next update, clears it.
    ASSERT_TRUE(t.Apply(u"{\"employment_period\": {\"cu\": [{\"id\": 11, \"employee_id\": 1, "
                        u"\"description\": \"x\"}]}}"));
    EXPECT_EQ(periods->GetByID(11)->GetEnd(), Day(2024, 3, 31)); // without "end": kept
    ASSERT_TRUE(t.Apply(u"{\"employment_period\": {\"cu\": [{\"id\": 11, \"employee_id\": 1, "
                        u"\"start\": \"2023-01-01\", \"end\": null}]}}"));
    EXPECT_EQ(periods->GetByID(11)->GetEnd(), 0u); // reopened
    // Period 11 now starts in 2023, ahead of period 10 in January 2024, so the update has to sort
    // the collection again.
    EXPECT_EQ(periods->GetAt(0)->GetID(), 11);     // and moved to the front
    EXPECT_EQ(
        entity_test::Narrow(periods->GetByID(11)->ToJSONString()),
        "{\"description\": \"x\",\"employee_id\": 1,\"end\": null,\"id\": 11,\"start\": \"2023-01-01\"}");
    // A created item already carries the employee's id but has no "id" in its text. It stays
    // outside the collection, so the test must release it itself.
    IEmploymentPeriod* fresh = periods->CreateItem();
    EXPECT_EQ(entity_test::Narrow(fresh->ToJSONString()),
              "{\"description\": \"\",\"employee_id\": 1,\"end\": null,\"start\": null}");
    EXPECT_EQ(periods->GetCount(), 2u); // a detached period is not held
    fresh->ReleaseIfDetached();
}

// An update that moves a period later puts it at its new place in the order
// (the first start is the first period's), and a copy carries every field.
TEST(Employment, APeriodMovedLaterTakesItsNewPlaceAndACopyCarriesEveryField)
{
    TestData t;
    // Period 1 is January and period 2 is March. Moving period 1 to May must put it behind period
    // 2, and the first start then becomes March 1.
    t.Load(Document({{u"2024-01-01", u"2024-01-31"}, {u"2024-03-01", u"2024-03-31"}}));
    IEmploymentPeriods* periods = t.Employee(1)->GetEmploymentPeriods();
    ASSERT_TRUE(t.Apply(u"{\"employment_period\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                        u"\"start\": \"2024-05-01\", \"end\": \"2024-05-31\", \"description\": \"x\"}]}}"));
    EXPECT_EQ(periods->GetAt(0)->GetID(), 2);
    EXPECT_EQ(periods->GetAt(1)->GetID(), 1);
    EXPECT_EQ(periods->GetFirstStart(), Day(2024, 3, 1));

    IEmploymentPeriod* copy = periods->CreateItem();
    // The copy takes over the id as well, so its text shows "id": 1, unlike that of a newly
    // created item.
    copy->CopyFrom(periods->GetByID(1));
    EXPECT_EQ(entity_test::Narrow(copy->ToJSONString()),
              "{\"description\": \"x\",\"employee_id\": 1,\"end\": \"2024-05-31\",\"id\": 1,"
              "\"start\": \"2024-05-01\"}");
    copy->ReleaseIfDetached();
}

} // namespace
