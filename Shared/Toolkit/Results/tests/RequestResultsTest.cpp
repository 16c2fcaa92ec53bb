// The table's own promises, for every code a caller can meet: only 0 is a
// success, a dialog that ends hands the host the same reaction as the code
// itself, and no failure slips through unstopped and unshown.

#include <RequestResults.h>
#include <gtest/gtest.h>
#include <vector>

using namespace qmt_results;

namespace {

std::vector<int> EveryCode()
{
    std::vector<int> codes = {-1, 10, 1001, 1002, 1003, 123456789};
    for (int code = 0; code <= 9; ++code)
        codes.push_back(code);
    return codes;
}

} // namespace

TEST(RequestResults, OnlyZeroSucceedsAndNoFailureGoesUnnoticed)
{
    for (int code : EveryCode()) {
        const ResultRule rule = RuleForResult(code);
        EXPECT_EQ(rule.success, code == kSuccess) << code;
        if (rule.success) {
            EXPECT_FALSE(rule.windowStops) << code;
            EXPECT_EQ(rule.dialogEndCode, 0) << code;
            EXPECT_FALSE(rule.dialogShowsFailure) << code;
            EXPECT_EQ(rule.dialogStops, DialogStop::No) << code;
            continue;
        }
        // A failure either stops the caller or is the duplicate, which the
        // caller handles and the dialog shows.
        if (code == kDuplicate) {
            EXPECT_FALSE(rule.windowStops);
            EXPECT_TRUE(rule.dialogShowsFailure);
        } else {
            EXPECT_TRUE(rule.windowStops) << code;
            EXPECT_NE(rule.dialogStops, DialogStop::No) << code;
        }
        // A dialog that ends does not show the failure as well.
        EXPECT_FALSE(rule.dialogEndCode != 0 && rule.dialogShowsFailure) << code;
    }
}

TEST(RequestResults, AnEndedDialogBringsTheHostTheSameReactionAsTheCode)
{
    for (int code : EveryCode()) {
        const ResultRule rule = RuleForResult(code);
        const EndCodeRule ended = RuleForDialogEnd(rule.dialogEndCode);
        EXPECT_EQ(ended.window, rule.window) << code;
        EXPECT_EQ(ended.windowStops, rule.dialogEndCode != 0) << code;
    }
    // The end codes are not result codes, and the other way round.
    for (int endCode : {kSuccess, kLoginLost, kScheduleNotFound, kReopenSchedule, 1, 2, 1000, 1004})
        EXPECT_EQ(RuleForDialogEnd(endCode).window, WindowReaction::None) << endCode;
    for (int code : {kEndCodeRelogin, kEndCodeSelectSchedule, kEndCodeReopenSchedule})
        EXPECT_EQ(RuleForResult(code).window, WindowReaction::None) << code;
}
