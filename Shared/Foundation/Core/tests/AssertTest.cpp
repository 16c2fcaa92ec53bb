/*
 * Checks that QMT_ASSERT, when its condition fails, runs the statement given to it and writes the
 * condition's text to stderr, and otherwise lets execution go on.
 */
#include "Assert.h"

#include <gtest/gtest.h>

namespace {
int FirstOrMinusOne(const int* values, int count)
{
    QMT_ASSERT(count > 0, return -1);
    return values[0];
}
} // namespace

TEST(Assert, FailedCheckRunsTheActionAndDoesNotAbort)
{
    const int values[] = {7};
    EXPECT_EQ(FirstOrMinusOne(values, 1), 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(FirstOrMinusOne(values, 0), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("count > 0"), std::string::npos);
}
