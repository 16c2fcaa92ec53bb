// The REST client against a real velmora-server on loopback.

#include "GeneratedSchedule.h"
#include "RestTestSupport.h"
#include "ServiceProcess.h"
#include "TestBackupReader.h"

#include <ScheduleGenerator.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

const std::string kOwner = "owner@velmora.test";
const std::string kOther = "other@velmora.test";
const std::string kPassword = "secret-1";

class RestServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kOwner, kPassword, "Owner");
        s_service->AddUser(kOther, kPassword, "Other");
    }
    static void TearDownTestSuite() { s_service.reset(); }

    std::unique_ptr<ClientRig> NewClient()
    {
        return std::make_unique<ClientRig>(s_service->Url(), s_service->CaFile());
    }

    // Logs in and creates a schedule; returns its api id.
    static std::u16string CreateSchedule(ClientRig& rig, const std::u16string& name)
    {
        CApiSchedule record(u"en");
        record.m_name = name;
        record.m_description = u"Line one\nline two";
        std::u16string body;
        record.ToJSON(body);
        char16_t apiId[101] = {};
        EXPECT_EQ(rig.client->CreateSchedule(body.c_str(), apiId), 0);
        return apiId;
    }

    static inline std::unique_ptr<CServiceProcess> s_service;
};

TEST_F(RestServiceTest, LoginByPasswordAndTokenAndRefusedToken)
{
    auto rig = NewClient();
    MessageRecorder messages;
    EXPECT_EQ(rig->client->Login(Wide(kOwner).c_str(), u"wrong password", false), 5);
    EXPECT_EQ(messages.ids, std::vector<int>{603});
    EXPECT_TRUE(
        rig->LogContains(u"Endpoint v1/login failed - Error creator: App/Database server / Status code: "));
    EXPECT_FALSE(rig->client->IsLoggedIn());

    ASSERT_EQ(rig->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    ASSERT_TRUE(rig->client->IsLoggedIn());
    EXPECT_EQ(Narrow(rig->client->GetUser()->GetEmail()), kOwner);
    EXPECT_GE(rig->client->GetUser()->GetID(), 0);
    EXPECT_FALSE(rig->client->GetLogin()->IsPersistent());
    EXPECT_EQ(rig->firedEvents.front(), 1);

    const std::u16string token = rig->client->GetLogin()->GetToken();
    auto second = NewClient();
    ASSERT_EQ(second->client->LoginWithToken(token.c_str()), 0);
    EXPECT_EQ(Narrow(second->client->GetUser()->GetEmail()), kOwner);

    auto third = NewClient();
    messages.ids.clear();
    EXPECT_EQ(third->client->LoginWithToken(u"a.b.c"), 1);
    EXPECT_EQ(messages.ids, std::vector<int>{605});
    EXPECT_EQ(third->client->LoginWithToken(u""), 1) << "no token is a missing token";
    EXPECT_FALSE(third->client->IsLoggedIn());

    // Not logged in: nothing is sent, no message.
    messages.ids.clear();
    EXPECT_EQ(third->client->RefreshUser(), 1);
    EXPECT_EQ(third->client->GetSchedules(nullptr, false, false, nullptr), 1);
    EXPECT_TRUE(messages.ids.empty());
}

// A client that does not trust the service's certificate (no certificate
// authority file named) is told so, and which setting names that file.
TEST_F(RestServiceTest, LoginToAServiceWhoseCertificateIsNotTrustedSaysSo)
{
    ClientRig rig(s_service->Url());
    MessageRecorder messages;
    EXPECT_EQ(rig.client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 5);
    EXPECT_EQ(messages.ids, std::vector<int>{604});
    EXPECT_FALSE(rig.client->IsLoggedIn());
    EXPECT_TRUE(rig.LogContains(u"Endpoint v1/login failed - Error creator: HTTP client"));
}

TEST_F(RestServiceTest, StoredLoginRoundTrip)
{
    char folder[] = "/tmp/vm-rest-secrets-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    std::u16string stored;
    {
        auto rig = NewClient();
        rig->client->secretFolder = Wide(folder);
        ASSERT_EQ(rig->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), true), 0);
        ASSERT_TRUE(rig->client->GetLogin()->IsPersistent());
        rig->client->SaveLoginSettings(rig->settings.get());
        stored = rig->settings->GetSetting("EncLToken", false)->GetString(u"");
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.find(rig->client->GetLogin()->GetToken()), std::u16string::npos);
        EXPECT_EQ(rig->settings->GetSetting("LastUserID", false)->GetInt(-1),
                  rig->client->GetUser()->GetID());
    }
    auto next = NewClient();
    next->client->secretFolder = Wide(folder);
    std::u16string token;
    ASSERT_TRUE(next->client->DecryptProtectedString(stored, token));
    EXPECT_EQ(next->client->LoginWithToken(token.c_str()), 0);

    // A damaged stored token counts as none.
    std::u16string damaged = stored;
    damaged[5] = damaged[5] == u'A' ? u'B' : u'A';
    std::u16string ignored;
    EXPECT_FALSE(next->client->DecryptProtectedString(damaged, ignored));
    EXPECT_TRUE(next->LogContains(u"CryptUnprotectData failed."));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

TEST_F(RestServiceTest, SchedulesListReadAndErrorCodes)
{
    auto rig = NewClient();
    MessageRecorder messages;
    ASSERT_EQ(rig->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*rig, u"List plan");
    ASSERT_TRUE(IsValidApiId(apiId));

    std::int32_t count = 0;
    ASSERT_EQ(rig->client->GetSchedules(nullptr, false, false, &count), 0);
    ASSERT_GE(count, 1);
    std::vector<qmt_rest_api::IApiSchedule*> records(static_cast<std::size_t>(count) + 3, nullptr);
    std::int32_t capacity = count + 3;
    ASSERT_EQ(rig->client->GetSchedules(records.data(), false, true, &capacity), 0);
    EXPECT_EQ(capacity, count);
    EXPECT_EQ(records[static_cast<std::size_t>(count)], nullptr) << "entries beyond the list are not touched";
    bool found = false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (records[static_cast<std::size_t>(i)]->GetApiId() == apiId) {
            found = true;
            auto* schedule = records[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::u16string(schedule->GetName()), u"List plan");
            EXPECT_EQ(std::u16string(schedule->GetDescription()), u"Line one\nline two");
            EXPECT_TRUE(schedule->IsActive());
            EXPECT_TRUE(schedule->IsOwnedByCurrentUser());
            EXPECT_TRUE(schedule->IsCurrentUserOwnerOrAdmin());
            EXPECT_EQ(schedule->GetCollaboratorCount(), 1);
            ASSERT_NE(schedule->GetOwner(), nullptr);
            EXPECT_EQ(schedule->GetOwner()->GetSchedule(), schedule);
        }
        records[static_cast<std::size_t>(i)]->Release();
    }
    EXPECT_TRUE(found);

    qmt_rest_api::IApiSchedule* one = nullptr;
    ASSERT_EQ(rig->client->GetSchedule(apiId.c_str(), true, true, true, &one), 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetRecordCount(), 0);
    EXPECT_EQ(std::u16string(one->GetSelfHostedServerPassword()), u"");
    one->Release();

    // Error codes, their results and messages.
    messages.ids.clear();
    qmt_rest_api::IApiSchedule* none = nullptr;
    EXPECT_EQ(rig->client->GetSchedule(u"NoSuchSchedule", false, false, false, &none), 2);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(messages.ids, std::vector<int>{606});

    messages.ids.clear();
    CApiSchedule duplicate(u"en");
    duplicate.m_name = u"List plan";
    std::u16string body;
    EXPECT_EQ(rig->client->CreateSchedule(duplicate.ToJSON(body).c_str(), nullptr), 4);
    EXPECT_TRUE(messages.ids.empty()) << "a duplicate shows no message";

    // Ids outside the service's alphabet are never sent.
    const std::size_t before = rig->log.size();
    EXPECT_EQ(rig->client->GetSchedule(u"../user", false, false, false, &none), 5);
    EXPECT_EQ(rig->client->DeleteSchedule(u"a b", u"x"), 5);
    EXPECT_EQ(rig->log.size(), before + 2);
    EXPECT_TRUE(rig->LogContains(u"refused - the schedule id \"../user\" is not valid."));

    // A request-error handler replaces the message of one request only.
    rig->client->requestErrorHandler = [](const CRequestError* error, std::uint64_t context) {
        *reinterpret_cast<std::u16string*>(context) = error->serviceCode;
        return true;
    };
    std::u16string seen;
    rig->client->requestErrorContext = reinterpret_cast<std::uint64_t>(&seen);
    messages.ids.clear();
    EXPECT_EQ(rig->client->DeleteSchedule(apiId.c_str(), u"wrong password"), 5);
    EXPECT_EQ(seen, u"invalid_password_confirmation");
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_EQ(rig->client->requestErrorHandler, nullptr);
    EXPECT_EQ(rig->client->DeleteSchedule(apiId.c_str(), u"wrong password"), 5);
    EXPECT_EQ(messages.ids, std::vector<int>{615});

    // Collaborators: the owner's own record is listed.
    std::int32_t collaborators = 0;
    EXPECT_EQ(rig->client->GetCollaborators(apiId.c_str(), nullptr, &collaborators, -1), 0);
    EXPECT_EQ(collaborators, 1);
}

TEST_F(RestServiceTest, OpenPostRefreshAndAnotherClientsChange)
{
    auto owner = NewClient();
    MessageRecorder messages;
    ASSERT_EQ(owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*owner, u"Data plan");
    EXPECT_EQ(owner->client->PostScheduleData(u"{}", u"", nullptr), 5) << "no schedule open";
    EXPECT_EQ(owner->client->RefreshScheduleData(), 5);

    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"Data plan", 0), 0);
    ASSERT_TRUE(owner->client->IsScheduleOpen());
    EXPECT_EQ(owner->client->GetOpenSchedule()->GetApiId(), apiId);
    EXPECT_FALSE(owner->client->CommittedSdb().empty());
    EXPECT_GE(owner->client->lastUpdateTime, 0);
    EXPECT_TRUE(owner->LogContains(u"Schedule \"Data plan\" with ID "));
    EXPECT_EQ(owner->client->LastOpenedTimes().size(), 1u);

    ASSERT_EQ(PostGeneratedSchedule(*owner->client, 30, 365), 0);
    EXPECT_EQ(owner->data->GetEmployees()->GetCount(), 30);

    // A post with a log: the service's new id comes back.
    qmt_data::ITransactionLog* log = nullptr;
    ASSERT_EQ(owner->client->PostScheduleData(u"{\"workplace\": {\"c\": [{\"hidden\": false,\"id\": "
                                              u"-1,\"name\": \"Night desk\",\"position\": 9,"
                                              u"\"short_name\": \"ND\"}]}}",
                                              u"", &log),
              0);
    ASSERT_NE(log, nullptr);
    const std::int32_t newId =
        log->GetCreatedIDs(u"workplace", nullptr, false) == 1 ? log->GetFirstCreatedID(u"workplace") : -1;
    EXPECT_GT(newId, 0);
    log->Release();

    // Another client opens the same data and sees the owner's later change
    // after a refresh.
    auto reader = NewClient();
    ASSERT_EQ(reader->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    ASSERT_EQ(reader->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    EXPECT_EQ(reader->data->GetEmployees()->GetCount(), 30);
    EXPECT_EQ(reader->data->GetWorkplaces()->GetCount(), owner->data->GetWorkplaces()->GetCount());

    ASSERT_EQ(
        owner->client->PostScheduleData(
            (u"{\"workplace\": {\"d\": [" + Wide(std::to_string(newId)) + u"]}}").c_str(), u"", nullptr),
        0);
    const auto workplaces = owner->data->GetWorkplaces()->GetCount();
    EXPECT_NE(reader->data->GetWorkplaces()->GetCount(), workplaces);
    ASSERT_EQ(reader->client->RefreshScheduleData(), 0);
    EXPECT_EQ(reader->data->GetWorkplaces()->GetCount(), workplaces);
    EXPECT_TRUE(messages.ids.empty());

    // Closing fires its events in order and clears the data.
    owner->firedEvents.clear();
    owner->client->CloseSchedule();
    EXPECT_FALSE(owner->client->IsScheduleOpen());
    ASSERT_GE(owner->firedEvents.size(), 3u);
    EXPECT_EQ(owner->firedEvents.front(), 4);
    EXPECT_EQ(owner->firedEvents[owner->firedEvents.size() - 2], 5);
    EXPECT_EQ(owner->firedEvents.back(), 10);
    EXPECT_EQ(owner->data->GetEmployees()->GetCount(), 0);

    // Logging in again logs the old login out first.
    ASSERT_EQ(reader->client->Login(Wide(kOther).c_str(), Wide(kPassword).c_str(), false), 0);
    EXPECT_FALSE(reader->client->IsScheduleOpen());
    EXPECT_EQ(reader->client->OpenSchedule(apiId.c_str(), u"", -1), 2) << "not a collaborator";
}

TEST_F(RestServiceTest, CollaboratorOpensWithTheRightsTheServiceGives)
{
    auto owner = NewClient();
    MessageRecorder messages;
    ASSERT_EQ(owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*owner, u"Shared plan");
    const std::u16string invitation =
        u"[{\"email\": \"" + Wide(kOther) + u"\",\"initial_user_rights\": \"read-only\",\"note\": \"n\"}]";
    CollaboratorList added;
    ASSERT_EQ(owner->client->AddCollaborators(apiId, invitation, added), 0);
    ASSERT_EQ(added.items.size(), 1u);
    EXPECT_EQ(Narrow(added.items[0]->GetEmail()), kOther);
    EXPECT_TRUE(added.items[0]->HasUser());
    EXPECT_EQ(owner->client->AddCollaborators(apiId.c_str(), invitation.c_str()), 4) << "invited twice";
    EXPECT_TRUE(messages.ids.empty());

    // The interface form: a size query, an array one too small, then enough.
    std::int32_t count = 0;
    ASSERT_EQ(owner->client->GetCollaborators(apiId.c_str(), nullptr, &count, -1), 0);
    EXPECT_EQ(count, 2);
    qmt_rest_api::IApiScheduleCollaborator* records[2] = {nullptr, nullptr};
    count = 1;
    EXPECT_EQ(owner->client->GetCollaborators(apiId.c_str(), records, &count, -1), 8);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(records[0], nullptr) << "nothing written to a small array";
    ASSERT_EQ(owner->client->GetCollaborators(apiId.c_str(), records, &count, -1), 0);
    for (auto* record : records)
        record->Release();
    CollaboratorList withUser;
    ASSERT_EQ(owner->client->GetCollaborators(apiId, withUser, true, 1), 0);
    EXPECT_EQ(withUser.items.size(), 2u);

    auto other = NewClient();
    ASSERT_EQ(other->client->Login(Wide(kOther).c_str(), Wide(kPassword).c_str(), false), 0);
    qmt_rest_api::IApiSchedule* record = nullptr;
    ASSERT_EQ(other->client->GetSchedule(apiId.c_str(), false, false, false, &record), 0);
    EXPECT_FALSE(record->IsOwnedByCurrentUser());
    EXPECT_FALSE(record->IsCurrentUserOwnerOrAdmin());
    record->Release();
    ASSERT_EQ(other->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    EXPECT_TRUE(other->data->IsCurrentUserReadOnlyRights());
    EXPECT_EQ(other->client->RefreshScheduleData(), 0) << "the update query matches the service's view";
    EXPECT_EQ(
        other->client->PostScheduleData(
            u"{\"workplace\": {\"c\": [{\"hidden\": false,\"name\": \"X\",\"position\": 1,\"short_name\": "
            u"\"X\"}]}}",
            u"", nullptr),
        5);
    EXPECT_EQ(messages.ids, std::vector<int>{635}) << "a read-only collaborator may not add master data";
}

TEST_F(RestServiceTest, ChangeLogOfTheOpenSchedule)
{
    auto owner = NewClient();
    MessageRecorder messages;
    ASSERT_EQ(owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    std::int32_t total = 0;
    EXPECT_EQ(owner->client->GetChangeLog(0, 10, nullptr, nullptr, &total), 5) << "no schedule open";
    CApiSchedule record(u"en");
    record.m_name = u"Logged plan";
    record.m_changeLog = true;
    std::u16string body;
    char16_t apiId[101] = {};
    ASSERT_EQ(owner->client->CreateSchedule(record.ToJSON(body).c_str(), apiId), 0);
    ASSERT_EQ(owner->client->OpenSchedule(apiId, u"", -1), 0);
    ASSERT_EQ(
        owner->client->PostScheduleData(
            u"{\"workplace\": {\"c\": [{\"hidden\": false,\"name\": \"A\",\"position\": 1,\"short_name\": "
            u"\"A\"},{\"hidden\": false,\"name\": \"B\",\"position\": 2,\"short_name\": \"B\"}]}}",
            u"", nullptr),
        0);
    qmt_rest_api::IApiScheduleChangeLogRecord* records[1] = {};
    std::int32_t count = 0;
    const int result = owner->client->GetChangeLog(0, 1, records, &count, &total);
    ASSERT_EQ(result, 0) << Narrow(owner->log.back());
    EXPECT_EQ(count, 1) << "never more than the limit";
    EXPECT_EQ(total, 2);
    ASSERT_NE(records[0], nullptr);
    EXPECT_EQ(std::u16string(records[0]->GetTableName()), u"data_workplace");
    EXPECT_EQ(std::u16string(records[0]->GetOperation()), u"create");
    EXPECT_EQ(records[0]->GetScheduleID(), owner->client->GetOpenSchedule()->GetID());
    records[0]->Release();
}

// A schedule that keeps no change log says so, and where to switch it on,
// with the error icon like every failed request.
TEST_F(RestServiceTest, ChangeLogOfAScheduleThatKeepsNoneSaysSo)
{
    auto owner = NewClient();
    std::vector<std::pair<int, qmt_platform::MessageIcon>> shown;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        shown.emplace_back(request.stringId, request.icon);
        return qmt_platform::IDOK;
    });
    ASSERT_EQ(owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    CApiSchedule record(u"en");
    record.m_name = u"Plan without a log";
    record.m_changeLog = false;
    std::u16string body;
    char16_t apiId[101] = {};
    ASSERT_EQ(owner->client->CreateSchedule(record.ToJSON(body).c_str(), apiId), 0);
    ASSERT_EQ(owner->client->OpenSchedule(apiId, u"", -1), 0);
    shown.clear();
    std::int32_t total = 0;
    EXPECT_NE(owner->client->GetChangeLog(0, 10, nullptr, nullptr, &total), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 633);
    EXPECT_EQ(shown[0].second, qmt_platform::MessageIcon::Error);
}

TEST_F(RestServiceTest, RestoreReplacesTheDataAndAnotherClientReopens)
{
    auto owner = NewClient();
    MessageRecorder messages;
    ASSERT_EQ(owner->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    const std::u16string apiId = CreateSchedule(*owner, u"Restored plan");
    ASSERT_EQ(owner->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    ASSERT_EQ(PostGeneratedSchedule(*owner->client, 5, 30), 0);
    auto second = NewClient();
    ASSERT_EQ(second->client->Login(Wide(kOwner).c_str(), Wide(kPassword).c_str(), false), 0);
    ASSERT_EQ(second->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    EXPECT_EQ(second->data->GetEmployees()->GetCount(), 5);

    char pattern[] = "/tmp/vm-restore-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const auto path =
        MakeBackupZip(folder, {"",
                               R"({"employee": {"c": [{"id": 41, "firstname": "Eva", "lastname": "Restored"},
                                        {"id": 42, "firstname": "Ben", "lastname": "Restored"}]}})"});
    // The three restore requests as the driver (Main/Backup) sends them.
    CTestBackupReader reader(path, 8);
    reader.rest = owner->client.get();
    reader.Open();
    std::int32_t restoreId = -1;
    ASSERT_EQ(owner->client->StartRestore(reader.GetScheduleId(), nullptr, reader.type, restoreId), 0)
        << Narrow(owner->log.back());
    reader.Upload(restoreId);
    EXPECT_EQ(reader.lastResult, 0);
    EXPECT_EQ(owner->client->FinishRestore(restoreId), 0) << Narrow(owner->log.back());
    std::filesystem::remove_all(folder);

    // The other session's markers belong to the epoch before the restore.
    EXPECT_EQ(second->client->RefreshScheduleData(), 3);
    ASSERT_EQ(second->client->OpenSchedule(apiId.c_str(), u"", -1), 0);
    EXPECT_EQ(second->data->GetEmployees()->GetCount(), 2);
}

} // namespace
