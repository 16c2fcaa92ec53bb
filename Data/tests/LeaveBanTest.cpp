/*
 * Checks how a group's leave bans and special periods are sorted, found by date range, updated
 * from JSON and copied. Each test loads its own TestData, takes the collection from group 1 and
 * compares the ids in the order the queries return them. Apply changes that same data, so later
 * expectations in a test build on its earlier updates.
 */
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;
using entity_test::QueryIds;
using entity_test::TestData;

namespace {

using Ids = std::vector<std::int32_t>;

// Bans 2 and 3 have the same dates, so only load order separates them; ban 1 shares their start
// but ends later, and ban 4 has no end.
const char16_t* kBans = u"{\"group\": {\"cu\": [{\"id\": 1}]}, \"leave_ban\": {\"cu\": ["
                        u"{\"id\": 1, \"group_id\": 1, \"start\": \"2024-01-10\", \"end\": \"2024-01-20\"},"
                        u"{\"id\": 2, \"group_id\": 1, \"start\": \"2024-01-10\", \"end\": \"2024-01-15\"},"
                        u"{\"id\": 3, \"group_id\": 1, \"start\": \"2024-01-10\", \"end\": \"2024-01-15\"},"
                        u"{\"id\": 4, \"group_id\": 1, \"start\": \"2024-03-01\"}]}}";

struct RangeCase
{
    // A 0 leaves that side of the range open.
    std::uint32_t from, to;
    Ids expected;
};

TEST(LeaveBan, OrderAndRangeQueries)
{
    TestData t;
    t.Load(kBans);
    ILeaveBans* bans = t.Group(1)->GetLeaveBans();
    // By start, then end; equal bans in load order. The open end (0) of 4 is
    // never written as null, and the default filter is 1.
    EXPECT_EQ(QueryIds<ILeaveBan>([&](ILeaveBan** out) { return bans->GetItems(out); }), (Ids{2, 3, 1, 4}));
    // Both bounds are inclusive: a range from January 20 still meets ban 1 on its last day, and
    // one up to January 10 meets three bans on their first.
    const RangeCase cases[] = {
        {Day(2024, 1, 20), Day(2024, 1, 30), {1}},
        {Day(2024, 1, 1), Day(2024, 1, 10), {2, 3, 1}},
        {Day(2024, 1, 21), Day(2024, 1, 30), {}},
        {Day(2024, 1, 15), 0, {2, 3, 1, 4}},
        {Day(2030, 1, 1), 0, {4}}, // an open end is found for any later range
        {0, Day(2024, 2, 29), {2, 3, 1}},
        {0, 0, {2, 3, 1, 4}},
    };
    // The loop variable must stay a reference, as the failure message gets the case's index from
    // its address within the array.
    for (const RangeCase& c : cases)
        EXPECT_EQ(
            QueryIds<ILeaveBan>([&](ILeaveBan** out) { return bans->GetItemsInRange(out, c.from, c.to); }),
            c.expected)
            << "case " << (&c - cases);
    // January 12 lies inside bans 1, 2 and 3; ban 4 starts in March.
    EXPECT_EQ(bans->GetCountInRange(Day(2024, 1, 12), Day(2024, 1, 12)), 3u);
    EXPECT_EQ(Narrow(bans->GetByID(4)->ToJSONString()),
              "{\"description\": \"\",\"end\": \"<invalid>\",\"filter\": 1,\"group_id\": 1,\"id\": 4,"
              "\"start\": \"2024-03-01\"}");
    EXPECT_EQ(bans->GetByID(4)->GetGroup(), t.Group(1));
    EXPECT_TRUE(bans->GetByID(4)->References(t.Group(1)));

    // Of equal starts, an open end (0) comes first.
    ASSERT_TRUE(t.Apply(u"{\"leave_ban\": {\"cu\": [{\"id\": 5, \"group_id\": 1, \"start\": \"2024-01-10\"}]}}"));
    EXPECT_EQ(QueryIds<ILeaveBan>([&](ILeaveBan** out) { return bans->GetItems(out); }), (Ids{5, 2, 3, 1, 4}));
}

TEST(LeaveBan, UpdatesMoveOnlyWhenDatesChange)
{
    TestData t;
    t.Load(kBans);
    ILeaveBans* bans = t.Group(1)->GetLeaveBans();
    // The update names no dates, so ban 2 keeps its place ahead of its equal, ban 3.
    ASSERT_TRUE(
        t.Apply(u"{\"leave_ban\": {\"cu\": [{\"id\": 2, \"group_id\": 1, \"description\": \"x\"}]}}"));
    EXPECT_EQ(bans->GetAt(0)->GetID(), 2);
    // The new start falls between ban 1 (January 10) and ban 4 (March 1), so ban 2 moves from
    // first to third.
    ASSERT_TRUE(
        t.Apply(u"{\"leave_ban\": {\"cu\": [{\"id\": 2, \"group_id\": 1, \"start\": \"2024-02-01\"}]}}"));
    EXPECT_EQ(QueryIds<ILeaveBan>([&](ILeaveBan** out) { return bans->GetItems(out); }), (Ids{3, 1, 2, 4}));

    ILeaveBan* fresh = bans->CreateItem();
    fresh->CopyFrom(bans->GetByID(2));
    // The description came with the first update and the start with the second, so an update keeps
    // the fields it leaves out.
    EXPECT_EQ(Narrow(fresh->GetDescription()), "x");
    EXPECT_EQ(fresh->GetStart(), Day(2024, 2, 1));
    fresh->ReleaseIfDetached();
    // A copy writes its original's text, filter and end included.
    ASSERT_TRUE(t.Apply(u"{\"leave_ban\": {\"cu\": [{\"id\": 1, \"group_id\": 1, \"filter\": 0}]}}"));
    // Filter 0 differs from the default of 1, so a copy that missed the field would write
    // different text.
    const auto [text, copied] = entity_test::TextAndCopyText(bans, 1);
    EXPECT_EQ(copied, text);
}

TEST(SpecialPeriod, DefaultsColourAndDayQueries)
{
    TestData t;
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 1}]}, \"special_period\": {\"cu\": ["
           u"{\"id\": 1, \"group_id\": 1, \"name\": \"Week\", \"start\": \"2024-01-10\", \"end\": "
           u"\"2024-01-20\"},"
           u"{\"id\": 2, \"group_id\": 1, \"start\": \"2024-01-10\", \"end\": \"2024-01-12\", \"color\": "
           u"\"0000FF\"},"
           u"{\"id\": 3, \"group_id\": 1, \"start\": \"2024-01-05\"}]}}");
    ISpecialPeriods* periods = t.Group(1)->GetSpecialPeriods();
    ISpecialPeriod* fresh = periods->CreateItem();
    // A new period already carries the id of the group whose collection created it, but has no id
    // of its own to write.
    EXPECT_EQ(Narrow(fresh->ToJSONString()), "{\"color\": \"FFE8E0\",\"end\": \"<invalid>\",\"group_id\": "
                                             "1,\"name\": \"\",\"start\": \"<invalid>\"}");
    fresh->ReleaseIfDetached();
    // Period 3 starts first; 1 and 2 start together, and the earlier end puts 2 ahead although it
    // was loaded later.
    EXPECT_EQ(QueryIds<ISpecialPeriod>([&](ISpecialPeriod** out) { return periods->GetItems(out); }),
              (Ids{3, 2, 1}));
    // Period 2 ended on the 12th, while 3 has no end and 1 runs to the 20th.
    const std::uint32_t day = Day(2024, 1, 15);
    EXPECT_EQ(QueryIds<ISpecialPeriod>(
                  [&](ISpecialPeriod** out) { return periods->GetItemsInRange(out, day, day); }),
              (Ids{3, 1}));
    // The number holds the text's byte pairs in reverse: the last pair of 0000FF becomes the
    // highest of the three bytes.
    EXPECT_EQ(periods->GetByID(2)->GetColor(), 0xFF0000u);
    ASSERT_TRUE(t.Apply(u"{\"special_period\": {\"cu\": [{\"id\": 2, \"group_id\": 1, \"color\": \"\", "
                        u"\"name\": \"Renamed\"}]}}"));
    EXPECT_EQ(periods->GetByID(2)->GetColor(), 0xFF0000u); // an empty colour text keeps the colour
    EXPECT_EQ(periods->GetAt(1)->GetID(), 2);              // a new name does not move it
    EXPECT_EQ(Narrow(periods->GetByID(2)->GetName()), "Renamed");
    // A copy writes its original's text: colour and end included.
    for (const auto& [text, copied] :
         {entity_test::TextAndCopyText(periods, 1), entity_test::TextAndCopyText(periods, 2)})
        EXPECT_EQ(copied, text);
}

} // namespace
