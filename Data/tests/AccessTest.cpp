/*
 * Checks the entries that give a collaborator a level of access to a group or an employee: their
 * JSON form, how the level text is read, the lookups, and the level a group ends up with. Most
 * tests take a loaded Organisation, apply a small update document to it and then ask the
 * collections or the resolving functions. Where a table is used, each row builds its own data, so
 * that no row sees what an earlier one changed. Tests that vary the current user fill in the
 * settings of TestData before they call Load.
 */
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Narrow;
using entity_test::Organisation;
using entity_test::QueryIds;
using entity_test::TestData;

namespace {

using Ids = std::vector<std::int32_t>;

// A new entry starts without collaborator (-1) and without employee but with read-write access. It
// writes no "id" member, whereas the loaded entry 401 does.
TEST(Access, NewAccessAndItsJson)
{
    Organisation t;
    IEmployeeAccess* access = t.EmployeeAccesses().CreateItem();
    EXPECT_EQ(access->GetCollaboratorID(), -1);
    EXPECT_EQ(access->GetEmployee(), nullptr);
    EXPECT_EQ(access->GetPermissions(), AccessReadWrite);
    access->SetEmployee(t.Employee(2));
    access->SetPermissions(7);
    // The level 7 is not a known one and is written as "none".
    EXPECT_EQ(Narrow(access->ToJSONString()),
              "{\"collaborator_id\": -1,\"employee_id\": 2,\"permissions\": \"none\"}");
    // The argument makes no difference for an access entry; an employee, by contrast, has a
    // shorter text for 1.
    EXPECT_EQ(std::u16string(access->ToJSONString(1)), std::u16string(access->ToJSONString()));
    access->ReleaseIfDetached();
    EXPECT_EQ(Narrow(t.GroupAccesses().GetByID(401)->ToJSONString()),
              "{\"collaborator_id\": 7,\"group_id\": 3,\"id\": 401,\"permissions\": \"read-only\"}");
    // A copy carries every field, the level (read-only, not the new default) too.
    IGroupAccess* copy = t.GroupAccesses().CreateItem();
    // CopyFrom takes over the id as well, so this item says 401 although the loaded entry 401
    // still exists beside it.
    copy->CopyFrom(t.GroupAccesses().GetByID(401));
    EXPECT_EQ(Narrow(copy->ToJSONString()),
              "{\"collaborator_id\": 7,\"group_id\": 3,\"id\": 401,\"permissions\": \"read-only\"}");
    copy->ReleaseIfDetached();
}

struct PermissionCase
{
    // One JSON member, spliced into the update of entry 500.
    const char16_t* member;
    std::int32_t expected;
};

TEST(Access, PermissionTexts)
{
    // Entry 500 is read-only before the update. A member that is ignored therefore shows as
    // AccessReadOnly, and a text that is read but not recognised as AccessNone.
    const PermissionCase cases[] = {
        {u"\"permissions\": \"read-only\"", AccessReadOnly},
        {u"\"permissions\": \"Read-only\"", AccessNone}, // letter case counts
        {u"\"permissions\": \"none\"", AccessNone},
        {u"\"permissions\": \"everything\"", AccessNone},
        {u"\"permissions\": \"\"", AccessReadOnly},  // empty: kept
        {u"\"permissions\": 2", AccessReadOnly},     // not a text: kept
        {u"\"collaborator_id\": 7", AccessReadOnly}, // missing: kept
    };
    for (const PermissionCase& c : cases) {
        Organisation t;
        // The update leaves out employee_id, which is accepted for an existing entry; the next
        // test shows that an explicit null is not.
        ASSERT_TRUE(
            t.Apply(u"{\"employee_access\": {\"cu\": [{\"id\": 500, " + std::u16string(c.member) + u"}]}}"));
        // The row number is the distance of c from the start of the array, which works only while
        // c is a reference and not a copy.
        EXPECT_EQ(t.EmployeeAccesses().GetByID(500)->GetPermissions(), c.expected) << "case " << (&c - cases);
    }
}

TEST(Access, UnknownGrantedItemsFailTheDocument)
{
    // A null, a number that no employee has and a text in place of a number all end in the same
    // kind of error. The message tells which of the two collections refused its entry.
    const struct
    {
        const char16_t* document;
        const char* message;
    } cases[] = {
        {u"{\"employee_access\": {\"cu\": [{\"id\": 9, \"employee_id\": null}]}}",
         "Unknown employee id for employee access item."},
        {u"{\"employee_access\": {\"cu\": [{\"id\": 9, \"employee_id\": 77}]}}",
         "Unknown employee id for employee access item."},
        {u"{\"group_access\": {\"cu\": [{\"id\": 9, \"group_id\": \"x\"}]}}",
         "Unknown group id for group access item."},
    };
    for (const auto& c : cases) {
        Organisation t;
        EXPECT_FALSE(t.Apply(c.document));
        EXPECT_EQ(t.data.GetLastErrorCode(), ErrorInvalidData);
        EXPECT_EQ(Narrow(t.data.GetLastErrorMessage()), c.message);
    }
}

TEST(Access, QueriesByCollaborator)
{
    Organisation t;
    CEmployeeAccesses& accesses = t.EmployeeAccesses();
    EXPECT_EQ(accesses.GetCount(), 3u);
    EXPECT_EQ(accesses.GetCountOfCollaborator(7), 2u);
    EXPECT_EQ(QueryIds<IEmployeeAccess>(
                  [&](IEmployeeAccess** out) { return accesses.GetItemsOfCollaborator(out, 8); }),
              (Ids{502}));
    // The index counts only the entries of that collaborator: 7 has two, so index 1 is the second,
    // while 8 has one and index 1 is already past the end.
    EXPECT_EQ(accesses.GetAtOfCollaborator(1, 7)->GetID(), 501);
    EXPECT_EQ(accesses.GetAtOfCollaborator(1, 8), nullptr);
    // With three entries the last valid index is 2; a larger one gives null and no error.
    EXPECT_EQ(accesses.GetAt(3), nullptr);
    EXPECT_EQ(accesses.Find(t.Employee(1), 8)->GetID(), 502);
    EXPECT_EQ(accesses.Find(t.Employee(2), 8), nullptr); // only collaborator 7 may see employee 2
    IGroupAccess* access = t.GroupAccesses().GetByID(401);
    // Entry 401 belongs to group 3. References compares with that group alone and does not follow
    // the tree.
    EXPECT_TRUE(access->References(t.Group(3)));
    EXPECT_FALSE(access->References(t.Group(2))); // not the parent
}

struct GroupLevelCase
{
    bool setUser;
    std::int32_t rights;
    std::int32_t collaboratorId;
    std::int32_t group;
    // The level, or -1 where no entry applies to the collaborator.
    std::int32_t expected;
};

TEST(Access, GroupLevelsAreInheritedFromTheNearestEntryAbove)
{
    // Entries are looked up only for restricted users. With full rights even group 20 outside the
    // tree is read-write, and with read-only rights the read-write entry on group 2 does not help.
    // Group 1 gives -1 because the search goes upwards and never down to the entry on group 2.
    const GroupLevelCase cases[] = {
        {true, RightsRestricted, 7, 2, AccessReadWrite},
        {true, RightsRestricted, 7, 3, AccessReadOnly}, // its own entry beats the parent's
        {true, RightsRestricted, 7, 4, -1},             // only collaborator 8 has one there
        {true, RightsRestricted, 7, 1, -1},
        {true, RightsRestricted, 8, 4, AccessReadWrite},
        {true, RightsRestricted, 7, 20, -1}, // outside the tree
        {true, RightsFull, 7, 20, AccessReadWrite},
        {true, RightsReadOnly, 7, 2, AccessReadOnly},
        {false, RightsFull, 7, 2, AccessReadOnly}, // no current user: read-only
    };
    for (const GroupLevelCase& c : cases) {
        // The user's settings have to be in place before Load, since the level is asked for
        // directly afterwards.
        TestData t;
        t.setUser = c.setUser;
        t.isAdmin = false;
        t.rights = c.rights;
        t.collaboratorId = c.collaboratorId;
        t.Load(test_support::ReadFixture("organisation.json"));
        EXPECT_EQ(ResolveGroupAccessLevel(&t.data, t.Group(c.group)), c.expected) << "case " << (&c - cases);
    }
}

// A group without an entry of its own takes the level of the nearest group
// above it that has one, however far up that is.
TEST(Access, GroupWithoutAnEntryInheritsTheNearestAncestorsLevel)
{
    // Root 1; 2 below 1; 3 below 2; 5 below 3; 6 below 1.
    const std::u16string groups =
        u"{\"group\": {\"cu\": [{\"id\": 1}, {\"id\": 2, \"parent_group_id\": 1},"
        u" {\"id\": 3, \"parent_group_id\": 2}, {\"id\": 5, \"parent_group_id\": 3},"
        u" {\"id\": 6, \"parent_group_id\": 1}, {\"id\": 8, \"parent_group_id\": 99}]},"
        u" \"group_access\": {\"cu\": [";
    const struct
    {
        // Objects for the "group_access" list that the text above leaves open.
        std::u16string entries;
        std::int32_t group;
        std::int32_t expected;
    } cases[] = {
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 2, \"permissions\": \"read-and-write\"}", 3,
         AccessReadWrite},
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 2, \"permissions\": \"read-and-write\"}", 5,
         AccessReadWrite}, // two levels up, past a group without an entry
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 2, \"permissions\": \"read-and-write\"}", 6, -1},
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 2, \"permissions\": \"read-and-write\"},"
         u" {\"id\": 2, \"collaborator_id\": 7, \"group_id\": 3, \"permissions\": \"read-only\"}",
         5, AccessReadOnly}, // the nearest entry, not the first one above
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 1, \"permissions\": \"read-only\"},"
         u" {\"id\": 2, \"collaborator_id\": 8, \"group_id\": 3, \"permissions\": \"read-and-write\"}",
         5, AccessReadOnly}, // another collaborator's entry in between does not count
        {u"{\"id\": 1, \"collaborator_id\": 7, \"group_id\": 8, \"permissions\": \"read-and-write\"}", 8,
         -1}, // outside the tree its own entry does not count
    };
    // For group 5 with entries on 2 and 3, the search finds nothing on 5, then read-only on 3, and
    // stops before it reaches the read-write entry on 2. Group 6 hangs below 1 beside group 2, so
    // the entry on 2 is not above it and the result is -1.
    for (const auto& c : cases) {
        TestData t;
        t.isAdmin = false;
        t.rights = RightsRestricted;
        t.collaboratorId = 7;
        // The added text closes the list, the "group_access" object and the document, in this
        // order.
        t.Load(groups + c.entries + u"]}}");
        EXPECT_EQ(ResolveGroupAccessLevel(&t.data, t.Group(c.group)), c.expected) << "case " << (&c - cases);
        // The method of the data module must give the same answer as the free function.
        EXPECT_EQ(t.data.GetGroupAccessLevel(t.Group(c.group)), c.expected) << "case " << (&c - cases);
    }
}

TEST(Access, AnyReadWriteEntryOfAnyCollaborator)
{
    Organisation t;
    EXPECT_TRUE(AnyAccessGrantsReadWrite(&t.data));
    // Entry 401 is read-only from the start, so after this update no group entry grants writing
    // any more.
    ASSERT_TRUE(t.Apply(u"{\"group_access\": {\"cu\": [{\"id\": 400, \"permissions\": \"read-only\"},"
                        u"{\"id\": 402, \"permissions\": \"read-only\"}]}}"));
    EXPECT_TRUE(AnyAccessGrantsReadWrite(&t.data)); // employee accesses 501 and 502 still do
    // Entry 500 remains and is read-only; an entry that merely exists is not enough for a true
    // result.
    ASSERT_TRUE(t.Apply(u"{\"employee_access\": {\"d\": [{\"id\": 501}, {\"id\": 502}]}}"));
    EXPECT_FALSE(AnyAccessGrantsReadWrite(&t.data));
}

} // namespace
