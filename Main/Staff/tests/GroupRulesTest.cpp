// The group tree's rules: where a group may move, which deletions would
// leave two sibling groups with one name, the sibling-only duplicate test of
// the group dialog, a new group's position, and the documents posted.

#include "GroupRules.h"
#include "StaffTestData.h"

#include <gtest/gtest.h>

using namespace qmt_staff;
using staff_test::CStaffData;

TEST(GroupRules, AMoveIsCheckedAgainstTheGroupsOwnSubtreeAndTheTargetsChildren)
{
    CStaffData t;
    ASSERT_TRUE(t.loaded);
    const struct
    {
        int group, target;
        MoveCheck expected;
    } cases[] = {
        {2, 1, MoveCheck::NothingToDo},     // its parent already
        {2, 2, MoveCheck::IntoOwnSubtree},  // itself
        {2, 4, MoveCheck::IntoOwnSubtree},  // its child
        {2, 6, MoveCheck::IntoOwnSubtree},  // its grandchild
        {4, 3, MoveCheck::NameTakenAtTarget}, // Ward B has a Night already
        {5, 3, MoveCheck::Move},
        {6, 1, MoveCheck::Move},            // a grandchild may move up to the root
        {7, 5, MoveCheck::Move},
        {2, 0, MoveCheck::NoTarget},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckGroupMove(t.Group(c.group), t.Group(c.target)), c.expected) << c.group << " to " << c.target;
}

TEST(GroupRules, ANameInAnotherLetterCaseDoesNotBlockAMove)
{
    CStaffData t;
    t.Group(7)->SetName(u"night");
    EXPECT_EQ(CheckGroupMove(t.Group(4), t.Group(3)), MoveCheck::Move);
}

TEST(GroupRules, AMovePostsOnlyTheGroupWithItsNewParentAndARefusedMovePostsNothing)
{
    CStaffData t;
    EXPECT_EQ(PostGroupMove(&t.rest, t.Group(5), t.Group(3), u"Move"), 0);
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_NE(posted.find(u"\"u\":[{"), std::u16string::npos) << masterdata_test::Narrow(posted);
    EXPECT_NE(posted.find(u"\"id\":5"), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"parent_group_id\":3"), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"position\":2"), std::u16string::npos) << "the position stays";
    EXPECT_EQ(posted.find(u"\"c\""), std::u16string::npos);
    EXPECT_EQ(t.Group(5)->GetParentGroup(), t.Group(2)) << "the data module is not written";

    EXPECT_NE(PostGroupMove(&t.rest, t.Group(2), t.Group(6), u"Move"), 0);
    EXPECT_EQ(t.rest.posts.size(), 1u) << "a move into the own subtree is never posted";
}

TEST(GroupRules, ADeletionThatWouldRepeatASiblingNameIsFound)
{
    CStaffData t;
    // Ward A's children Night and Day would join Ward B: no clash.
    EXPECT_EQ(NameClashOnDeletion(t.Group(2)), u"");
    // Night (4) hands its child Night (6) to Ward A, beside Day.
    EXPECT_EQ(NameClashOnDeletion(t.Group(4)), u"");
    t.Group(5)->SetName(u"Night");
    EXPECT_EQ(NameClashOnDeletion(t.Group(4)), u"Night") << "the child meets a sibling of its new parent";
    EXPECT_EQ(NameClashOnDeletion(t.Group(2)), u"Night") << "Ward A's two children of one name would meet";
    EXPECT_EQ(NameClashOnDeletion(t.Group(1)), u"") << "the root is never deleted";
}

TEST(GroupRules, ADeletionPostsTheGroupAndHandsItsChildrenToItsParent)
{
    CStaffData t;
    EXPECT_EQ(PostGroupDeletion(&t.rest, t.Group(2), u"Delete"), 0);
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_NE(posted.find(u"\"d\":[2]"), std::u16string::npos) << masterdata_test::Narrow(posted);
    std::size_t handedOver = 0;
    for (std::size_t at = posted.find(u"\"parent_group_id\":1"); at != std::u16string::npos;
         at = posted.find(u"\"parent_group_id\":1", at + 1))
        ++handedOver;
    EXPECT_EQ(handedOver, 2u) << "Night and Day under the root";
    EXPECT_NE(posted.find(u"\"id\":4"), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"id\":5"), std::u16string::npos);
    EXPECT_NE(PostGroupDeletion(&t.rest, t.Group(1), u"Delete"), 0);
    EXPECT_EQ(t.rest.posts.size(), 1u) << "the root is never posted for deletion";
}

TEST(GroupRules, TheGroupDialogLooksForDuplicatesAmongSiblingsOnly)
{
    CStaffData t;
    const struct
    {
        int parent, edited;
        const char16_t* name;
        bool taken;
    } cases[] = {
        {2, 0, u"Day", true},      // a new group beside Day
        {2, 0, u"day", false},     // letter case counts
        {2, 0, u"Ward B", false},  // a group under another parent
        {2, 4, u"Day", true},      // renaming Night to its sibling's name
        {2, 4, u"Night", false},   // unchanged name: no test
        {0, 1, u"Ward A", false},  // the root is never tested
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiblingNameTaken(t.Group(c.parent), t.Group(c.edited), c.name), c.taken)
            << masterdata_test::Narrow(c.name) << " under " << c.parent;
    // Editing a group whose sibling already carries its name posts no test.
    t.Group(5)->SetName(u"Night");
    EXPECT_FALSE(SiblingNameTaken(t.Group(2), t.Group(4), u"Night"));
}

TEST(GroupRules, ANewGroupFollowsTheLargestPositionOfAllGroups)
{
    CStaffData t;
    EXPECT_EQ(NextGroupPosition(t.data.GetGroups()), 3);
    t.Group(6)->SetPosition(9); // deep in the tree
    EXPECT_EQ(NextGroupPosition(t.data.GetGroups()), 10);
    EXPECT_EQ(NextGroupPosition(nullptr), 1);
}
