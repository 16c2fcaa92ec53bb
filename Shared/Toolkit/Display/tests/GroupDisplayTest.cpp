/*
 * Tests the display helpers for groups, users and weekday boxes with known inputs and exact
 * expected results. The group tests fetch groups by id from the shared fixture, whose tree has
 * root 1 with children 4 and 2, and 3 below 2; group 20 stands outside it. Order is checked by
 * turning a sorted list into ids, while ancestor sets are compared as sets of group pointers. The
 * locale test also adds groups to the fixture's data and changes its settings.
 */
#include "GroupDisplay.h"

#include "ToolkitTestData.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;
using toolkit_test::CToolkitFixture;

namespace {

class GroupDisplay : public CToolkitFixture
{
protected:
    std::vector<std::int32_t> Ids(const GroupList& groups)
    {
        std::vector<std::int32_t> ids;
        for (auto* group : groups)
            ids.push_back(group->GetID());
        return ids;
    }
};

TEST_F(GroupDisplay, TreeWalkPutsSiblingsByPositionThenName)
{
    std::vector<std::int32_t> ids;
    std::vector<std::uint32_t> depths;
    WalkGroupTree(Group(1), u"en-US", [&](qmt_data::IGroup* group, std::uint32_t depth) {
        ids.push_back(group->GetID());
        depths.push_back(depth);
        return true;
    });
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 4, 2, 3})); // B (position 1) before A (position 2)
    EXPECT_EQ(depths, (std::vector<std::uint32_t>{0, 1, 1, 2}));

    GroupList list = {Group(3), Group(20), Group(1), Group(4)};
    EXPECT_EQ(SortGroupsInTreeOrder(list), 4u);
    // Group 2 is not in the list, yet its place in the tree still counts: 3 comes after 4 because
    // its parent 2 does.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 4, 3, 20})); // the group outside the tree last
    GroupList one = {Group(20)};
    SortGroupsInTreeOrder(one);
    EXPECT_EQ(Ids(one), (std::vector<std::int32_t>{20}));
}

// Siblings at one position follow the names in the configured locale:
// Swedish puts "Ä" after "Z".
TEST_F(GroupDisplay, TreeOrderFollowsTheConfiguredLocale)
{
    // Both new groups share parent 1 and position 7, so only the names can decide their order.
    qmt_data::ITransactionLog* log = data.Apply(uR"({"group": {"cu": [
        {"id": 30, "name": "\u00c4rzte", "parent_group_id": 1, "position": 7},
        {"id": 31, "name": "Zentrale", "parent_group_id": 1, "position": 7}]}})",
                                                false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    const std::pair<const char16_t*, std::vector<std::int32_t>> cases[] = {
        {u"de-DE", {30, 31}},
        {u"sv-SE", {31, 30}},
    };
    for (const auto& [locale, expected] : cases) {
        settings.SetString("LocaleName", locale);
        // Rebuilt for each locale in the order 31, 30, so the German case passes only if the sort
        // really swaps them.
        GroupList list = {Group(31), Group(30)};
        SortGroupsInTreeOrder(list);
        // The message copies exactly five characters, so each locale name in the table must be at
        // least that long.
        EXPECT_EQ(Ids(list), expected) << std::string(locale, locale + 5);
    }
}

TEST_F(GroupDisplay, AncestorsReachUpToTheRoot)
{
    GroupSet result;
    // The starting group counts too: 3, its parent 2 and the root 1 make three.
    EXPECT_EQ(CollectGroupAncestors(result, {Group(3)}), 3u);
    EXPECT_EQ(result, (GroupSet{Group(1), Group(2), Group(3)}));
    GroupSet outside;
    EXPECT_EQ(CollectGroupAncestors(outside, {Group(20)}), 1u); // only the root
    GroupSet none;
    EXPECT_EQ(CollectGroupAncestors(none, {}), 0u);
}

TEST_F(GroupDisplay, DisplayNamesByTemplate)
{
    EXPECT_EQ(FormatGroupDisplayName(Group(3), u"%1 (%2)"), u"A1 (3)");
    // The id is a number, so the text spec in %2!s! does not fit and stays literal, as does %3,
    // which has no insert.
    EXPECT_EQ(FormatGroupDisplayName(Group(3), u"%1 %2!s! %3"), u"A1 %2!s! %3");
    std::vector<GroupName> names;
    EXPECT_EQ(AppendGroupDisplayNames(names, {Group(2), Group(4)}, u"%1"), 2u);
    EXPECT_EQ(names[1].second, u"B");

    stk::CStringFormatter formatter;
    formatter.SetFormat(u"%{name} <%{email}> #%{id}", u"");
    EXPECT_EQ(FormatUserName(formatter, 5, u"ann@x.org", u"Ann"), u"Ann <ann@x.org> #5");
    // With no value for the only field, the email stands in for the name.
    formatter.SetFormat(u"%{nickname}", u"");
    EXPECT_EQ(FormatUserName(formatter, 5, u"ann@x.org", u"Ann"), u"ann@x.org");
}

TEST_F(GroupDisplay, WeekdayBoxesFollowTheFirstDayOfTheWeek)
{
    EXPECT_EQ(WeekdayBoxOrder(6), (std::array<int, 7>{6, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(WeekdayBoxOrder(0), (std::array<int, 7>{0, 1, 2, 3, 4, 5, 6}));
    // -1 is no weekday and gives the same order as 6, Sunday first.
    EXPECT_EQ(WeekdayBoxOrder(-1), (std::array<int, 7>{6, 0, 1, 2, 3, 4, 5}));

    // 9 is neither flag value, so an entry left unwritten would show.
    std::uint8_t flags[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Sunday first: the first box is Sunday, the third Tuesday; the holiday box ticked.
    EXPECT_EQ(WeekdayFlagsFromBoxes({true, false, true, false, false, false, false, true}, 6, true, flags),
              3);
    // Box 0 is day 6 and box 2 is day (6 + 2) % 7 = 1; with the holiday flag at index 7 that makes
    // the three counted.
    EXPECT_EQ(std::vector<int>(flags, flags + 8), (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 1}));
    flags[7] = 9;
    EXPECT_EQ(WeekdayFlagsFromBoxes({true, false, true, false, false, false, false, true}, 6, false, flags),
              2);
    EXPECT_EQ(flags[7], 9); // without the holiday box flag 7 is not written
}

} // namespace
