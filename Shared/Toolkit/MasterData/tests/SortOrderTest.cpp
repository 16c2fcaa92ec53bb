// Storing a new order: the positions dealt out again, only changed items
// posted, each with its id and position only.

#include "MasterDataTestData.h"
#include "SortOrder.h"

using namespace qmt_masterdata;
using namespace masterdata_test;

namespace {

// Checks how a sorted list is stored. DealOutPositions turns the items' current positions, read in
// the new order, into ascending ones; StoreSortOrder posts the resulting changes through the REST
// client, here the recording one; ReactToSortResult turns the result code into staying open or an
// end code.
TEST(SortOrderRules, PositionsAreDealtOutAgainInTheNewOrder)
{
    struct Case
    {
        std::vector<std::int32_t> current, expected;
    };
    // The distinct values are reused in ascending order, and duplicates are made up for by
    // counting on from the largest: 3, 3, 5 gives 3 and 5, then 6.
    const Case cases[] = {
        {{3, 3, 5}, {3, 5, 6}},
        {{30, 10, 20}, {10, 20, 30}},
        {{1, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {0, 1, 2}},
        {{-2, 7}, {-2, 7}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DealOutPositions(c.current), c.expected);
}

TEST(SortOrderRules, OnlySuccessEndsTheSortDialogAsSaved)
{
    struct Case
    {
        int result;
        bool end;
        int endCode;
    };
    const Case cases[] = {{0, true, 1},  {1, true, 1001}, {2, true, 1002}, {3, true, 1003}, {4, false, 0},
                          {5, false, 0}, {6, false, 0},   {7, false, 0},   {9, false, 0},   {77, false, 0}};
    for (const Case& c : cases) {
        const SortReaction reaction = ReactToSortResult(c.result);
        EXPECT_EQ(reaction.end, c.end) << c.result;
        EXPECT_EQ(reaction.endCode, c.endCode) << c.result;
    }
}

class SortOrder : public CMasterDataFixture
{
protected:
    // The order of the ids is the new order to be stored.
    std::vector<qmt_data::ILeaveType*> LeaveTypes(std::initializer_list<std::int32_t> ids)
    {
        std::vector<qmt_data::ILeaveType*> items;
        for (std::int32_t id : ids)
            items.push_back(data.GetLeaveTypes()->GetByID(id));
        return items;
    }
};

TEST_F(SortOrder, SharedPositionsSpreadAndOnlyChangedItemsAreSentWithIdAndPosition)
{
    // sick 1, Sick 1, Unused 3 in this order: 1, 3, 4.
    EXPECT_EQ(StoreSortOrder(&rest, LeaveTypes({2, 3, 5}), u"Order"), 0);
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].changes, u"{\"leave_type\":{\"u\":[{\"id\":3,\"position\":3},{\"id\":5,\"position\":4}]}}");
    EXPECT_EQ(rest.posts[0].description, u"Order");
}

TEST_F(SortOrder, AnUnchangedOrderPostsNothing)
{
    // Items 3, 1, 5 already have the positions 1, 2, 3. The -1 lies outside the client's codes 0
    // to 9, so it cannot be taken for a posted success.
    EXPECT_EQ(StoreSortOrder(&rest, LeaveTypes({3, 1, 5}), u"Order"), -1);
    EXPECT_EQ(StoreSortOrder(&rest, LeaveTypes({}), u"Order"), -1);
    EXPECT_TRUE(rest.posts.empty());
}

} // namespace
