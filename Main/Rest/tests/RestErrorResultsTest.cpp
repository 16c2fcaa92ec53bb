// Result codes and messages of failed requests that the host reacts to: a
// login the service no longer accepts asks for a new login, an answer the
// data module cannot take reloads the open schedule, and a change that a
// gateway timed out on has an unknown outcome.

#include "RestTestSupport.h"
#include "TestServer.h"

#include <gtest/gtest.h>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

const std::string kLoginAnswer =
    R"({"data": {"token": "eyJhbGciOiAiSFMyNTYifQ==.eyJwZXJzaXN0ZW50IjogZmFsc2V9.c2lnbmF0dXJl",)"
    R"( "user": {"id": 7, "email": "a@b.test", "name": "A"}}})";

// The full load of schedule "abc", owned by the logged-in user.
const std::string kScheduleDocument =
    R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"},)"
    R"( "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b.test"},)"
    R"( "collaborator": {"id": 1, "schedule_id": 4, "admin": true, "initial_user_rights": "full",)"
    R"( "user": {"id": 7, "email": "a@b.test"}}}})";

class RestErrorResults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        server.server().Post("/v1/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("QMT-Status", "success");
            res.set_content(kLoginAnswer, "application/json");
        });
        server.server().Get("/v1/user", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("QMT-Status", "error");
            res.set_content(userAnswer, "application/json");
        });
        server.server().Post(
            "/v1/schedules/abc/data", [this](const httplib::Request&, httplib::Response& res) {
                if (dataStatus != 0) {
                    res.status = dataStatus; // a gateway's answer, or the service's own failure
                    res.set_content("<html><body>failed</body></html>", "text/html");
                    return;
                }
                res.set_header("QMT-Status", "success");
                res.set_content(dataAnswers.empty() ? kScheduleDocument : dataAnswers.front(),
                                "application/json");
                if (!dataAnswers.empty())
                    dataAnswers.erase(dataAnswers.begin());
            });
        server.Start();
        rig = std::make_unique<ClientRig>("http://127.0.0.1:" + std::to_string(server.port()) + "/");
        ASSERT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 0);
    }

    TestServer server;
    std::string userAnswer;
    std::vector<std::string> dataAnswers; // answered in turn, then the schedule document
    int dataStatus = 0;                   // when not 0, every data request is answered with it
    std::unique_ptr<ClientRig> rig;
};

TEST_F(RestErrorResults, TokenErrorsAskForANewLogin)
{
    for (const char* code : {"invalid_token", "missing_token", "outdated_token"}) {
        SCOPED_TRACE(code);
        userAnswer = std::string(R"({"error": {"code": ")") + code + R"("}})";
        MessageRecorder messages;
        EXPECT_EQ(rig->client->RefreshUser(), qmt_rest_api::RestNotLoggedIn);
        EXPECT_EQ(messages.ids, std::vector<int>{605});
    }
}

TEST_F(RestErrorResults, AnAnswerTheDataModuleRefusesReloadsAnOpenSchedule)
{
    // An update naming an employee the schedule does not hold.
    const std::string refused =
        R"({"timestamps": {"adb": "1:1", "sdb": "1:2"},)"
        R"( "fixed_shift": {"cu": [{"id": 1, "employee_id": 99, "date": "2024-01-02"}]}})";
    {
        // Opening: no schedule is open while its document is taken.
        dataAnswers = {R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}})"};
        MessageRecorder messages;
        EXPECT_EQ(rig->client->OpenSchedule(u"abc", u"P", 0), qmt_rest_api::RestFailed);
        EXPECT_EQ(messages.ids, std::vector<int>{608});
        EXPECT_EQ(rig->client->GetOpenSchedule(), nullptr);
    }
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"P", 0), 0);
    ASSERT_NE(rig->client->GetOpenSchedule(), nullptr);
    // A refresh or a post whose answer the data module cannot apply.
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "post" : "refresh");
        dataAnswers = {refused};
        MessageRecorder messages;
        EXPECT_EQ(post ? rig->client->PostScheduleData(u"{}", u"Change", nullptr)
                       : rig->client->RefreshScheduleData(),
                  qmt_rest_api::RestReloadSchedule);
        EXPECT_EQ(messages.ids, std::vector<int>{609});
        ASSERT_NE(rig->client->GetOpenSchedule(), nullptr);
    }
}

// A gateway that gave up waiting for the service (504) may have passed the
// change on: a post it answers has an unknown outcome, never "not taken",
// so that nobody sends it again as if it had failed. A refresh so answered
// simply failed, as does a post the service itself failed.
TEST_F(RestErrorResults, AGatewayTimeOutLeavesAChangesOutcomeUnknown)
{
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"P", 0), 0);
    const struct
    {
        int status;
        bool post;
        int result;
        int message;
    } cases[] = {
        {504, true, qmt_rest_api::RestOutcomeUnknown, 654},
        {504, false, qmt_rest_api::RestFailed, 601},
        {500, true, qmt_rest_api::RestFailed, 653},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.post ? " to a post" : " to a refresh"));
        dataStatus = c.status;
        MessageRecorder messages;
        EXPECT_EQ(c.post ? rig->client->PostScheduleData(u"{\"workplace\": {\"d\": [5]}}", u"Delete", nullptr)
                         : rig->client->RefreshScheduleData(),
                  c.result);
        EXPECT_EQ(messages.ids, std::vector<int>{c.message});
        EXPECT_NE(rig->client->GetOpenSchedule(), nullptr) << "the schedule stays open";
    }
}

} // namespace
