/*
 * Posts a schedule record as JSON through the rig's client, then opens it by the api id which that
 * call writes into a buffer.
 */
#include "ServiceSchedules.h"

#include <ApiRecords.h>
#include <gtest/gtest.h>

namespace backup_test {

std::u16string CreateAndOpenSchedule(qmt_rest::test::ClientRig& rig, const std::u16string& name,
                                     bool sampleData)
{
    qmt_rest::CApiSchedule record(u"en");
    record.m_name = name;
    record.m_sampleData = sampleData;
    std::u16string body;
    record.ToJSON(body);
    char16_t apiId[101] = {};
    // EXPECT_EQ records a failure without leaving the function, so the opening is still tried.
    EXPECT_EQ(rig.client->CreateSchedule(body.c_str(), apiId), 0);
    EXPECT_EQ(rig.client->OpenSchedule(apiId, u"", -1), 0);
    return apiId;
}

} // namespace backup_test
