/*
 * Checks that the logger keeps its newest entries up to a maximum, and that it takes times from a
 * given clock or else from the system.
 */
#include "MessageLogger.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(MessageLogger, KeepsTheNewestFirstUpToTheMaximum)
{
    std::int64_t now = 100;
    // The clock steps by one per entry, so a time tells which call made it. Of 1001 entries the
    // first, at 100, is dropped; the oldest left has time 101 and the newest 1100.
    CMessageLogger log([&now] { return now++; });
    log.Log(u"Application started.");
    for (int i = 1; i <= 1000; ++i)
        log.Log(u"entry " + std::u16string(1, char16_t(u'0' + i % 10)));
    ASSERT_EQ(log.GetEntries().size(), 1000u);
    EXPECT_EQ(log.GetEntries().front().text, u"entry 0");
    EXPECT_EQ(log.GetEntries().front().time, 1100);
    EXPECT_EQ(log.GetEntries().back().text, u"entry 1");
    EXPECT_EQ(log.GetEntries().back().time, 101);
}

TEST(MessageLogger, MaximumFromTheSetting)
{
    // The second number is what remains after all twenty calls; a negative setting means no limit.
    const std::pair<std::int32_t, std::size_t> cases[] = {{-1, 20}, {INT32_MIN, 20}, {0, 0},
                                                          {1, 1},   {5, 5},          {1000, 20}};
    for (const auto& [setting, kept] : cases) {
        CMessageLogger log;
        for (int i = 0; i < 10; ++i)
            log.Log(u"before");
        // Lowering the maximum below the entries drops the oldest at once.
        log.SetMaximum(CMessageLogger::MaximumFromSetting(setting));
        EXPECT_EQ(log.GetEntries().size(), std::min<std::size_t>(10, kept)) << setting;
        for (int i = 0; i < 10; ++i)
            log.Log(u"after");
        EXPECT_EQ(log.GetEntries().size(), kept) << setting;
    }
    EXPECT_EQ(CMessageLogger::MaximumFromSetting(-1), UINT64_MAX);
}

TEST(MessageLogger, TimeIsTheSystemClockByDefault)
{
    CMessageLogger log;
    // Reading the clock on both sides allows for a second that ends during the call.
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    log.Log(u"x");
    const auto after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(log.GetEntries().front().time, before);
    EXPECT_LE(log.GetEntries().front().time, after);
}

} // namespace
