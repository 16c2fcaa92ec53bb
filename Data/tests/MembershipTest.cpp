#include "EntityTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Organisation;
using entity_test::TestData;

namespace {

using Interval = std::pair<std::uint32_t, std::uint32_t>;

std::vector<Interval> Intervals(IMemberships* memberships, IGroup* group, std::uint32_t from,
                                std::uint32_t to, bool employedOnly)
{
    const std::uint32_t count = memberships->GetIntervalCount(group, from, to, employedOnly);
    std::vector<std::uint32_t> starts(count), ends(count);
    EXPECT_EQ(memberships->GetIntervals(starts.data(), ends.data(), group, from, to, employedOnly), count);
    std::vector<Interval> result;
    for (std::uint32_t i = 0; i < count; ++i)
        result.emplace_back(starts[i], ends[i]);
    return result;
}

// The JSON of an employee's memberships, in collection order.
std::u16string MembershipTexts(IEmployee* employee)
{
    std::u16string texts;
    IMemberships* memberships = employee->GetMemberships();
    for (std::uint32_t i = 0; i < memberships->GetCount(); ++i)
        texts += std::u16string(memberships->GetAt(i)->ToJSONString()) + u"\n";
    return texts;
}

// An update that moves a membership to another employee but names a group
// that does not exist fails before the membership leaves its employee: both
// employees keep what they had, and nothing is lost or leaked.
TEST(Membership, RefusedMoveLeavesBothEmployeesAsTheyWere)
{
    Organisation t;
    const std::u16string first = MembershipTexts(t.Employee(1));
    const std::u16string second = MembershipTexts(t.Employee(2));
    for (const char16_t* update :
         {u"{\"membership\": {\"cu\": [{\"id\": 100, \"employee_id\": 2, \"group_id\": 999,"
          u" \"start\": \"2023-06-01\", \"rate\": 50}]}}",
          u"{\"membership\": {\"cu\": [{\"id\": 100, \"employee_id\": 2, \"start\": \"2023-06-01\","
          u" \"group_id\": \"none\"}]}}"}) {
        EXPECT_FALSE(t.Apply(update));
        EXPECT_EQ(t.data.GetLastErrorCode(), ErrorInvalidData);
        EXPECT_EQ(MembershipTexts(t.Employee(1)), first);
        EXPECT_EQ(MembershipTexts(t.Employee(2)), second);
    }
    // The same move with a known group goes through.
    EXPECT_TRUE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 100, \"employee_id\": 2, \"group_id\": 4}]}}"));
    EXPECT_EQ(t.Employee(1)->GetMemberships()->GetByID(100), nullptr);
    ASSERT_NE(t.Employee(2)->GetMemberships()->GetByID(100), nullptr);
    EXPECT_EQ(t.Employee(2)->GetMemberships()->GetByID(100)->GetGroup(), t.Group(4));
}

TEST(Membership, MemberOfTheGroupAndEveryGroupAbove)
{
    Organisation t;
    IMemberships* x = t.Employee(1)->GetMemberships(); // member of B (below A) in the first quarter
    IMemberships* z = t.Employee(3)->GetMemberships(); // no memberships at all
    EXPECT_TRUE(z->IsMemberOf(t.Group(1)));
    EXPECT_TRUE(z->IsMemberOn(t.Group(1), Day(1990, 1, 1)));
    EXPECT_FALSE(z->IsMemberOf(t.Group(2)));
    EXPECT_TRUE(x->IsMemberOf(t.Group(2)));
    EXPECT_TRUE(x->IsMemberOn(t.Group(2), Day(2024, 3, 31)));
    EXPECT_FALSE(x->IsMemberOn(t.Group(2), Day(2024, 4, 1)));
    EXPECT_FALSE(x->IsMemberOf(t.Group(4)));
    // Employment is not consulted: Y is a member of A after its employment ended.
    EXPECT_TRUE(t.Employee(2)->GetMemberships()->IsMemberOn(t.Group(2), Day(2024, 6, 1)));
    EXPECT_EQ(Intervals(z, t.Group(1), Day(2024, 1, 1), 0, false), (std::vector<Interval>{{0, 0}}));
}

TEST(Membership, IntervalsWithAndWithoutEmployment)
{
    TestData t;
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 1}, {\"id\": 2, \"parent_group_id\": 1}]},"
           u"\"employee\": {\"cu\": [{\"id\": 1}]},"
           u"\"employment_period\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"start\": \"2024-02-01\","
           u" \"end\": \"2024-12-31\"}]},"
           u"\"membership\": {\"cu\": ["
           u"{\"id\": 10, \"employee_id\": 1, \"group_id\": 2, \"start\": \"2024-01-01\", \"end\": "
           u"\"2024-03-31\"},"
           u"{\"id\": 11, \"employee_id\": 1, \"group_id\": 2, \"start\": \"2024-04-01\", \"end\": null}]}}");
    IMemberships* memberships = t.Employee(1)->GetMemberships();
    // Adjacent memberships merge; without employment the range does not limit them.
    EXPECT_EQ(Intervals(memberships, t.Group(2), Day(2024, 6, 1), Day(2024, 6, 30), false),
              (std::vector<Interval>{{Day(2024, 1, 1), 0}}));
    EXPECT_EQ(Intervals(memberships, t.Group(2), Day(2024, 1, 1), 0, true),
              (std::vector<Interval>{{Day(2024, 2, 1), Day(2024, 12, 31)}}));
    EXPECT_EQ(Intervals(memberships, t.Group(1), Day(2024, 3, 1), Day(2024, 3, 31), true),
              (std::vector<Interval>{{Day(2024, 3, 1), Day(2024, 3, 31)}}));
    EXPECT_TRUE(Intervals(memberships, t.Group(2), Day(2025, 1, 1), 0, true).empty());
}

struct MembershipRangeCase
{
    std::uint32_t from, to;
    bool employedOnly;
    std::vector<std::int32_t> expected;
};

TEST(Membership, ItemsInRange)
{
    TestData t;
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 1}]}, \"employee\": {\"cu\": [{\"id\": 1}]},"
           u"\"employment_period\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"start\": \"2024-03-01\","
           u" \"end\": \"2024-03-31\"}]},"
           u"\"membership\": {\"cu\": ["
           u"{\"id\": 10, \"employee_id\": 1, \"group_id\": 1, \"start\": \"2024-01-01\", \"end\": "
           u"\"2024-01-31\"},"
           u"{\"id\": 11, \"employee_id\": 1, \"group_id\": 1, \"start\": \"2024-02-15\", \"end\": null}]}}");
    IMemberships* memberships = t.Employee(1)->GetMemberships();
    const MembershipRangeCase cases[] = {
        {0, 0, false, {10, 11}},
        {Day(2024, 2, 1), 0, false, {11}}, // 10 ended before the range
        {Day(2030, 1, 1), 0, false, {11}}, // an open end is found for any start
        {0, Day(2024, 2, 14), false, {10}},
        {0, 0, true, {11}}, // 10 lies only where the employee is not employed
        {Day(2024, 4, 1), 0, true, {}},
        {Day(2024, 2, 1), Day(2024, 1, 1), false, {}}, // reversed range
    };
    for (const MembershipRangeCase& c : cases)
        EXPECT_EQ(entity_test::QueryIds<IMembership>([&](IMembership** out) {
                      return memberships->GetItemsInRange(out, c.from, c.to, c.employedOnly);
                  }),
                  c.expected)
            << "case " << (&c - cases);
}

// A membership whose start is after its end (the service stores what a
// client sends) counts wherever the overlap test of its ends holds: in the
// membership's range queries and in its group's members, over a range that
// reaches from its end to its start. It holds no single day.
TEST(Membership, AReversedMembershipCountsByTheOverlapOfItsEnds)
{
    TestData t;
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 1}, {\"id\": 2, \"parent_group_id\": 1}]},"
           u"\"employee\": {\"cu\": [{\"id\": 1}]},"
           u"\"employment_period\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"start\": \"2024-03-01\","
           u" \"end\": \"2024-12-31\"}]},"
           u"\"membership\": {\"cu\": [{\"id\": 10, \"employee_id\": 1, \"group_id\": 2,"
           u" \"start\": \"2024-06-30\", \"end\": \"2024-06-01\"}]}}");
    IMemberships* memberships = t.Employee(1)->GetMemberships();
    struct Case
    {
        std::uint32_t from, to;
        bool employedOnly;
        bool counted;
    };
    const Case cases[] = {
        {0, 0, false, true},
        {Day(2024, 6, 1), Day(2024, 6, 30), false, true},
        {Day(2024, 6, 1), 0, false, true},
        {0, Day(2024, 6, 30), false, true},
        {Day(2024, 6, 15), Day(2024, 6, 15), false, false}, // after its end
        {Day(2024, 6, 2), 0, false, false},
        {0, Day(2024, 6, 29), false, false}, // before its start
        {0, 0, true, true},
        {Day(2024, 6, 1), Day(2024, 6, 30), true, true},
        {Day(2024, 6, 30), Day(2024, 6, 1), false, false}, // a reversed range finds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(memberships->GetCountInRange(c.from, c.to, c.employedOnly), c.counted ? 1u : 0u);
        EXPECT_EQ(t.Group(2)->GetMemberCount(c.from, c.to, c.employedOnly), c.counted ? 1u : 0u);
    }
    EXPECT_FALSE(memberships->IsMemberOn(t.Group(2), Day(2024, 6, 1)));
    EXPECT_FALSE(memberships->IsMemberOn(t.Group(2), Day(2024, 6, 15)));
    // Employed days as a member: none.
    EXPECT_TRUE(Intervals(memberships, t.Group(2), 0, 0, true).empty());

    // Employed only outside the membership's ends: not counted with the flag.
    ASSERT_TRUE(t.Apply(u"{\"employment_period\": {\"cu\": [{\"id\": 5, \"employee_id\": 1,"
                        u" \"start\": \"2024-06-10\", \"end\": \"2024-06-20\"}]}}"));
    EXPECT_EQ(memberships->GetCountInRange(0, 0, true), 0u);
    EXPECT_EQ(t.Group(2)->GetMemberCount(0, 0, true), 0u);
    EXPECT_EQ(memberships->GetCountInRange(0, 0, false), 1u);
}

TEST(Membership, ReadingAndWriting)
{
    Organisation t;
    IMemberships* memberships = t.Employee(4)->GetMemberships();
    IMembership* fresh = memberships->CreateItem();
    EXPECT_EQ(fresh->GetRate(), 100);
    EXPECT_EQ(fresh->GetGroup(), nullptr);
    fresh->CopyFrom(memberships->GetByID(102));
    EXPECT_EQ(entity_test::Narrow(fresh->ToJSONString()),
              "{\"employee_id\": 4,\"end\": \"2024-05-20\",\"group_id\": 4,\"id\": 102,\"rate\": 100,"
              "\"start\": \"2024-05-10\"}");
    fresh->ReleaseIfDetached();

    // Without "group_id" the group stays; a change of group moves it in the order.
    ASSERT_TRUE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 102, \"employee_id\": 4, \"rate\": 50}]}}"));
    EXPECT_EQ(memberships->GetByID(102)->GetGroup(), t.Group(4));
    IMembership* copy = memberships->CreateItem();
    copy->CopyFrom(memberships->GetByID(102));
    EXPECT_EQ(copy->GetRate(), 50);
    copy->ReleaseIfDetached();

    // Of two memberships in one group from one day, the open one comes last,
    // whatever the order they came in.
    ASSERT_TRUE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 110, \"employee_id\": 4, \"group_id\": 4,"
                        u" \"start\": \"2024-05-10\", \"end\": null}, {\"id\": 111, \"employee_id\": 4,"
                        u" \"group_id\": 4, \"start\": \"2024-05-10\", \"end\": \"2024-05-12\"}]}}"));
    const std::vector<std::int32_t> order =
        entity_test::QueryIds<IMembership>([&](IMembership** out) { return memberships->GetItems(out); });
    EXPECT_LT(std::find(order.begin(), order.end(), 111), std::find(order.begin(), order.end(), 110));
    EXPECT_LT(std::find(order.begin(), order.end(), 111), std::find(order.begin(), order.end(), 102));
    ASSERT_TRUE(t.Apply(u"{\"membership\": {\"d\": [{\"id\": 110}, {\"id\": 111}]}}"));
    ASSERT_TRUE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 103, \"employee_id\": 4, \"group_id\": 3}]}}"));
    EXPECT_EQ(memberships->GetByID(103)->GetGroup(), t.Group(3));
    EXPECT_EQ(memberships->GetAt(0)->GetGroup() == t.Group(3), std::less<IGroup*>()(t.Group(3), t.Group(4)));

    // A "group_id" that names no group fails the document, null included.
    for (const char16_t* value : {u"null", u"0", u"-3", u"99"}) {
        EXPECT_FALSE(t.Apply(u"{\"membership\": {\"cu\": [{\"id\": 102, \"employee_id\": 4, \"group_id\": " +
                             std::u16string(value) + u"}]}}"));
        EXPECT_EQ(t.data.GetLastErrorCode(), ErrorInvalidData);
        EXPECT_EQ(entity_test::Narrow(t.data.GetLastErrorMessage()), "Unknown group id for Membership.");
    }
}

} // namespace
