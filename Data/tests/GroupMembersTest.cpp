#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Organisation;
using entity_test::QueryIds;
using entity_test::TestData;

namespace {

using Ids = std::vector<std::int32_t>;

struct MembersCase
{
    std::int32_t group;
    std::uint32_t from, to;
    bool employedOnly;
    Ids expected;
};

TEST(GroupMembers, MembersOverRangesIncludeSubGroups)
{
    Organisation t;
    // X is a member of A itself in the first quarter too, beside B below it.
    ASSERT_TRUE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 104, \"employee_id\": 1, \"group_id\": 2,"
                        u" \"start\": \"2024-01-01\", \"end\": \"2024-03-31\"}]}}"));
    const MembersCase cases[] = {
        {3, 0, 0, false, {1}},                                 // B: X's own membership
        {2, 0, 0, false, {1, 2}},                              // A: X through B below it and in A, and Y
        {2, Day(2024, 1, 1), Day(2024, 3, 31), false, {1, 2}}, // X with two memberships, once
        {1, 0, 0, false, {1, 2, 3, 4}}, // the root counts everybody, also Z without memberships
        {4, 0, 0, false, {4}},
        {20, 0, 0, false, {4}},              // outside the tree: the group alone
        {2, Day(2024, 4, 1), 0, false, {2}}, // X's membership ended on 31 March
        {3, Day(2024, 3, 31), Day(2024, 3, 31), false, {1}},
        {3, Day(2024, 4, 1), 0, false, {}},
        {4, Day(2024, 5, 20), Day(2024, 5, 1), false, {}}, // a reversed range
        // Employed only: Y's employment ended before its membership began.
        {2, Day(2024, 1, 1), 0, true, {1}},
        {1, Day(2024, 1, 1), Day(2024, 1, 31), true, {1, 2, 3, 4}},
        {1, Day(2024, 2, 1), 0, true, {1, 3, 4}},
    };
    for (const MembersCase& c : cases) {
        CGroup* group = t.Group(c.group);
        EXPECT_EQ(
            QueryIds<IEmployee>(
                [&](IEmployee** out) { return group->GetMembers(out, c.from, c.to, c.employedOnly); }, true),
            c.expected)
            << "case " << (&c - cases);
    }
    // Former members and members whose employment has ended count in all members.
    EXPECT_EQ(QueryIds<IEmployee>([&](IEmployee** out) { return t.Group(2)->GetAllMembers(out); }, true),
              (Ids{1, 2}));
    EXPECT_EQ(t.Group(1)->GetAllMemberCount(), 4u);

    // B moves from A to C: its member X goes along, also for groups asked before.
    ASSERT_TRUE(t.Apply(u"{\"group\": {\"cu\": [{\"id\": 3, \"parent_group_id\": 4}]}}"));
    EXPECT_EQ(
        QueryIds<IEmployee>([&](IEmployee** out) { return t.Group(2)->GetMembers(out, 0, 0, false); }, true),
        (Ids{1, 2})); // X is still a member of A itself
    EXPECT_EQ(
        QueryIds<IEmployee>([&](IEmployee** out) { return t.Group(4)->GetMembers(out, 0, 0, false); }, true),
        (Ids{1, 4}));
}

TEST(GroupMembers, MembershipsAreThoseOfExactlyTheGroup)
{
    Organisation t;
    EXPECT_EQ(QueryIds<IMembership>([&](IMembership** out) { return t.Group(2)->GetMemberships(out); }),
              (Ids{101}));
    EXPECT_EQ(QueryIds<IMembership>([&](IMembership** out) { return t.Group(3)->GetMemberships(out); }),
              (Ids{100}));
    EXPECT_EQ(t.Group(1)->GetMembershipCount(), 0u);
}

TEST(GroupMembers, MemberIntervalsAreMembershipAndEmploymentTogether)
{
    Organisation t;
    CGroup::MemberIntervals intervals;
    EXPECT_EQ(t.Group(2)->BuildMemberIntervals(intervals, Day(2024, 1, 1), 0), 4u);
    const DateIntervals& x = intervals[t.Employee(1)];
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x.begin()->start, Day(2024, 1, 1));
    EXPECT_EQ(x.begin()->end, Day(2024, 3, 31));
    EXPECT_TRUE(intervals[t.Employee(2)].empty()); // member only after the employment ended
    EXPECT_TRUE(intervals[t.Employee(3)].empty());
}

TEST(GroupMembers, SpecialPeriodsAndBansAreInheritedFromAbove)
{
    Organisation t;
    const std::uint32_t day = Day(2024, 1, 11);
    // The group's own first (none for B), then A's, then the root's.
    EXPECT_EQ(QueryIds<ISpecialPeriod>([&](ISpecialPeriod** out) {
                  return t.Group(3)->GetEffectiveSpecialPeriods(out, day, day);
              }),
              (Ids{200, 201}));
    EXPECT_EQ(t.Group(4)->GetEffectiveSpecialPeriodCount(day, day), 1u);
    EXPECT_EQ(t.Group(4)->GetEffectiveSpecialPeriodCount(Day(2024, 2, 1), 0), 0u);
    EXPECT_EQ(
        QueryIds<ILeaveBan>([&](ILeaveBan** out) { return t.Group(3)->GetEffectiveLeaveBans(out, 0, 0); }),
        (Ids{301, 300}));

    struct BanCase
    {
        std::int32_t group;
        std::uint32_t date;
        std::int32_t filter;
        bool banned;
    };
    const BanCase cases[] = {
        {3, Day(2024, 12, 25), 5, true}, // the root's ban of every leave
        {4, Day(2024, 12, 25), 1, true},  {1, Day(2024, 12, 27), 0, false},
        {3, Day(2024, 8, 15), 3, true},                                    // A's ban for filter 3 reaches B
        {3, Day(2024, 8, 15), 1, false},  {4, Day(2024, 8, 15), 3, false}, // but not the sibling C
        {1, Day(2024, 8, 15), 3, false},                                   // nor the root above
        {20, Day(2024, 8, 15), 1, false}, // outside the tree: nothing, not even its own ban
    };
    for (const BanCase& c : cases)
        EXPECT_EQ(t.Group(c.group)->IsLeaveBanned(c.date, c.filter), c.banned) << "case " << (&c - cases);
    EXPECT_EQ(t.Group(20)->GetEffectiveSpecialPeriodCount(0, 0), 0u);
    EXPECT_EQ(t.Group(20)->GetEffectiveLeaveBanCount(0, 0), 0u);
    EXPECT_EQ(t.Group(20)->GetLeaveBans()->GetCount(), 1u);
}

} // namespace
