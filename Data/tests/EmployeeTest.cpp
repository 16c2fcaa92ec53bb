/*
 * Checks employees together with what surrounds them: their JSON form and fields, the groups,
 * special periods and leave bans they get through memberships, and the access level each of them
 * has. Several tests then remove a group or an employee and look at what goes with it and what
 * stays. Some ask a question before the update and again after it, so that an answer kept from the
 * old state would show. The access tests set the user's rights in TestData before the Load or
 * Apply that is to follow them.
 */
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;
using entity_test::Organisation;
using entity_test::QueryIds;
using entity_test::TestData;

namespace {

using Ids = std::vector<std::int32_t>;

TEST(Employee, NewEmployeeJson)
{
    TestData t;
    IEmployee* employee = t.Employees().CreateItem();
    EXPECT_EQ(employee->GetAccessLevel(), AccessReadOnly);
    // With the argument 1 an employee gives a short text of id and position. The full text of a
    // new employee has no "id" member at all.
    EXPECT_EQ(Narrow(employee->ToJSONString(1)), "{\"id\": -1,\"position\": 0}");
    const std::string json = Narrow(employee->ToJSONString());
    EXPECT_EQ(json.find("\"id\""), std::string::npos);
    // A search backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(json.rfind("{\"alias\": \"\",\"birthday\": null,\"bold_text\": false,", 0), 0u);
    EXPECT_NE(json.find("\"color_name_bk\": \"FFFFFF\""), std::string::npos);
    EXPECT_NE(json.find("\"custom_field_value_7\": \"\""), std::string::npos);
    // The expected ending is 11 characters long, which fixes "zip" as the last member.
    EXPECT_EQ(json.substr(json.size() - 11), ",\"zip\": \"\"}");
    employee->ReleaseIfDetached();
}

struct BirthdayCase
{
    const char16_t* member; // the "birthday" member, or null for none
    // Two small numbers are not real dates: 1 means no birthday, and 0 a text that names no
    // existing day.
    std::uint32_t expected;
    const char* written;
};

TEST(Employee, BirthdayReading)
{
    const BirthdayCase cases[] = {
        {u"\"birthday\": \"2001-02-03\"", Day(2001, 2, 3), "\"birthday\": \"2001-02-03\""},
        {u"\"birthday\": \"\"", 1, "\"birthday\": null"}, // empty text: no birthday
        {u"\"birthday\": null", 1, "\"birthday\": null"},
        {u"\"birthday\": \"2024-02-30\"", 0, "\"birthday\": \"<invalid>\""}, // no such day
        {nullptr, Day(1990, 5, 6), "\"birthday\": \"1990-05-06\""},          // missing: kept
    };
    for (const BirthdayCase& c : cases) {
        TestData t;
        t.Load(
            u"{\"employee\": {\"cu\": [{\"id\": 1, \"birthday\": \"1990-05-06\", \"firstname\": \"Ann\"}]}}");
        // Each row also sends a number as first name. The name "Ann" must survive while the rest
        // of the update is applied.
        std::u16string update = u"{\"employee\": {\"cu\": [{\"id\": 1, \"firstname\": 5";
        // In the last row nothing is added, so the update does not mention the birthday and the
        // loaded one stays.
        if (c.member != nullptr)
            update += std::u16string(u", ") + c.member;
        ASSERT_TRUE(t.Apply(update + u"}]}}"));
        CEmployee* employee = t.Employee(1);
        EXPECT_EQ(employee->GetBirthday(), c.expected) << "case " << (&c - cases);
        EXPECT_NE(Narrow(employee->ToJSONString()).find(c.written), std::string::npos)
            << "case " << (&c - cases);
        EXPECT_EQ(Narrow(employee->GetFirstname()), "Ann"); // a number is no text: kept
    }
}

TEST(Employee, FieldsCustomFieldsAndCopy)
{
    TestData t;
    t.Load(u"{\"employee\": {\"cu\": [{\"id\": 3, \"custom_field_name_7\": \"Shoe size\", "
           u"\"custom_field_value_7\":"
           u" \"44\", \"color_name_fg\": \"0000FF\", \"personnel_number\": \"P-1\", \"bold_text\": true,"
           u" \"birthday\": \"1980-07-08\"}]}}");
    CEmployee* source = t.Employee(3);
    EXPECT_EQ(Narrow(source->GetCustomFieldName(7)), "Shoe size");
    // The text holds red, green and blue in this order, the number has red in its lowest byte. The
    // blue FF at the end of the text therefore becomes the highest byte, 0xFF0000.
    EXPECT_EQ(source->GetColorNameFg(), 0xFF0000u);
    EXPECT_EQ(Narrow(source->GetCustomFieldName(8)), "");
    // Field 8 has no name, and a value set for a field without a name is not kept.
    source->SetCustomFieldValue(8, u"lost");
    EXPECT_EQ(Narrow(source->GetCustomFieldValue(8)), "");
    EXPECT_EQ(Narrow(source->GetCustomFieldValue(7)), "44");

    IEmployee* copy = t.Employees().CreateItem();
    copy->CopyFrom(source);
    // The copy has the id of its source without taking its place in the collection, so both write
    // the same text.
    EXPECT_EQ(copy->GetID(), 3);
    EXPECT_EQ(Narrow(copy->GetPersonnelNumber()), "P-1");
    EXPECT_EQ(Narrow(copy->GetCustomFieldValue(7)), "44");
    EXPECT_TRUE(copy->GetBoldText());
    EXPECT_EQ(std::u16string(copy->ToJSONString()), std::u16string(source->ToJSONString()));
    copy->ReleaseIfDetached();
}

TEST(Employee, GroupsOfTheMemberships)
{
    Organisation t;
    auto all = [&](std::int32_t id) {
        return QueryIds<IGroup>([&](IGroup** out) { return t.Employee(id)->GetAllGroups(out); }, true);
    };
    // GetGroups names just the groups of the memberships themselves. Group 20 outside the tree
    // counts here, while GetAllGroups leaves it out and adds the groups above and the root.
    auto own = [&](std::int32_t id) {
        return QueryIds<IGroup>([&](IGroup** out) { return t.Employee(id)->GetGroups(out); }, true);
    };
    EXPECT_EQ(all(1), (Ids{1, 2, 3})); // B, A above it and the root
    EXPECT_EQ(own(1), (Ids{3}));
    EXPECT_EQ(all(3), (Ids{1})); // the root only, without memberships
    EXPECT_EQ(own(3), (Ids{}));
    EXPECT_EQ(all(4), (Ids{1, 4})); // the group outside the tree is left out
    EXPECT_EQ(own(4), (Ids{4, 20}));
    // A membership without a group names no group.
    ASSERT_TRUE(t.Apply(
        u"{\"membership\": {\"cu\": [{\"id\": 110, \"employee_id\": 3, \"start\": \"2024-01-01\"}]}}"));
    // The new membership exists but adds nothing to the count, so callers do not get a null group
    // in the list.
    EXPECT_EQ(t.Employee(3)->GetGroupCount(), 0u);
    EXPECT_EQ(all(3), (Ids{1}));
}

TEST(Employee, SpecialPeriodsAndBansOfTheGroups)
{
    Organisation t;
    // Passing the same day as start and end asks about that single day.
    const std::uint32_t day = Day(2024, 1, 11);
    EXPECT_EQ(
        QueryIds<ISpecialPeriod>(
            [&](ISpecialPeriod** out) { return t.Employee(1)->GetSpecialPeriods(out, day, day); }, true),
        (Ids{200, 201}));
    // Employee 4 is also in group 20, but only groups in the tree hand down their periods.
    EXPECT_EQ(t.Employee(4)->GetSpecialPeriodCount(day, day), 1u); // not the outside group's
    // Periods that start inside a longer range count as well as those holding its first day.
    EXPECT_EQ(QueryIds<ISpecialPeriod>(
                  [&](ISpecialPeriod** out) {
                      return t.Employee(1)->GetSpecialPeriods(out, Day(2023, 12, 20), Day(2024, 1, 10));
                  },
                  true),
              (Ids{200, 201}));
    // Zero for both ends sets no bounds, so the bans come back whatever their dates are.
    EXPECT_EQ(
        QueryIds<ILeaveBan>([&](ILeaveBan** out) { return t.Employee(1)->GetLeaveBans(out, 0, 0); }, true),
        (Ids{300, 301}));
    EXPECT_EQ(t.Employee(3)->GetLeaveBanCount(Day(2024, 8, 1), Day(2024, 8, 1)), 0u);
    EXPECT_TRUE(t.Employee(3)->IsLeaveBannedOn(Day(2024, 12, 24), 5)); // the root's ban of every leave
    // A ban can be limited to certain kinds of leave: on the same day kind 3 is banned for
    // employee 1 and kind 1 is not.
    EXPECT_TRUE(t.Employee(1)->IsLeaveBannedOn(Day(2024, 8, 15), 3));
    EXPECT_FALSE(t.Employee(1)->IsLeaveBannedOn(Day(2024, 8, 15), 1));
    EXPECT_FALSE(t.Employee(4)->IsLeaveBannedOn(Day(2024, 8, 15), 1));
}

TEST(Employee, RemovingAGroupRemovesItsMembershipsAndAccesses)
{
    Organisation t;
    EXPECT_EQ(t.Employee(1)->GetAllGroupCount(), 3u); // filled before the change
    // Group 2 takes its memberships and its access entry 400 with it, but not its child. Group 3
    // stays without a connection to the root, so employee 1 keeps the membership there and yet has
    // only the root left among all groups.
    ASSERT_TRUE(t.Apply(u"{\"group\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(t.Employee(2)->GetMemberships()->GetCount(), 0u);
    EXPECT_EQ(t.Employee(1)->GetMemberships()->GetCount(), 1u); // in B, which stays
    EXPECT_EQ(t.GroupAccesses().GetByID(400), nullptr);
    EXPECT_EQ(t.GroupAccesses().GetCount(), 2u);
    EXPECT_NE(t.Group(3), nullptr);
    EXPECT_FALSE(t.Group(3)->IsInTree());
    EXPECT_EQ(QueryIds<IGroup>([&](IGroup** out) { return t.Employee(1)->GetAllGroups(out); }, true),
              (Ids{1}));
}

TEST(Employee, FailedUpdateAfterARemovalKeepsNoStaleGroup)
{
    Organisation t;
    // Asking once before the update gives the employee an answer that still contains group 2; the
    // later question must not repeat it.
    EXPECT_EQ(t.Employee(1)->GetAllGroupCount(), 3u);
    // The group goes, then the document fails: what was removed stays removed
    // and no answer walks through the removed group.
    EXPECT_FALSE(t.Apply(u"{\"group\": {\"d\": [{\"id\": 2}]}, \"membership\": {\"cu\": [{\"id\": 1, "
                         u"\"employee_id\": 1, \"group_id\": 99}]}}"));
    EXPECT_EQ(t.Group(2), nullptr);
    // The child must no longer point to the removed group, even though the document as a whole was
    // refused.
    EXPECT_EQ(t.Group(3)->GetParentGroup(), nullptr);
    EXPECT_EQ(QueryIds<IGroup>([&](IGroup** out) { return t.Employee(1)->GetAllGroups(out); }, true),
              (Ids{1}));
}

TEST(Employee, RemovingAnEmployeeRemovesItsAccesses)
{
    Organisation t;
    // Entries 500 and 502 grant access to employee 1 and go with it; 501 is for employee 2 and
    // stays.
    ASSERT_TRUE(t.Apply(u"{\"employee\": {\"d\": [{\"id\": 1}]}}"));
    EXPECT_EQ(t.Employee(1), nullptr);
    EXPECT_EQ(
        QueryIds<IEmployeeAccess>([&](IEmployeeAccess** out) { return t.EmployeeAccesses().GetItems(out); }),
        (Ids{501}));
    // The membership is gone too, so the group does not list a removed employee.
    EXPECT_EQ(QueryIds<IEmployee>([&](IEmployee** out) { return t.Group(3)->GetAllMembers(out); }), (Ids{}));
}

struct LevelCase
{
    bool setUser;
    bool isAdmin;
    std::int32_t rights;
    std::int32_t expected;
};

TEST(Employee, AccessLevelsFollowTheCurrentUser)
{
    // The administrator flag wins over read-only rights. A restricted user gets no level from the
    // rights themselves, so the employees keep the read-only level they start with.
    const LevelCase cases[] = {
        {true, true, RightsReadOnly, AccessReadWrite}, // an administrator has full rights
        {true, false, RightsFull, AccessReadWrite},      {true, false, RightsReadOnly, AccessReadOnly},
        {false, false, RightsFull, AccessReadOnly},      // no current user: read-only
        {true, false, RightsRestricted, AccessReadOnly}, // left as they are (new: read-only)
    };
    for (const LevelCase& c : cases) {
        TestData t;
        t.setUser = c.setUser;
        t.isAdmin = c.isAdmin;
        t.rights = c.rights;
        // The rows can follow the rights passed in only because this collaborator has no permit in
        // the fixture; a loaded permit would be used instead.
        t.collaboratorId = 42;
        t.Load(test_support::ReadFixture("organisation.json"));
        for (CEmployee* employee : t.Employees().Items())
            EXPECT_EQ(employee->GetAccessLevel(), c.expected) << "case " << (&c - cases);
    }
}

TEST(Employee, RestrictedAccessListSetsLevels)
{
    Organisation t;
    t.isAdmin = false;
    t.rights = RightsRestricted;
    // A repeated id takes its last level.
    ASSERT_TRUE(t.Apply(u"{\"restricted_access\": [{\"id\": 1, \"permissions\": \"read-only\"},"
                        u"{\"id\": 3, \"permissions\": \"read-only\"},"
                        u"{\"id\": 1, \"permissions\": \"read-and-write\"}]}"))
        << AsciiFromWide(t.data.GetLastErrorMessage());
    // Employee 1 is listed twice, first read-only and then read-and-write, and the later entry
    // counts.
    EXPECT_EQ(t.Employee(1)->GetAccessLevel(), AccessReadWrite);
    EXPECT_EQ(t.Employee(3)->GetAccessLevel(), AccessReadOnly);
    EXPECT_EQ(t.Employee(2), nullptr); // not listed: removed with its accesses
    // Entry 501 was for employee 2 and must not outlive it.
    EXPECT_EQ(t.EmployeeAccesses().GetByID(501), nullptr);

    // A list that names an unknown employee removes nobody and sets no level.
    EXPECT_FALSE(t.Apply(u"{\"restricted_access\": [{\"id\": 1, \"permissions\": \"read-only\"},"
                         u"{\"id\": 9, \"permissions\": \"read-only\"}]}"));
    // The message ends with the id that was not found.
    EXPECT_EQ(AsciiFromWide(t.data.GetLastErrorMessage()), "Unknown employee id in user state data: 9");
    // The entry for employee 1 comes before the unknown 9 and would lower the level to read-only.
    // That the level stays shows that the ids are checked before anything is changed.
    EXPECT_EQ(t.Employee(1)->GetAccessLevel(), AccessReadWrite);
    EXPECT_NE(t.Employee(3), nullptr);
}

} // namespace
