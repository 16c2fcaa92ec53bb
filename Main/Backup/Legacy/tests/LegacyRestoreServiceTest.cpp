// Each format's fixture restored through the REST client's restore into a
// real velmora-server: the service takes every item the reader made, and a
// damaged file sends no request at all.

#include "LegacyTestSupport.h"

#include <ApiRecords.h>
#include <DayNumber.h>
#include <RestTestSupport.h>
#include <RestoreDriver.h>
#include <ServiceProcess.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

const std::string kOwner = "owner@velmora.test";
const std::string kPassword = "secret-1";

// The factory the REST client calls has no context of its own.
qmt_backup::LegacyReaderContext* g_context = nullptr;

std::unique_ptr<qmt_backup::CRestoreBackupBase> MakeLegacyReader(const std::u16string& path,
                                                                 std::int32_t type)
{
    return g_context ? qmt_backup::CreateLegacyRestoreBackup(path, type, *g_context) : nullptr;
}

class LegacyRestoreServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kOwner, kPassword, "Owner");
    }
    static void TearDownTestSuite() { s_service.reset(); }

    void SetUp() override
    {
        m_owner = std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
        ASSERT_EQ(m_owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
        CApiSchedule record(u"en");
        static int schedules = 0;
        record.m_name = u"Restored from an old backup " + Wide(std::to_string(++schedules));
        std::u16string body;
        record.ToJSON(body);
        char16_t apiId[101] = {};
        ASSERT_EQ(m_owner->client->CreateSchedule(body.c_str(), apiId), 0);
        m_apiId = apiId;
        ASSERT_EQ(m_owner->client->OpenSchedule(apiId, u"", -1), 0);
        m_context.data = m_owner->data.get();
        g_context = &m_context;
        m_owner->client->restoreReaders = MakeLegacyReader;
        m_owner->client->restoreDriver = &qmt_backup_io::RestoreDriver();
    }
    void TearDown() override { g_context = nullptr; }

    // Restores a fixture with detection and opens the schedule again.
    int Restore(const std::string& path, std::uint32_t minimumDate)
    {
        auto date = static_cast<std::int32_t>(minimumDate);
        int restResult = 99;
        const int outcome = m_owner->client->RestoreBackup(Wide(path), &date, &restResult, 0);
        if (outcome == 0) {
            EXPECT_EQ(m_owner->client->OpenSchedule(m_apiId.c_str(), u"", -1), 0);
        }
        return outcome;
    }
    std::string LastLog() const { return m_owner->log.empty() ? "" : Narrow(m_owner->log.back()); }

    static inline std::unique_ptr<CServiceProcess> s_service;
    std::unique_ptr<ClientRig> m_owner;
    std::u16string m_apiId;
    qmt_backup::LegacyReaderContext m_context;
};

TEST_F(LegacyRestoreServiceTest, EveryFormatRestoresItsFixture)
{
    const struct
    {
        const char* fixture;
        std::uint32_t minimumDate;
        std::int32_t employees, groups, shiftTypes, leaveTypes, holidays;
    } cases[] = {
        // The service itself leaves out what is dated before the minimum
        // date: one holiday of format 2, the holiday of format 3.
        {"data/format2.bak", DateToDayNumber(2, 1, 2011), 2, 3, 0, 2, 1},
        {"data/format3.bak", DateToDayNumber(7, 1, 2012), 1, 2, 2, 1, 0},
        {"data/format4.bak", DateToDayNumber(2, 1, 2013), 1, 2, 1, 1, 1},
        {"data/format5.bak", DateToDayNumber(3, 1, 2014), 1, 2, 1, 1, 1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Restore(c.fixture, c.minimumDate), 0) << c.fixture << " " << LastLog();
        qmt_data::IData* data = m_owner->data.get();
        EXPECT_EQ(data->GetEmployees()->GetCount(), c.employees) << c.fixture;
        EXPECT_EQ(data->GetGroups()->GetCount(), c.groups) << c.fixture;
        EXPECT_EQ(data->GetShiftTypes()->GetCount(), c.shiftTypes) << c.fixture;
        EXPECT_EQ(data->GetLeaveTypes()->GetCount(), c.leaveTypes) << c.fixture;
        EXPECT_EQ(data->GetHolidays()->GetCount(), c.holidays) << c.fixture;
    }
}

TEST_F(LegacyRestoreServiceTest, ADamagedBackupSendsNoRequest)
{
    // A group tree with a cycle: the restore fails before it starts.
    std::string text = legacy_test::ReadDataFile("format3.bak");
    const std::string parentOfClinic = "CL\n0\n-\n0\n";
    const std::size_t at = text.find(parentOfClinic);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, parentOfClinic.size(), "CL\n0\n-\n2\n");
    // Two employees of one id: the service would keep the second under the
    // id, with the first one's period and entries, and report success.
    const std::pair<std::string, const char*> cases[] = {
        {text, "Invalid group structure in backup file."},
        {legacy_test::Format4WithSecondEmployee(300), "Repeated employee ID: 300"},
    };
    for (const auto& [bytes, log] : cases) {
        const int outcome = Restore(legacy_test::WriteTempFile("damaged.bak", bytes), 0);
        EXPECT_EQ(outcome, 11) << log;
        EXPECT_NE(LastLog().find(log), std::string::npos) << LastLog();
        EXPECT_EQ(m_owner->data->GetEmployees()->GetCount(), 0) << "the schedule is unchanged: " << log;
    }
}

// A second group without a parent is left out with what refers to it; the
// restore succeeds and says so, in the log and to its caller.
TEST_F(LegacyRestoreServiceTest, WhatIsLeftOutIsLoggedAndReported)
{
    std::string format4 = legacy_test::ReadDataFile("format4.bak");
    const std::string team = "Team\r\nT\r\nx\r\n1\r\n";
    ASSERT_NE(format4.find(team), std::string::npos);
    format4.replace(format4.find(team), team.size(), "Team\r\nT\r\nx\r\n99\r\n");
    std::string format5 = legacy_test::ReadDataFile("format5.xml");
    const std::string reception = "<SuperiorID>12</SuperiorID>";
    ASSERT_NE(format5.find(reception), std::string::npos);
    format5.replace(format5.find(reception), reception.size(), "<SuperiorID>99</SuperiorID>");
    const struct
    {
        std::string bytes;
        std::uint32_t minimumDate;
        const char16_t* group;
    } cases[] = {
        {format4, DateToDayNumber(2, 1, 2013), u"Group 1 (Company) is not below the top group and is not restored."},
        {format5, DateToDayNumber(3, 1, 2014), u"Group 12 (Group 12) is not below the top group and is not restored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.group));
        const std::u16string path = Wide(legacy_test::WriteTempFile("partial.bak", c.bytes));
        auto date = static_cast<std::int32_t>(c.minimumDate);
        int restResult = 99;
        qmt_backup_io::RestoreReport report;
        m_owner->log.clear();
        ASSERT_EQ(qmt_backup_io::RestoreBackup(*m_owner->client, path, &date, &restResult, 0, &report), 0)
            << LastLog();
        EXPECT_NE(std::find(report.leftOut.begin(), report.leftOut.end(), c.group), report.leftOut.end());
        EXPECT_EQ(report.leftOutCount, report.leftOut.size());
        EXPECT_TRUE(m_owner->LogContains(u"RestoreBackup of file \"" + path + u"\" left out: " + c.group));
        ASSERT_EQ(m_owner->client->OpenSchedule(m_apiId.c_str(), u"", -1), 0);
        EXPECT_EQ(m_owner->data->GetGroups()->GetCount(), 1) << "the top group only";
    }
}

} // namespace
