// The UUID service: the text form of system UUIDs and the test hooks that
// fix or break it.

#include "Uuid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

// The third group must start with the version digit 4, and the fourth with 8, 9, a or b, which are
// the digits whose top two bits are 10.
const std::regex kVersion4(R"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})");

TEST(Uuid, SystemUuidsAreRandomVersion4InLowerCaseAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string uuid = qmt_uuid::NewUuid();
        ASSERT_TRUE(std::regex_match(uuid, kVersion4)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so its size reaches 1000 only if no value came twice.
    EXPECT_EQ(seen.size(), 1000u);
}

// Sources nest by scope: while an inner one lives it answers, and when it ends the outer one goes
// on where it stopped, from 2a to 2b to 2c.
TEST(Uuid, FixedSequenceAndRestoreOfTheSourceBefore)
{
    {
        qmt_uuid::CFixedUuids outer(0x2a);
        EXPECT_EQ(qmt_uuid::NewUuid(), "00000000-0000-4000-8000-00000000002a");
        {
            qmt_uuid::CFailingUuids failing;
            EXPECT_EQ(qmt_uuid::NewUuid(), "");
        }
        EXPECT_EQ(qmt_uuid::NewUuid(), "00000000-0000-4000-8000-00000000002b");
        {
            qmt_uuid::CFixedUuids inner;
            EXPECT_EQ(qmt_uuid::NewUuid(), "00000000-0000-4000-8000-000000000001");
        }
        EXPECT_EQ(qmt_uuid::NewUuid(), "00000000-0000-4000-8000-00000000002c");
        EXPECT_TRUE(std::regex_match(qmt_uuid::NewUuid(), kVersion4));
    }
    EXPECT_NE(qmt_uuid::NewUuid(), qmt_uuid::NewUuid());
}

} // namespace
