// What the client does on its own, without the service: a restore without the
// driver that does it, a login that cannot be sealed for keeping, and the
// time-outs handed to its HTTP client.
#include "RestTestSupport.h"

#include <HTTPClient.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

class NoBackup final : public qmt_backup::CRestoreBackupBase
{
public:
    NoBackup() : CRestoreBackupBase(u"/tmp/none.vmb", 6) {}
    void GetInfo(std::uint32_t&, std::int32_t&, std::u16string&) override {}
    void Open() override {}
    void Upload(std::int32_t) override {}
    std::int32_t GetScheduleId() override { return -1; }
};

// Answers every call with its own number and counts the calls.
class CountingDriver final : public IRestoreDriver
{
public:
    int RestoreBackup(CRestAPI&, const std::u16string&, std::int32_t*, int*, std::int32_t) override
    {
        return Call(11);
    }
    int ReadBackupFileInfo(CRestAPI&, const std::u16string&, std::int32_t&, std::uint32_t&, std::int32_t&,
                           std::u16string&) override
    {
        return Call(12);
    }
    int RunRestore(CRestAPI&, qmt_backup::CRestoreBackupBase&, std::int32_t*, qmt_backup::RestoreProgressCallback,
                   void*) override
    {
        return Call(13);
    }
    int calls = 0;

private:
    int Call(int answer)
    {
        ++calls;
        return answer;
    }
};

// Each of the three restore calls is the driver's when one is installed, and
// refused with a line in the log when none is: never a restore that did
// nothing and said nothing.
TEST(RestClientLocal, RestoreCallsGoToTheDriverOrAreRefused)
{
    EnsureApplication();
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "with a driver" : "without a driver");
        ClientRig rig;
        CountingDriver driver;
        if (installed)
            rig.client->restoreDriver = &driver;
        NoBackup backup;
        std::int32_t minimumDate = 0;
        int restResult = 0;
        std::int32_t type = 0;
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        EXPECT_EQ(rig.client->RestoreBackup(u"/tmp/none.vmb", &minimumDate, &restResult, 6), installed ? 11 : 1);
        EXPECT_EQ(rig.client->ReadBackupFileInfo(u"/tmp/none.vmb", type, date, minutes, note), installed ? 12 : 1);
        EXPECT_EQ(rig.client->RunRestore(backup, &minimumDate, nullptr, nullptr), installed ? 13 : 1);
        EXPECT_EQ(driver.calls, installed ? 3 : 0);
        EXPECT_EQ(rig.LogContains(u"No restore driver is installed."), !installed);
    }
}

// A login that cannot be sealed (the folder of the key cannot be made) is kept
// as nothing and the log says why.
TEST(RestClientLocal, ALoginThatCannotBeSealedIsLogged)
{
    EnsureApplication();
    char folder[] = "/tmp/vm-rest-seal-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string blocker = std::string(folder) + "/file";
    std::ofstream(blocker) << "not a folder";
    ClientRig rig;
    rig.client->secretFolder = Wide(blocker + "/keys");
    EXPECT_EQ(rig.client->EncryptProtectedString(u"token"), u"");
    EXPECT_TRUE(rig.LogContains(u"CryptProtectData failed."));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Each of the three time-outs reaches its own member of the HTTP client.
TEST(RestClientLocal, TimeoutsReachTheHttpClient)
{
    EnsureApplication();
    ClientRig rig;
    rig.client->SetTimeouts(1000, 2000, 3000);
    const qmt_http::CHTTPClient& http = rig.client->HttpClient();
    EXPECT_EQ(http.sendTimeout, 1000u);
    EXPECT_EQ(http.connectTimeout, 2000u);
    EXPECT_EQ(http.receiveTimeout, 3000u);
}

} // namespace
