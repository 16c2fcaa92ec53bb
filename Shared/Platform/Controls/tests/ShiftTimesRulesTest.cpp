/*
 * Runs one table of shift times through ShiftHours and CheckShiftTimes, the rules on their own
 * without a dialog. Both get the same three ranges, because the hours must come out even where the
 * check refuses the times.
 */
#include "ShiftTimesRules.h"

#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

constexpr ShiftTime None{};
// Counts minutes since midnight, so At(18, 30) is 1110. At(0) is a real time and must not pass for
// None: a range from At(0) to At(0) counts 24 hours, one of None counts nothing.
constexpr ShiftTime At(int hour, int minute = 0)
{
    return {hour * 60 + minute, false};
}

struct Case
{
    const char* name;
    ShiftRanges ranges;
    double hours;
    int message;
    int focus;
};

TEST(ShiftTimes, HoursAndCheckTable)
{
    // An end before its start lies on the next day: 22:00 to 6:00 gives 8 hours. A range with one
    // side missing adds nothing to the hours.
    const Case cases[] = {
        {"day shift", {{{At(8), At(16)}, {None, None}, {None, None}}}, 8.0, 0, 0},
        {"same start and end is a full day", {{{At(8), At(8)}, {None, None}, {None, None}}}, 24.0, 0, 0},
        {"midnight to midnight", {{{At(0), At(0)}, {None, None}, {None, None}}}, 24.0, 0, 0},
        {"night shift", {{{At(22), At(6)}, {None, None}, {None, None}}}, 8.0, 0, 0},
        {"two ranges with a break", {{{At(8), At(12)}, {At(13), At(17)}, {None, None}}}, 8.0, 0, 0},
        {"ranges past midnight", {{{At(22), At(2)}, {At(3), At(6)}, {None, None}}}, 7.0, 0, 0},
        {"second range the next day", {{{At(8), At(16)}, {At(7), At(9)}, {None, None}}}, 10.0, 7732, 1250},
        {"span of 26 hours", {{{At(20), At(23)}, {At(1), At(22)}, {None, None}}}, 24.0, 7732, 1250},
        {"range 1 start only", {{{At(8), At(12)}, {At(13), None}, {None, None}}}, 4.0, 7730, 1271},
        {"range 1 end only", {{{At(8), At(12)}, {None, At(13)}, {None, None}}}, 4.0, 7730, 1251},
        {"range 2 end only", {{{At(8), At(12)}, {At(13), At(14)}, {None, At(15)}}}, 5.0, 7730, 1252},
        {"range 1 empty, range 2 filled", {{{At(8), At(12)}, {None, None}, {At(13), At(17)}}}, 8.0, 7731, 1251},
        {"three ranges", {{{At(6), At(10)}, {At(11), At(15)}, {At(16), At(18, 30)}}}, 10.5, 0, 0},
        {"end at midnight then a range", {{{At(18), At(0)}, {At(1), At(4)}, {None, None}}}, 9.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ShiftHours(c.ranges), c.hours);
        const ShiftTimesProblem problem = CheckShiftTimes(c.ranges);
        EXPECT_EQ(problem.messageId, c.message);
        EXPECT_EQ(problem.focusControl, c.focus);
    }
}

} // namespace
