/*
 * Checks how groups are linked into one tree by their parent ids and how an iterator walks the
 * groups below a starting one. Loading or applying an update settles the parents, the root and
 * which groups lie in the tree; the tests then read these through the group collection. Walk turns
 * an iterator's path into id and depth pairs that can be compared as a list. The last tests cover
 * copies of a group and its JSON text, on items that are not part of the collection.
 */
#include "EntityTestSupport.h"
#include "GroupIterator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::TestData;

namespace {

// One stop of a walk; the depth counts from the group where the walk began, not from the root.
struct Step
{
    std::int32_t id;
    std::uint32_t depth;
    bool operator==(const Step&) const = default;
};

// Lets a failed comparison print a step as 4@1, for group 4 at depth 1.
std::ostream& operator<<(std::ostream& out, const Step& step)
{
    return out << step.id << "@" << step.depth;
}

// Collects the whole walk from a group. A new iterator already stands on its starting group, so
// the loop reads GetCurrent first and calls Next only afterwards; starting with Next would lose
// the first group.
std::vector<Step> Walk(IGroup* start, const char16_t* locale = nullptr)
{
    std::vector<Step> steps;
    IGroupIterator* iterator = start->CreateIterator(locale);
    for (IGroup* group = iterator->GetCurrent(); group != nullptr; group = iterator->Next())
        steps.push_back({group->GetID(), iterator->GetDepth()});
    EXPECT_EQ(iterator->GetCurrent(), nullptr);
    EXPECT_EQ(iterator->Next(), nullptr); // stays at the end
    // The iterator belongs to the caller, who must release it once the walk is done.
    iterator->Release();
    return steps;
}

// Root 1 with A (2, position 2, child A1 5), B (3, position 1) and "a" (4,
// position 1); the orphan 9 (parent 99 is not loaded); 10 and 11 naming each
// other as parent, and 12 below 10.
struct Tree : TestData
{
    Tree() { Load(test_support::ReadFixture("group_tree.json")); }
};

// Lists ids in collection order, so the expected lists depend on the order of the groups in the
// collection and not on position or name.
std::vector<std::int32_t> InTree(TestData& t)
{
    std::vector<std::int32_t> ids;
    for (CGroup* group : t.Groups().Items())
        if (group->IsInTree())
            ids.push_back(group->GetID());
    return ids;
}

TEST(GroupTree, BuildMarksTheRootAndTheGroupsBelowIt)
{
    Tree t;
    ASSERT_NE(t.Groups().GetRootGroup(), nullptr);
    EXPECT_EQ(t.Groups().GetRootGroup()->GetID(), 1);
    EXPECT_TRUE(t.Group(1)->IsRoot());
    EXPECT_FALSE(t.Group(2)->IsRoot());
    // The orphan (parent 99 is not loaded) has no parent and lies outside; so
    // do the groups whose parent links form a cycle and the group below them.
    EXPECT_EQ(InTree(t), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(t.Group(9)->GetParentGroup(), nullptr);
    EXPECT_EQ(t.Group(5)->GetParentGroup(), t.Group(2));
    EXPECT_TRUE(t.Group(5)->IsWithin(t.Group(1)));
    EXPECT_TRUE(t.Group(5)->IsWithin(t.Group(5)));
    EXPECT_FALSE(t.Group(2)->IsWithin(t.Group(5)));
    // Group 11 names 10 as its parent, yet the answer is no, since both lie outside the tree.
    EXPECT_FALSE(t.Group(11)->IsWithin(t.Group(10)));
    EXPECT_EQ(entity_test::QueryIds<IGroup>([&](IGroup** out) { return t.Group(1)->GetChildGroups(out); }),
              (std::vector<std::int32_t>{2, 3, 4})); // collection order, not sibling order
}

TEST(GroupTree, SmallestParentlessIdIsTheRoot)
{
    TestData t;
    // Groups 5 and 3 both lack a parent. The smaller id wins although 5 comes first and has a
    // child, which leaves 5 and 7 outside the tree.
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 5}, {\"id\": 3}, {\"id\": 7, \"parent_group_id\": 5}]}}");
    EXPECT_EQ(t.Groups().GetRootGroup(), t.Group(3));
    EXPECT_EQ(InTree(t), (std::vector<std::int32_t>{3}));
    EXPECT_FALSE(t.Group(7)->IsWithin(t.Group(5)));
    // Outside the tree a group does not even count as within itself, unlike group 5 in the test
    // above.
    EXPECT_FALSE(t.Group(7)->IsWithin(t.Group(7)));

    TestData cycleOnly;
    // Each group has the other as its parent, so there is no parentless group to become the root.
    cycleOnly.Load(
        u"{\"group\": {\"cu\": [{\"id\": 1, \"parent_group_id\": 2}, {\"id\": 2, \"parent_group_id\": 1}]}}");
    EXPECT_EQ(cycleOnly.Groups().GetRootGroup(), nullptr);
    EXPECT_TRUE(InTree(cycleOnly).empty());
}

TEST(GroupTree, WalkOrdersSiblingsByPositionThenName)
{
    Tree t;
    // C ("a") and B ("B") share position 1: "a" sorts first, ignoring case.
    EXPECT_EQ(Walk(t.Group(1)), (std::vector<Step>{{1, 0}, {4, 1}, {3, 1}, {2, 1}, {5, 2}}));
    // The same group 5 that has depth 2 in the walk from the root has depth 1 here.
    EXPECT_EQ(Walk(t.Group(2)), (std::vector<Step>{{2, 0}, {5, 1}}));
    EXPECT_EQ(Walk(t.Group(5)), (std::vector<Step>{{5, 0}})); // a leaf: the first Next ends
}

TEST(GroupTree, ResetRepeatsTheWalk)
{
    Tree t;
    IGroupIterator* iterator = t.Group(2)->CreateIterator(nullptr);
    EXPECT_EQ(iterator->Next(), t.Group(5));
    EXPECT_EQ(iterator->Next(), nullptr);
    // Reset works after the end has been reached: it returns the starting group, and the next step
    // leads to its child again.
    EXPECT_EQ(iterator->Reset(), t.Group(2));
    EXPECT_EQ(iterator->GetDepth(), 0u);
    EXPECT_EQ(iterator->Next(), t.Group(5));
    EXPECT_EQ(iterator->GetDepth(), 1u);
    iterator->Release();
}

TEST(GroupTree, WalkFromAGroupOnACycleEnds)
{
    Tree t;
    // 10 -> 11 -> 10 -> ... would never end; each group is walked once.
    const std::vector<Step> steps = Walk(t.Group(10));
    // The children of 10 are 12 and 11. Below 11 comes 10 again, which has been walked already, so
    // the iterator does not go down a second time.
    EXPECT_EQ(steps, (std::vector<Step>{{10, 0}, {12, 1}, {11, 1}}));
    const std::vector<Step> fromEleven = Walk(t.Group(11));
    EXPECT_EQ(fromEleven, (std::vector<Step>{{11, 0}, {10, 1}, {12, 2}}));
}

TEST(GroupTree, RemovingTheRootMakesTheSmallestParentlessIdTheRoot)
{
    Tree t;
    // Without group 1, its children 2, 3 and 4 are parentless, as is the orphan 9. The smallest
    // id, 2, becomes the root and keeps only its child 5 in the tree.
    ASSERT_TRUE(t.Apply(u"{\"group\": {\"d\": [{\"id\": 1}]}}"));
    EXPECT_EQ(t.Groups().GetRootGroup(), t.Group(2));
    EXPECT_EQ(InTree(t), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(t.Group(3)->GetParentGroup(), nullptr);
    EXPECT_EQ(t.Groups().GetByID(1), nullptr);
}

// An update of A1 (5, below A): null or an id that names no group leaves it
// without a parent, outside the tree; a missing member keeps its parent.
TEST(GroupTree, AnUpdateTakesTheParentItsMemberNames)
{
    struct Case
    {
        // JSON text of one member, put behind the id in the update.
        const char16_t* member;
        std::int32_t parent; // 0: none
        bool inTree;
    };
    const Case cases[] = {
        {u"\"parent_group_id\": null", 0, false},
        {u"\"parent_group_id\": 99", 0, false},
        {u"\"name\": \"Renamed\"", 2, true},
        {u"\"parent_group_id\": 3", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(entity_test::Narrow(c.member));
        // A fresh tree for each case, so that one update cannot affect the next.
        Tree t;
        ASSERT_TRUE(t.Apply(u"{\"group\": {\"cu\": [{\"id\": 5, " + std::u16string(c.member) + u"}]}}"));
        IGroup* parent = t.Group(5)->GetParentGroup();
        EXPECT_EQ(parent != nullptr ? parent->GetID() : 0, c.parent);
        EXPECT_EQ(t.Group(5)->IsInTree(), c.inTree);
        // Even when 5 loses its parent, 1 stays the root, being the smaller parentless id.
        EXPECT_EQ(t.Groups().GetRootGroup(), t.Group(1));
    }
}

TEST(GroupTree, SiblingNamesCompareInTheIteratorsLocale)
{
    TestData t;
    t.Load(u"{\"group\": {\"cu\": [{\"id\": 1}, {\"id\": 2, \"name\": \"Zebra\", \"parent_group_id\": 1},"
           u"{\"id\": 3, \"name\": \"\u00c4pfel\", \"parent_group_id\": 1}]}}");
#ifdef VM_DATA_HAS_COLLATION
    EXPECT_EQ(Walk(t.Group(1), u"de-DE"), (std::vector<Step>{{1, 0}, {3, 1}, {2, 1}}));
    EXPECT_EQ(Walk(t.Group(1), u"sv-SE"), (std::vector<Step>{{1, 0}, {2, 1}, {3, 1}}));
#else
    // Without the collation library names compare by code unit.
    EXPECT_EQ(Walk(t.Group(1), u"de-DE"), (std::vector<Step>{{1, 0}, {2, 1}, {3, 1}}));
#endif
}

// A copy carries every field of the group's text: the source differs from a
// new group in each.
TEST(GroupTree, CopyCarriesEveryField)
{
    TestData t;
    t.Load(
        u"{\"group\": {\"cu\": [{\"id\": 1}, {\"id\": 2, \"parent_group_id\": 1, \"position\": 3,"
        u" \"name\": \"Ward\", \"short_name\": \"W\", \"description\": \"East\", \"bold_text\": true,"
        u" \"color_name_fg\": \"010203\", \"color_name_bk\": \"040506\", \"color_schedule_fg\": \"070809\","
        u" \"color_schedule_bk\": \"0A0B0C\", \"monday_requirement\": 1, \"tuesday_requirement\": 2,"
        u" \"wednesday_requirement\": 3, \"thursday_requirement\": 4, \"friday_requirement\": 5,"
        u" \"saturday_requirement\": 6, \"sunday_requirement\": 7, \"holiday_requirement\": 8}]}}");
    const std::u16string expected = t.Group(2)->ToJSONString();
    IGroup* copy = t.Groups().CreateItem();
    copy->CopyFrom(t.Group(2));
    EXPECT_EQ(std::u16string(copy->ToJSONString()), expected);
    // The copy was never added to the collection, so the test has to release it.
    copy->ReleaseIfDetached();
}

TEST(GroupTree, GroupJsonForms)
{
    Tree t;
    IGroup* group = t.Groups().CreateItem();
    // The short form holds only id and position, and -1 is the id of a new group. The full form
    // below leaves the id out for such a group, but writes it once a copy has brought a real one.
    EXPECT_EQ(entity_test::Narrow(group->ToJSONString(1)), "{\"id\": -1,\"position\": 0}");
    EXPECT_EQ(entity_test::Narrow(group->ToJSONString()),
              "{\"bold_text\": false,\"color_name_bk\": \"E0E0E0\",\"color_name_fg\": \"000000\","
              "\"color_schedule_bk\": \"E0E0E0\",\"color_schedule_fg\": \"000000\",\"description\": \"\","
              "\"friday_requirement\": 0,\"holiday_requirement\": 0,\"monday_requirement\": 0,\"name\": \"\","
              "\"parent_group_id\": null,\"position\": 0,\"saturday_requirement\": 0,\"short_name\": \"\","
              "\"sunday_requirement\": 0,\"thursday_requirement\": 0,\"tuesday_requirement\": 0,"
              "\"wednesday_requirement\": 0}");
    EXPECT_EQ(group->GetChildGroupCount(), 0u);
    // The copy must come before the setters, since it overwrites the requirements too.
    group->CopyFrom(t.Group(5));
    // Index 7 is the holiday requirement, as the text checked below shows, and the last one that
    // is stored.
    group->SetRequirement(7, 4);
    group->SetRequirement(8, 9); // not stored
    group->SetRequirement(5, 6); // Saturday
    group->SetRequirement(6, 1); // Sunday
    EXPECT_EQ(group->GetRequirement(8), 0);
    // The copy takes over the link to its original's parent, although it has no place in the tree
    // itself.
    EXPECT_EQ(group->GetParentGroup(), t.Group(2));
    EXPECT_FALSE(group->IsInTree()); // a detached copy is never in the tree
    const std::string json = entity_test::Narrow(group->ToJSONString());
    EXPECT_NE(json.find("\"holiday_requirement\": 4"), std::string::npos);
    EXPECT_NE(json.find("\"saturday_requirement\": 6,"), std::string::npos);
    EXPECT_NE(json.find("\"sunday_requirement\": 1,"), std::string::npos);
    EXPECT_NE(json.find("\"id\": 5"), std::string::npos);
    EXPECT_NE(json.find("\"parent_group_id\": 2"), std::string::npos);
    group->ReleaseIfDetached();
}

} // namespace
