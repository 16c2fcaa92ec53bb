// The request pipeline against a small test server that records requests:
// wire details, answers the service never sends (malformed, stalled), and
// the GUI thread staying alive while a call waits.

#include "PipelineAnswers.h"
#include "RestRequest.h"
#include "RestTestSupport.h"
#include "TestServer.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qmt_rest;
using namespace qmt_rest::test;

namespace {

// A time-out or wait far beyond what any step of a test needs, even on a
// busy machine: it only keeps a broken test from hanging.
constexpr std::uint32_t kHangGuardMs = 120000;

// Fixture for the tests that talk HTTP: a local TestServer plays the service and a ClientRig holds
// the client under test with its settings, data module, log and fired events. A test registers its
// routes on the server, calls Start, usually LogIn, then makes client calls and compares what
// server.Seen() recorded with what the client reported. Handlers mostly capture test variables by
// reference, so assigning to such a variable changes the next answer.
class RestPipelineTest : public ::testing::Test
{
protected:
    // Registers the login route but does not start the server, which leaves each test free to add
    // its own routes before it calls Start.
    void SetUp() override
    {
        EnsureApplication();
        // The handler captures this and reads loginStatus and loginAnswer when a request comes in.
        // A test changes the next login by assigning to them, without a new route and also after
        // Start.
        server.server().Post("/v1/login", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("QMT-Status", loginStatus);
            res.set_content(loginAnswer, "application/json");
        });
    }

    // Kept apart from SetUp because the rig needs the port, which is asked for once the server
    // runs. The address ends with a slash since the endpoints are named without a leading one, as
    // in "v1/login".
    void Start()
    {
        server.Start();
        rig = std::make_unique<ClientRig>("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    }

    // Needs Start to have run, as the rig is null before. The ASSERT ends this helper and not the
    // test that called it: a failed login is reported, but the calling test carries on with its
    // next line.
    void LogIn() { ASSERT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 0); }

    // The schedule "abc" answers its data request with `document` and
    // `status` (success when none), both read when the request comes, so a
    // test may change them between requests; the document sorted.
    void AnswerDataWith(const std::string& document, const std::string* status = nullptr)
    {
        // The document is captured by reference and the status as a pointer, so both must be named
        // variables of the test that live as long as requests may come; a temporary string passed
        // here would be gone when the handler reads it.
        server.server().Post("/v1/schedules/abc/data",
                             [&document, status](const httplib::Request&, httplib::Response& res) {
                                 res.set_header("QMT-Status", status ? *status : std::string("success"));
                                 res.set_header("QMT-JSON-Sorted", "1");
                                 res.set_content(document, "application/json");
                             });
    }

    // Declared before the rig, and members are destroyed in reverse order: the client goes away
    // while the server it talks to still exists.
    TestServer server;
    // Value of the QMT-Status header of the next login answer; setting it to "error" makes
    // loginAnswer an error envelope, as the activation test does.
    std::string loginStatus = "success";
    // The token's payload says that the login is not persistent. Tests that compare the
    // Authorization header build the same token again with the same payload.
    std::string loginAnswer = LoginAnswer(Token(R"({"persistent": false})"));
    // Null until Start. A test that starts lazily inside a loop uses this to tell whether the
    // server is already running.
    std::unique_ptr<ClientRig> rig;
};

// Makes two calls, a login and a user update, and compares both recorded requests down to the
// header values and the exact body text. The second half of what it checks is the client's own
// state: the one-time error handler, the event and the user record.
TEST_F(RestPipelineTest, SendsTheProtocolsHeadersQueryAndOverride)
{
    // The answer leaves out the user's name on purpose of the check below: the e-mail must change
    // to the new one while the name that the login brought stays.
    server.server().Post("/v1/user", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(R"({"data": {"id": 7, "email": "new@b.test"}})", "application/json");
    });
    Start();
    LogIn();
    // A request-error handler is meant for the next request only, also when
    // that succeeds; a changed user is announced.
    rig->client->requestErrorHandler = [](const CRequestError*, std::uint64_t) { return true; };
    // Drops the events that the login fired, so that the count below is that of the update alone.
    rig->firedEvents.clear();
    // The blank, "&", "=" and "+" in the name are characters that a form or URL encoding would
    // rewrite; the recorded body must still hold them as typed.
    ASSERT_EQ(rig->client->UpdateUser(u"{\"name\": \"a b&c=d+\"}"), 0);
    EXPECT_EQ(rig->client->requestErrorHandler, nullptr);
    EXPECT_EQ(std::count(rig->firedEvents.begin(), rig->firedEvents.end(), qmt_app_api::AppEventUserChanged),
              1);
    EXPECT_EQ(std::u16string(rig->client->GetUser()->GetEmail()), u"new@b.test");
    EXPECT_EQ(std::u16string(rig->client->GetUser()->GetName()), u"A") << "a missing member keeps its value";

    // Requests are recorded in the order they arrive, so index 0 is the login and index 1 the
    // update. The size check before the indexing also shows that neither call sent anything more.
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    const auto& login = seen[0];
    EXPECT_EQ(login.target, "/v1/login?rok=1&lang=en");
    EXPECT_FALSE(login.headers.count("Authorization")) << "a password login sends no token";
    // Compared as text, not as parsed JSON: the order of the members and the missing blank after
    // the commas are part of what is expected. The last argument of LogIn's call, false, is what
    // arrives as remember_me.
    EXPECT_EQ(login.body, R"({"email": "a@b.test","password": "pw","remember_me": false})");
    const auto& update = seen[1];
    EXPECT_EQ(update.method, "POST");
    // A change travels as a POST whose real method stands in this header, which is why the test's
    // route is registered with Post and not with Put.
    EXPECT_EQ(update.headers.find("X-HTTP-Method-Override")->second, "PUT");
    EXPECT_EQ(update.headers.find("X-Anti-CSRF")->second, "1");
    EXPECT_EQ(update.headers.find("X-Client-Version")->second, "1.0.0");
    EXPECT_EQ(update.headers.find("User-Agent")->second, "QMT-HTTPClient");
    EXPECT_EQ(update.headers.find("Authorization")->second, "Bearer " + Token(R"({"persistent": false})"));
    EXPECT_EQ(update.body, "{\"name\": \"a b&c=d+\"}") << "a caller's body is sent unchanged";
}

// The collaborator requests on the wire: each one's method and override,
// path, query pairs and body, and the records read from the answers.
TEST_F(RestPipelineTest, CollaboratorRequestsOnTheWire)
{
    // The two records differ so that the reader's rules show. The first has an invited address and
    // another one in its user member. The second has its id as text, a fractional schedule id, the
    // number 0 for admin and no user member.
    const std::string records =
        R"([{"id": 5, "schedule_id": 4, "email": "old@b.test", "note": "Night shifts", "admin": true,)"
        R"( "initial_user_rights": "restricted", "user": {"id": 9, "email": "ann@b.test", "name": "Ann"}},)"
        R"( {"id": "6", "schedule_id": 4.9, "email": "bob@b.test", "admin": 0}])";
    // One handler serves the three routes. A path other than that of the list gets a single
    // record; the list path gets the two records, bare or, when the query has rcu, wrapped in an
    // object together with the user's record. The records are captured by value, so the handler
    // does not depend on the local string.
    const auto answer = [records](const httplib::Request& req, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        // The path holds no query, so a list request with query pairs still compares equal here,
        // while ".../collaborators/5" counts as a single record.
        const bool single = req.path != "/v1/schedules/abc/collaborators";
        // With the current user the list comes with the user's record.
        const std::string list = req.has_param("rcu")
                                     ? R"({"collaborators": )" + records +
                                           R"(, "user": {"id": 7, "email": "a@b.test", "name": "Listed"}})"
                                     : records;
        res.set_content(single
                            ? R"({"data": {"id": 5, "schedule_id": 4, "email": "old@b.test", "note": "N"}})"
                            : R"({"data": )" + list + "}",
                        "application/json");
    };
    server.server().Get("/v1/schedules/abc/collaborators", answer);
    server.server().Post("/v1/schedules/abc/collaborators", answer);
    // The route of one collaborator is a pattern that needs digits after the slash. The plain list
    // route matches whole paths only and so does not take these requests.
    server.server().Post(R"(/v1/schedules/abc/collaborators/(\d+))", answer);
    Start();
    LogIn();
    CRestAPI& client = *rig->client;

    // One client call and the request it must cause. The target is only the beginning of the
    // recorded one, so a case names its own pairs and not the whole query.
    struct Case
    {
        const char* name;
        std::function<int()> call;
        const char* method;
        const char* override; // "" for none
        const char* target;   // path and the request's own query pairs
        const char* body;
    };
    // Filled by the "update one" case and read after the loop. The record is handed out with a
    // reference, which this test has to release.
    qmt_rest_api::IApiScheduleCollaborator* updated = nullptr;
    // Filled by the first case through the lambda's reference capture and examined after the loop,
    // like withUser by the case that asks for the current user.
    CollaboratorList listed;
    CollaboratorList withUser;
    // The last argument of GetCollaborators picks the filter: 0 sends ureg=1, 1 sends reg=1 and -1
    // sends neither. DeleteCollaborator has two forms on the wire: with an empty password the id
    // goes in the body to the list's path, with a password the id goes into the path and the
    // password into the body.
    const Case cases[] = {
        {"list, unregistered only", [&] { return client.GetCollaborators(u"abc", listed, false, 0); }, "GET",
         "", "/v1/schedules/abc/collaborators?ureg=1&", ""},
        {"list, registered only",
         [&] {
             // A list of its own that dies with the call, so that the records examined after the
             // loop stay those of the first case.
             CollaboratorList l;
             return client.GetCollaborators(u"abc", l, false, 1);
         },
         "GET", "", "/v1/schedules/abc/collaborators?reg=1&", ""},
        {"list, all",
         [&] {
             CollaboratorList l;
             return client.GetCollaborators(u"abc", l, false, -1);
         },
         "GET", "", "/v1/schedules/abc/collaborators?rok=1", ""},
        {"list with the current user", [&] { return client.GetCollaborators(u"abc", withUser, true, -1); },
         "GET", "", "/v1/schedules/abc/collaborators?rcu=1&rok=1", ""},
        {"invite", [&] { return client.AddCollaborators(u"abc", uR"([{"email": "c@b.test"}])"); }, "POST", "",
         "/v1/schedules/abc/collaborators?rok=1", R"([{"email": "c@b.test"}])"},
        {"update one",
         [&] { return client.UpdateCollaborator(u"abc", 5, uR"({"admin": false, "note": "x"})", &updated); },
         "POST", "PUT", "/v1/schedules/abc/collaborators/5?rok=1", R"({"admin": false, "note": "x"})"},
        {"update all", [&] { return client.UpdateCollaborators(u"abc", uR"([{"id": 5}])"); }, "POST", "PUT",
         "/v1/schedules/abc/collaborators?rok=1", R"([{"id": 5}])"},
        {"remove from the list", [&] { return client.DeleteCollaborator(u"abc", 5, u""); }, "POST", "DELETE",
         "/v1/schedules/abc/collaborators?rok=1", R"({"id": [5]})"},
        {"leave with a password", [&] { return client.DeleteCollaborator(u"abc", 5, u"p\"w"); }, "POST",
         "DELETE", "/v1/schedules/abc/collaborators/5?rok=1", R"({"authentication": "p\"w"})"},
    };
    // Each case must add exactly one request to the record; a repeated or an additional request
    // would change the size and stop the test at that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.Seen().size();
        ASSERT_EQ(c.call(), 0);
        const auto seen = server.Seen();
        ASSERT_EQ(seen.size(), before + 1);
        const SeenRequest& request = seen.back();
        EXPECT_EQ(request.method, c.method);
        // A request without the header is compared as an empty string, which is how the table
        // writes "no override".
        const auto override = request.headers.find("X-HTTP-Method-Override");
        EXPECT_EQ(override == request.headers.end() ? std::string() : override->second, c.override);
        // Only the first characters are compared. For example "?ureg=1&" matches
        // "?ureg=1&rok=1..." and the closing "&" shows that the common pairs follow the request's
        // own ones.
        EXPECT_EQ(request.target.substr(0, std::string(c.target).size()), c.target) << request.target;
        EXPECT_EQ(request.body, c.body);
    }

    // The records of a list answer, as the reader takes them.
    ASSERT_EQ(listed.items.size(), 2u);
    EXPECT_EQ(listed.items[0]->GetID(), 5);
    EXPECT_EQ(listed.items[0]->GetUserID(), 9);
    EXPECT_EQ(std::u16string(listed.items[0]->GetEmail()), u"ann@b.test") << "the user's address replaces the invited one";
    EXPECT_EQ(std::u16string(listed.items[0]->GetName()), u"Ann");
    EXPECT_EQ(std::u16string(listed.items[0]->GetNote()), u"Night shifts");
    EXPECT_TRUE(listed.items[0]->IsAdmin());
    EXPECT_EQ(std::u16string(listed.items[0]->GetInitialUserRights()), u"restricted");
    EXPECT_EQ(listed.items[1]->GetID(), 6) << "an id given as text";
    EXPECT_EQ(listed.items[1]->GetScheduleID(), 4) << "a number truncated";
    // The second record has no user member, and its 0 for admin reads as false.
    EXPECT_FALSE(listed.items[1]->HasUser());
    EXPECT_FALSE(listed.items[1]->IsAdmin());
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(std::u16string(updated->GetNote()), u"N");
    // The out parameter came with a reference that belongs to the caller. The lists above are not
    // released by hand.
    updated->Release();
    // The list with the current user: the same records, and the logged-in
    // user's record read again from the answer.
    EXPECT_EQ(withUser.items.size(), 2u);
    // "Listed" occurs only in the handler's rcu answer, so this name proves that the record came
    // from the list and not from the login.
    EXPECT_EQ(std::u16string(rig->client->GetUser()->GetName()), u"Listed");
}

// Every account and schedule request as it goes out: method, override,
// path with its own query pairs before the common ones, bearer token and
// body; and nothing goes out without a login.
TEST_F(RestPipelineTest, AccountAndScheduleRequestsOnTheWire)
{
    // The smallest schedule record used as a good answer here: an id, an api_id, a name and an
    // owner with id and e-mail.
    const std::string schedule =
        R"({"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b.test"}})";
    // The two tokens differ in their payload, so an Authorization header shows which login a
    // request was sent with. The old one equals the token of the fixture's login answer.
    const std::string newToken = Token(R"({"persistent": true})");
    const std::string oldToken = Token(R"({"persistent": false})");
    // Builds a table entry for GetSchedule from three switches, captured by value because the
    // returned function outlives this call. The parameter named server hides the fixture's member
    // inside the lambda.
    const auto readSchedule = [](bool collaborators, bool records, bool server) {
        return [=](CRestAPI& c) {
            qmt_rest_api::IApiSchedule* record = nullptr;
            // The record is an out parameter; it stays null when the call hands nothing out, hence
            // the check before the release.
            const int result = c.GetSchedule(u"abc", collaborators, records, server, &record);
            if (record)
                record->Release();
            return result;
        };
    };
    // A row holds the call, the answer to serve and the request to expect. The target is compared
    // whole here, common pairs included. Both token logins run while a login is held: the first
    // must send its argument and not the held token, the second no token at all.
    const struct
    {
        const char* name;
        std::function<int(CRestAPI&)> call;
        std::string answer;
        const char* method;
        const char* override; // "": none
        std::string target;
        std::string authorization; // "": none
        std::string body;
        // False for the token logins, which work without a login. The second loop below leaves
        // these rows out.
        bool needsLogin;
    } cases[] = {
        {"token login sends its argument", [](CRestAPI& c) { return c.LoginWithToken(u"t1.t2.t3"); },
         LoginAnswer(newToken), "GET", "", "/v1/login?rok=1&lang=en", "Bearer t1.t2.t3", "", false},
        {"token login without a token", [](CRestAPI& c) { return c.LoginWithToken(u""); },
         LoginAnswer(newToken), "GET", "", "/v1/login?rok=1&lang=en", "", "", false},
        {"read the user", [](CRestAPI& c) { return c.RefreshUser(); }, R"({"data": )" + kUser + "}", "GET",
         "", "/v1/user?rok=1&lang=en", "Bearer " + oldToken, "", true},
        {"change the password", [](CRestAPI& c) { return c.UpdatePassword(u"old", u"new"); },
         LoginAnswer(newToken), "POST", "PUT", "/v1/user?rok=1&lang=en", "Bearer " + oldToken,
         R"({"authentication": "old","password": "new"})", true},
        {"delete the account", [](CRestAPI& c) { return c.DeleteUser(u"pw"); }, R"({"data": null})", "POST",
         "DELETE", "/v1/user?rok=1&lang=en", "Bearer " + oldToken, R"({"authentication": "pw"})", true},
        {"list with both switches", [](CRestAPI& c) { return c.GetSchedules(nullptr, true, true, nullptr); },
         R"({"data": [)" + schedule + "]}", "GET", "", "/v1/schedules?roso=1&rscc=1&rok=1&lang=en",
         "Bearer " + oldToken, "", true},
        {"list without switches", [](CRestAPI& c) { return c.GetSchedules(nullptr, false, false, nullptr); },
         R"({"data": []})", "GET", "", "/v1/schedules?rok=1&lang=en", "Bearer " + oldToken, "", true},
        {"read with the three switches", readSchedule(true, true, true), R"({"data": )" + schedule + "}",
         "GET", "", "/v1/schedules/abc?rscc=1&rsrc=1&rshd=1&rok=1&lang=en", "Bearer " + oldToken, "", true},
        {"read with the last switch", readSchedule(false, false, true), R"({"data": )" + schedule + "}",
         "GET", "", "/v1/schedules/abc?rshd=1&rok=1&lang=en", "Bearer " + oldToken, "", true},
        {"create", [](CRestAPI& c) { return c.CreateSchedule(u"{\"name\": \"P \u00e9\"}", nullptr); },
         R"({"data": )" + schedule + "}", "POST", "", "/v1/schedules?rok=1&lang=en", "Bearer " + oldToken,
         "{\"name\": \"P \xC3\xA9\"}", true},
        {"update", [](CRestAPI& c) { return c.UpdateSchedule(u"abc", u"{\"active\": true}"); },
         R"({"data": )" + schedule + "}", "POST", "PUT", "/v1/schedules/abc?rok=1&lang=en",
         "Bearer " + oldToken, R"({"active": true})", true},
        {"delete with an empty password", [](CRestAPI& c) { return c.DeleteSchedule(u"abc", u""); },
         R"({"data": null})", "POST", "DELETE", "/v1/schedules/abc?rok=1&lang=en", "Bearer " + oldToken,
         R"({"authentication": ""})", true},
        {"delete with the password typed", [](CRestAPI& c) { return c.DeleteSchedule(u"abc", u"p\"w"); },
         R"({"data": null})", "POST", "DELETE", "/v1/schedules/abc?rok=1&lang=en", "Bearer " + oldToken,
         R"({"authentication": "p\"w"})", true},
        {"purge", [](CRestAPI& c) { return c.PurgeSchedule(u"abc"); }, R"({"data": null})", "POST", "PUT",
         "/v1/schedules/abc/purge?rok=1&lang=en", "Bearer " + oldToken, "", true},
        {"transfer without keeping the owner",
         [](CRestAPI& c) { return c.TransferSchedule(u"abc", u"n@b.test", u"pw", false); },
         R"({"data": null})", "POST", "", "/v1/schedules/abc/transfer?rok=1&lang=en", "Bearer " + oldToken,
         R"({"authentication": "pw","email": "n@b.test","keep_current_owner_as_collaborator": false})", true},
    };
    // Filled anew for each case; the handler reads it through its reference when the request
    // arrives.
    std::string answer;
    const auto serve = [&answer](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(answer, "application/json");
    };
    // These patterns match whatever path is asked for, but routes are tried in the order they were
    // registered. A password login, a POST, is therefore still answered by the fixture's route,
    // while a token login, a GET, falls through to this one and gets the row's answer.
    server.server().Get(".*", serve);
    server.server().Post(".*", serve);
    Start();
    // Lives across both loops: neither the successful calls nor the refused ones may show a
    // message.
    MessageRecorder messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging in again before each case puts the old token back, since cases before may have
        // brought a new one or, with the deleted account, ended the login. It comes before the
        // count is taken, so the login request is not counted as the case's own.
        LogIn();
        answer = c.answer;
        const std::size_t before = server.Seen().size();
        ASSERT_EQ(c.call(*rig->client), 0);
        const auto seen = server.Seen();
        ASSERT_EQ(seen.size(), before + 1);
        const auto& request = seen.back();
        EXPECT_EQ(request.method, c.method);
        const auto override = request.headers.find("X-HTTP-Method-Override");
        EXPECT_EQ(override == request.headers.end() ? std::string() : override->second, c.override);
        EXPECT_EQ(request.target, c.target);
        // An absent header compares as an empty string, the table's way of saying that no token is
        // sent.
        const auto authorization = request.headers.find("Authorization");
        EXPECT_EQ(authorization == request.headers.end() ? std::string() : authorization->second,
                  c.authorization);
        EXPECT_EQ(request.body, c.body);
    }
    EXPECT_TRUE(messages.ids.empty());

    // Without a login nothing is sent and no message is shown.
    if (rig->client->IsLoggedIn())
        rig->client->Logout();
    // Counted after the logout, so that the comparison at the end covers just the refused calls.
    const std::size_t before = server.Seen().size();
    for (const auto& c : cases) {
        if (!c.needsLogin)
            continue;
        SCOPED_TRACE(c.name);
        // Result 1 is the one that tells the caller to log in. It must come back without a request
        // on the wire and without a message.
        EXPECT_EQ(c.call(*rig->client), 1);
    }
    EXPECT_EQ(server.Seen().size(), before);
    EXPECT_TRUE(messages.ids.empty());
}

// The interface forms hand records out into the caller's array: the schedule
// list writes as many as fit and releases the rest, the collaborators are
// written all or none (8 when the array is too small), a null array or a
// capacity of 0 asks for the count; entries beyond those written are not
// touched. A list answer with an invalid element leaves no record behind.
TEST_F(RestPipelineTest, ArraysHandedOutFollowTheCallersCapacity)
{
    // Once set, both handlers add a sixth, invalid record after the five good ones: a schedule
    // without an owner and a collaborator whose schedule id is -1. Both lists must then fail as a
    // whole.
    bool broken = false;
    server.server().Get("/v1/schedules", [&broken](const httplib::Request&, httplib::Response& res) {
        std::string list;
        // The ids run from 1 to 5 in the order of the list, so the record at index i has the id i
        // + 1. The check of the handed-out arrays relies on that.
        for (int id = 1; id <= 5; ++id)
            list += (id > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(id) +
                    R"(, "api_id": "s)" + std::to_string(id) +
                    R"(", "name": "P", "owner": {"id": 7, "email": "a@b.test"}})";
        if (broken)
            list += R"(, {"id": 6, "api_id": "s6", "name": "No owner"})";
        res.set_header("QMT-Status", "success");
        res.set_content(R"({"data": [)" + list + "]}", "application/json");
    });
    server.server().Get(
        "/v1/schedules/abc/collaborators", [&broken](const httplib::Request&, httplib::Response& res) {
            std::string list;
            for (int id = 1; id <= 5; ++id)
                list += (id > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(id) +
                        R"(, "schedule_id": 4, "email": "c)" + std::to_string(id) + R"(@b.test"})";
            if (broken)
                list += R"(, {"id": 6, "schedule_id": -1, "email": "c6@b.test"})";
            res.set_header("QMT-Status", "success");
            res.set_content(R"({"data": [)" + list + "]}", "application/json");
        });
    Start();
    LogIn();
    CRestAPI& client = *rig->client;
    // Marks that no record equals: an entry still holding one was not written.
    auto* const noSchedule = reinterpret_cast<qmt_rest_api::IApiSchedule*>(&client);
    // Like the mark for schedules this is the address of another object in disguise. It is only
    // ever compared; calling or releasing something through it would be undefined.
    auto* const noCollaborator = reinterpret_cast<qmt_rest_api::IApiScheduleCollaborator*>(&client);
    // The capacity goes in through the same variable that the count comes out of. Written is the
    // number of leading entries that must have been replaced.
    struct Case
    {
        const char* name;
        bool collaborators;
        bool array;
        std::int32_t capacity;
        int result;
        std::int32_t count;  // afterwards
        std::size_t written; // records written to the array
    };
    // The difference between the two lists shows in the cases that do not fit. Room for 2 of 5
    // schedules gives result 0, a count of 2 and two records. Room for 4 of 5 collaborators gives
    // result 8, no record and a count of 5, the size that would be needed.
    const Case cases[] = {
        {"schedules, no array", false, false, 0, 0, 5, 0},
        {"schedules, room for 2 of 5", false, true, 2, 0, 2, 2},
        {"schedules, room for 8 of 5", false, true, 8, 0, 5, 5},
        {"collaborators, no array", true, false, 3, 0, 5, 0},
        {"collaborators, a capacity of 0", true, true, 0, 0, 5, 0},
        {"collaborators, room for 4 of 5", true, true, 4, 8, 5, 0},
        {"collaborators, room for 5 of 5", true, true, 5, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight entries are more than the five records, so there are entries left to show that
        // nothing is written past the end of the list.
        std::array<qmt_rest_api::IApiSchedule*, 8> schedules;
        schedules.fill(noSchedule);
        std::array<qmt_rest_api::IApiScheduleCollaborator*, 8> collaborators;
        collaborators.fill(noCollaborator);
        // In and out: the capacity before the call, the number of records after it. A failed
        // assumption about the one would otherwise hide in the other, so each case starts with a
        // fresh variable.
        std::int32_t count = c.capacity;
        EXPECT_EQ(c.collaborators
                      ? client.GetCollaborators(u"abc", c.array ? collaborators.data() : nullptr, &count, -1)
                      : client.GetSchedules(c.array ? schedules.data() : nullptr, false, false, &count),
                  c.result);
        EXPECT_EQ(count, c.count);
        // Looks at the whole array and not only at the entries within the count: entry i must have
        // changed exactly when i is below the expected number.
        for (std::size_t i = 0; i < 8; ++i) {
            const bool written =
                c.collaborators ? collaborators[i] != noCollaborator : schedules[i] != noSchedule;
            EXPECT_EQ(written, i < c.written) << "entry " << i;
            // Records that were written carry a reference for the caller and are released here.
            // Entries that still hold the mark are no records and must be left alone.
            if (written && c.collaborators) {
                EXPECT_EQ(collaborators[i]->GetID(), static_cast<std::int32_t>(i + 1));
                collaborators[i]->Release();
            } else if (written) {
                EXPECT_EQ(schedules[i]->GetID(), static_cast<std::int32_t>(i + 1));
                schedules[i]->Release();
            }
        }
    }

    // From here on the answers carry the bad sixth record. The five good ones before it have
    // already been read when it turns up, which is the situation where records could be left
    // behind.
    broken = true;
    MessageRecorder messages;
    ApiObjectList schedules;
    EXPECT_EQ(client.GetSchedules(schedules, false, false), 5);
    EXPECT_TRUE(schedules.items.empty()) << "no record of a list that failed remains";
    CollaboratorList collaborators;
    EXPECT_EQ(client.GetCollaborators(u"abc", collaborators, false, -1), 5);
    EXPECT_TRUE(collaborators.items.empty());
    // One message for each of the two failed calls, in the order of the calls.
    EXPECT_EQ(messages.ids, (std::vector<int>{607, 616}));
}

// A new password brings a new token without a logout; a deleted account
// logs out, and the answer's notification follows the logout.
TEST_F(RestPipelineTest, PasswordChangeKeepsTheScheduleAndAccountDeletionLogsOut)
{
    ServeOwnSchedule(server);
    // The payload differs from that of the first login in both members, so the token comparisons
    // cannot succeed with the old token still in place.
    const std::string newToken = Token(R"({"persistent": true, "n": 2})");
    // The password change and the deletion arrive at the same route as POST requests; the override
    // header tells them apart. A change gets a whole login answer, anything else the deletion's
    // answer with its notification.
    server.server().Post("/v1/user", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        if (req.get_header_value("X-HTTP-Method-Override") == "PUT")
            res.set_content(LoginAnswer(newToken), "application/json");
        else
            res.set_content(R"({"data": null, "notification": {"message": {"en": "Goodbye"}}})",
                            "application/json");
    });
    server.server().Get("/v1/user", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(R"({"data": )" + kUser + "}", "application/json");
    });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // Set so that its later value shows whether a logout took place: the password change must
    // leave it true, and the deletion must turn it off.
    rig->settings->SetBool("ReSaveEncryptedAutoLogin", true);
    rig->firedEvents.clear();
    ASSERT_EQ(rig->client->UpdatePassword(u"old", u"new"), 0);
    EXPECT_NE(rig->client->GetOpenSchedule(), nullptr) << "no logout";
    EXPECT_EQ(Narrow(rig->client->GetLogin()->GetToken()), newToken);
    EXPECT_TRUE(rig->client->GetLogin()->IsPersistent());
    // The default passed here is false and further below, after the deletion, true. Each is the
    // opposite of the expected value, so a setting that is missing altogether fails the check.
    EXPECT_TRUE(rig->settings->GetSetting("ReSaveEncryptedAutoLogin", false)->GetBool(false));
    EXPECT_EQ(std::count(rig->firedEvents.begin(), rig->firedEvents.end(), 1), 1);
    // Sent only to see which token the next request carries.
    ASSERT_EQ(rig->client->RefreshUser(), 0);
    EXPECT_EQ(server.Seen().back().headers.find("Authorization")->second, "Bearer " + newToken)
        << "later requests carry the new token";

    // Records the login state at the moment of each message. It holds one entry for each box, so
    // the comparison below checks the number of messages together with the order of events.
    std::vector<bool> loggedInWhenShown;
    // Takes the place of the message box and answers at once with OK, so the deletion does not
    // wait for somebody to click.
    qmt_platform::CScopedMessageBoxHook watch([&](const qmt_platform::MessageBoxRequest&) {
        loggedInWhenShown.push_back(rig->client->IsLoggedIn());
        return qmt_platform::IDOK;
    });
    ASSERT_EQ(rig->client->DeleteUser(u"new"), 0);
    EXPECT_FALSE(rig->client->IsLoggedIn());
    EXPECT_EQ(rig->client->GetOpenSchedule(), nullptr);
    EXPECT_FALSE(rig->settings->GetSetting("ReSaveEncryptedAutoLogin", false)->GetBool(true));
    EXPECT_EQ(loggedInWhenShown, std::vector<bool>{false}) << "the notification comes after the logout";
}

// The body is a good login answer throughout; the header alone makes the login fail. "Success"
// differs from the accepted value only in its first letter, which shows that the comparison minds
// the case.
TEST_F(RestPipelineTest, StatusHeaderMustBeExactlySuccessOrError)
{
    for (const char* status : {"", "Success", "ok"}) {
        SCOPED_TRACE(status);
        loginStatus = status;
        // The server is started once, in the first round, and the later rounds reuse it. The
        // status can still change because the handler reads the fixture's member for each request.
        if (!rig)
            Start();
        MessageRecorder messages;
        rig->log.clear();
        EXPECT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 5);
        EXPECT_EQ(messages.ids, std::vector<int>{620});
        ASSERT_EQ(rig->log.size(), 1u);
        // The HTTP status is 200 since the handler sets none: the failure is found in the header,
        // not in the status line. The whole line is compared, including the empty details.
        EXPECT_EQ(rig->log[0],
                  u"Endpoint v1/login failed - Error creator: App/Database server / Status code: 200 / "
                  u"Error code: missing_or_invalid_header / Details:  / Error description: Missing "
                  u"status header in response.");
    }
}

// Each answer arrives with the status "success" and breaks one thing in the body. The login must
// fail as a whole: nothing of the answer may be taken over, even where the token or the user alone
// would have been readable.
TEST_F(RestPipelineTest, MalformedLoginAnswersAreBadDataInPayload)
{
    // The rows go from the shape of the data through the parts of the token and its payload to the
    // user record and the text itself. The row that is not UTF-8 replaces the opening brace by one
    // with an additional member, so the JSON stays well formed and only the bytes C3 28 are wrong:
    // C3 begins a sequence of two bytes and 28 does not continue it.
    const struct
    {
        const char* name;
        std::string answer;
        const char* error;
    } cases[] = {
        {"data is an array", R"({"data": []})", "Invalid response data."},
        {"no data", R"({"notdata": {}})", "Invalid response data."},
        {"token of two parts", LoginAnswer("abc.def"), "Invalid response data."},
        {"token of four parts", LoginAnswer(Token("{}") + ".x"), "Invalid response data."},
        {"payload is an array", LoginAnswer(Token("[1]")), "Invalid response data."},
        {"payload is empty", LoginAnswer("a..c"), "Invalid response data."},
        {"token is a number", R"({"data": {"token": 5, "user": )" + kUser + "}}", "Invalid response data."},
        {"user without e-mail", R"({"data": {"token": ")" + Token("{}") + R"(", "user": {"id": 3}}})",
         "Invalid response data."},
        {"user id -1", R"({"data": {"token": ")" + Token("{}") + R"(", "user": {"id": -1, "email": "a@b"}}})",
         "Invalid response data."},
        {"not JSON", "{\"data\": ", "JSON parser error"},
        {"not UTF-8", LoginAnswer(Token("{}")).replace(0, 1, "{\"x\": \"\xC3\x28\", "), "not valid UTF-8"},
    };
    Start();
    // A login held before stays held, with its token, and nothing is fired.
    LogIn();
    // Copied into a string, so that the comparison after each failed login does not depend on a
    // pointer into the login object.
    const std::u16string held = rig->client->GetLogin()->GetToken();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loginAnswer = c.answer;
        MessageRecorder messages;
        rig->log.clear();
        // Both the log and the events are cleared for each case, so the checks see only what the
        // failing login added.
        rig->firedEvents.clear();
        EXPECT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 5);
        // An ASSERT, because the next line reads through the login and would have nothing to read
        // from if the failure had dropped it.
        ASSERT_TRUE(rig->client->IsLoggedIn());
        EXPECT_EQ(std::u16string(rig->client->GetLogin()->GetToken()), held);
        EXPECT_TRUE(rig->firedEvents.empty());
        EXPECT_EQ(messages.ids, std::vector<int>{620});
        ASSERT_EQ(rig->log.size(), 1u);
        EXPECT_NE(rig->log[0].find(u"Error code: bad_data_in_payload"), std::u16string::npos)
            << Narrow(rig->log[0]);
        EXPECT_NE(rig->log[0].find(Wide(c.error)), std::u16string::npos) << Narrow(rig->log[0]);
    }
}

// Logs in with one payload after another and reads back whether the login is persistent. True, the
// text "1" and the number 2 count as yes; the texts "0" and "yes", null and a missing member count
// as no.
TEST_F(RestPipelineTest, TokenPersistenceFromStandardOrUrlSafeBase64)
{
    // The first two rows are one payload in both alphabets. Its UTF-8 bytes BC 3F 3E, the end of
    // the "ü" and the two signs after it, stand at a multiple of three and are encoded as one
    // group. The last six bits of it are 111110, that is 62, which standard Base64 writes as "+"
    // and the URL-safe form as "-".
    const struct
    {
        std::string payload;
        bool urlSafe;
        bool persistent;
    } cases[] = {
        {R"({"persistent": true, "sub": "ü?>"})", true, true},
        {R"({"persistent": true, "sub": "ü?>"})", false, true},
        {R"({"persistent": "1"})", false, true},
        {R"({"persistent": 2})", true, true},
        {R"({"persistent": "0"})", false, false},
        {R"({"persistent": "yes"})", false, false},
        {R"({"persistent": null})", false, false},
        {R"({})", false, false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // The login before is still held; a good answer replaces it, so no logout is needed
        // between the rows.
        loginAnswer = LoginAnswer(Token(c.payload, c.urlSafe));
        ASSERT_EQ(rig->client->Login(u"a@b.test", u"pw", false), 0);
        EXPECT_EQ(rig->client->GetLogin()->IsPersistent(), c.persistent);
    }
}

// Runs the same request against a list of error envelopes. The code decides the result and the
// message; the status code inside the envelope matters where one code has two meanings. The HTTP
// status stays 200 in all of them.
TEST_F(RestPipelineTest, ErrorAnswersMapToResultsAndMessages)
{
    // Assigned before each request and read by the handler through its reference, which must
    // therefore be this variable and not a copy.
    std::string errorAnswer;
    server.server().Get("/v1/user", [&errorAnswer](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "error");
        res.set_content(errorAnswer, "application/json");
    });
    Start();
    LogIn();
    // The codes are matched letter by letter: too_may_requests gives result 7, while
    // too_many_requests and Schedule_Not_Found fall back to result 5 with the general message 623.
    // With too_may_requests a status code of 503 selects message 646 where 429 or none selects
    // 639. A status code may be a number or a text.
    const struct
    {
        std::string answer;
        int result;
        int message; // 0: none
        const char* logged;
    } cases[] = {
        {R"({"error": {"code": "schedule_not_found", "status_code": "404"}})", 2, 606, "Status code: 404"},
        {R"({"error": {"message": "x"}})", 5, 623,
         "Error code: bad_data_in_payload / Details:  / Error description: Invalid error response"},
        {R"({"error": {"code": "too_may_requests"}})", 7, 639, "too_may_requests"},
        {R"({"error": {"code": "too_may_requests", "status_code": 429}})", 7, 639, "Status code: 429"},
        // Refused while the service is busy with other logins: not the
        // caller's failed attempts.
        {R"({"error": {"code": "too_may_requests", "status_code": 503}})", 7, 646, "Status code: 503"},
        {R"({"error": {"code": "too_many_requests"}})", 5, 623, "too_many_requests"},
        {R"({"error": {"code": "schedule_suspended"}})", 7, 630, "schedule_suspended"},
        {R"({"error": {"code": "user_role_changed"}})", 3, 640, "user_role_changed"},
        // A purged schedule is loaded again, as a restored one is.
        {R"({"error": {"code": "schedule_purged"}})", 3, 642, "schedule_purged"},
        {R"({"error": {"code": "schedule_restored"}})", 3, 643, "schedule_restored"},
        {R"({"error": {"code": "forbidden_duplicate"}})", 4, 0, "forbidden_duplicate"},
        {R"({"error": {"code": "Schedule_Not_Found"}})", 5, 623, "Schedule_Not_Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        errorAnswer = c.answer;
        MessageRecorder messages;
        rig->log.clear();
        EXPECT_EQ(rig->client->RefreshUser(), c.result);
        // A message of 0 in the table stands for no box at all, so the expected list is then empty
        // and does not hold a 0.
        EXPECT_EQ(messages.ids, c.message ? std::vector<int>{c.message} : std::vector<int>{});
        ASSERT_FALSE(rig->log.empty());
        // Looks at the last line only, and for a part of it: the row names the piece that its case
        // is about.
        EXPECT_NE(rig->log.back().find(Wide(c.logged)), std::u16string::npos) << Narrow(rig->log.back());
    }
    // Token errors end in result 1 (log in again); the login stays until the
    // host reacts.
    errorAnswer = R"({"error": {"code": "invalid_token"}})";
    // This recorder stays in place to the end of the test, which is why its lists are cleared
    // before the login below.
    MessageRecorder messages;
    EXPECT_EQ(rig->client->RefreshUser(), 1);
    EXPECT_EQ(messages.ids, std::vector<int>{605});

    // An account not activated yet: the message links to the page that
    // sends the activation e-mail again, for the address that was tried.
    loginStatus = "error";
    // From here the fixture's own login route answers with an error envelope, since both members
    // are read when the login arrives.
    loginAnswer = R"({"error": {"code": "activation_pending"}})";
    messages.ids.clear();
    messages.texts.clear();
    EXPECT_EQ(rig->client->Login(u"new.user@b.test", u"pw", false), 5);
    ASSERT_EQ(messages.ids, std::vector<int>{622});
    // The address from the login attempt must reappear in the link, although the answer does not
    // contain it. The comparison stops before the "@".
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("/resend-activation-email?email=new.user")))
        << messages.texts[0].toStdString();
}

// The notification rides along in an answer of the user request, first on a success and then on an
// error. The answer and its status are read by the handler for each request.
TEST_F(RestPipelineTest, NotificationsAreShownAsPlainTextAndLogged)
{
    std::string answer;
    std::string status = "success";
    server.server().Get("/v1/user", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", status);
        res.set_content(answer, "application/json");
    });
    Start();
    LogIn();
    // There are a German and a French text but no English one; "de" sorts before "fr" and is
    // taken. The tags in it must reach the message as characters and not as formatting.
    answer = R"({"data": {"id": 7, "email": "a@b.test"}, "notification": {"id": "n1", "type": "warning",)"
             R"( "message": {"de": "<b>Wartung</b> heute", "fr": "Maintenance"}}})";
    MessageRecorder messages;
    ASSERT_EQ(rig->client->RefreshUser(), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("<b>Wartung</b> heute"))
        << "no English text: the first in key order";
    // The log keeps the notification as the JSON object that came, not just the text that was
    // shown.
    EXPECT_TRUE(rig->LogContains(u"Notification: {"));

    // On an error, skip_error_message suppresses the error's own message;
    // with "ShowServerNotification" off the message is shown instead.
    status = "error";
    answer = R"({"error": {"code": "server_error"}, "notification": {"skip_error_message": true,)"
             R"( "message": {"en": "Down for an hour"}}})";
    messages.ids.clear();
    messages.texts.clear();
    EXPECT_EQ(rig->client->RefreshUser(), 5);
    // The list holds a single 0, the id recorded for the notification. The error's own message
    // would have added a second entry.
    EXPECT_EQ(messages.ids, std::vector<int>{0});
    EXPECT_EQ(messages.texts[0], QStringLiteral("Down for an hour"));
    // With the setting off the wish to skip the error's message is not followed either; otherwise
    // the user would see nothing of the failure. The same answer now gives the error's message and
    // no notification.
    rig->settings->SetBool("ShowServerNotification", false);
    messages.ids.clear();
    EXPECT_EQ(rig->client->RefreshUser(), 5);
    EXPECT_EQ(messages.ids, std::vector<int>{690});
}

TEST_F(RestPipelineTest, StalledServiceKeepsTheGuiThreadAliveAndTimesOut)
{
    // The service answers once the test lets it: after the GUI thread has
    // handled ten timer ticks, never (a stall), or once a logout is asked.
    enum Hold
    {
        UntilTicks,
        Stalled,
        UntilLogout
    };
    // Atomic because the test thread sets it while the server's handler reads it on another
    // thread.
    std::atomic<int> hold{UntilTicks};
    // Shared ownership: the handler keeps copies of the pointers, so a gate still exists for a
    // handler that waits on it, whatever the test's own variables do.
    const auto ticked = std::make_shared<Gate>();
    const auto loggedOut = std::make_shared<Gate>();
    // Opens both gates on whatever way the test is left, also through a failed ASSERT. Without it
    // a handler could go on waiting while the server is being shut down.
    const auto release = qScopeGuard([ticked, loggedOut] {
        ticked->Open();
        loggedOut->Open();
    });
    server.server().Get(
        "/v1/user", [this, &hold, ticked, loggedOut](const httplib::Request&, httplib::Response& res) {
            // The value is read as the request arrives, so it must be set before the call that it
            // is meant for.
            switch (hold.load()) {
            case UntilTicks:
                ticked->Wait();
                break;
            case Stalled:
                server.gate.Wait();
                break;
            default:
                loggedOut->Wait();
                break;
            }
            res.set_header("QMT-Status", "success");
            res.set_content(R"({"data": {"id": 7, "email": "a@b.test"}})", "application/json");
        });
    Start();
    LogIn();
    // Limits far beyond any wait of the test: only the stall runs into one.
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, kHangGuardMs);

    int ticks = 0;
    // A value that the refused call does not return, so that a timer that never ran cannot pass
    // for a refusal.
    int nested = -1;
    QTimer timer;
    // This runs on the GUI thread in the middle of RefreshUser, which has to handle events while
    // it waits. If the call blocked the thread, no tick would come, the gate would stay shut, and
    // only the time-out would end the call.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Something that runs meanwhile asks for another request: refused,
        // never sent on top of the waiting one.
        if (++ticks == 1)
            nested = rig->client->GetSchedules(nullptr, false, false, nullptr);
        // The tenth tick lets the server answer. With 20 ms between ticks the request has then
        // been waiting for roughly 200 ms or longer.
        if (ticks == 10)
            ticked->Open();
    });
    timer.start(20);
    // Placed before both of the next two requests. The single id expected after the stall
    // therefore also shows that the refused nested call put up no message of its own.
    MessageRecorder messages;
    EXPECT_EQ(rig->client->RefreshUser(), 0);
    // Stopped before the stalled request, which must end by its time-out without ticks that count
    // on or open a gate.
    timer.stop();
    EXPECT_GE(ticks, 10) << "the service answers only after the GUI thread has handled ten timer ticks";
    EXPECT_EQ(nested, 5);
    EXPECT_TRUE(rig->LogContains(u"Endpoint v1/schedules refused - another request"));

    // A service that stops answering: the call ends with the time-out.
    hold = Stalled;
    // Only the third limit is shortened. The server accepts the connection and the request and
    // then holds the answer back, so this is the limit that runs out, after 600 ms.
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, 600);
    EXPECT_EQ(rig->client->RefreshUser(), 5);
    EXPECT_EQ(messages.ids, std::vector<int>{601});
    // Releases the handler that is still holding the timed-out request, so that it does not occupy
    // the server during the last part.
    server.gate.Open();
    // The nested call was refused before anything went out, so its path must not turn up among the
    // recorded requests.
    for (const auto& seen : server.Seen())
        EXPECT_NE(seen.path, "/v1/schedules");

    // A logout asked for during a wait happens once the request has ended.
    hold = UntilLogout;
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, kHangGuardMs);
    bool loggedInDuringTheRequest = false;
    // A single shot of 0 ms fires as soon as events are handled, and that happens inside the
    // RefreshUser call below.
    QTimer::singleShot(0, [&] {
        rig->client->Logout();
        // Read straight after the logout was asked for and before the answer is let through: the
        // login must still be held at this moment, since the waiting request uses it.
        loggedInDuringTheRequest = rig->client->IsLoggedIn();
        loggedOut->Open();
    });
    // The request itself ends well; the logout put off until then does not turn its result into a
    // failure.
    EXPECT_EQ(rig->client->RefreshUser(), 0);
    EXPECT_TRUE(loggedInDuringTheRequest);
    EXPECT_FALSE(rig->client->IsLoggedIn());
}

// A data answer that is no valid UTF-8 or no valid document fails the open
// and the refresh with the same result, message and log line whichever form
// of the text the data module reads.
TEST_F(RestPipelineTest, BrokenDataAnswersFailAlikeOnOpenAndRefresh)
{
    // A complete document that opens. The broken bodies below are made from it, so that each has
    // one fault and is otherwise right.
    const std::string good =
        R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"},)"
        R"( "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b.test"},)"
        R"( "collaborator": {"id": 1, "schedule_id": 4, "admin": true, "initial_user_rights": "full",)"
        R"( "user": {"id": 7, "email": "a@b.test"}}}})";
    std::string answer = good;
    std::string status = "success";
    // Hands over references to the two variables above: the loop switches between good and broken
    // answers just by assigning to them.
    AnswerDataWith(answer, &status);
    Start();
    LogIn();
    // Open and refresh share one table. The expected log is the whole line, which has to be the
    // same text for both when the fault is the same.
    struct Case
    {
        const char* name;
        bool refresh;
        std::string body;
        int result;
        int message;
        const char16_t* log;
    };
    // Puts other bytes in the place of the schedule's name. The search finds the first "P" with
    // its quotes, three characters, and the replacement brings its own quotes.
    const auto named = [&good](const std::string& name) {
        std::string body = good;
        return body.replace(body.find("\"P\""), 3, "\"" + name + "\"");
    };
    const std::string notUtf8 = named("\xC3\x28");
    // Drops the last brace and ends with E2 82, the first two bytes of a sequence of three.
    // Nothing before the end is wrong; the fault shows only when no more bytes come.
    const std::string cutSequence = good.substr(0, good.size() - 1) + "\xE2\x82";
    // The first 40 bytes end inside the value of "sdb", after its first digit and colon. That is
    // the "column 40" of the expected log line.
    const std::string notJson = good.substr(0, 40);
    const std::string unknownKey = R"({"no_such_key": {"cu": []}})";
    const char16_t* const kNotUtf8 =
        u"Endpoint v1/schedules/abc/data failed - Error creator: App/Database server / Status code: 200 / "
        u"Error code: bad_data_in_payload / Details:  / Error description: The answer is not valid UTF-8.";
    const char16_t* const kCutShort = u"Endpoint v1/schedules/abc/data failed - Error creator: Data processor / "
                                      u"Error description: JSON parser error at line 0, column 40: unexpected "
                                      u"end of file";
    // The name cases cover the ways bytes can fail as UTF-8: 80 without a start byte, C0 AF for
    // "/", which needs one byte only, ED A0 80 for the surrogate U+D800, and F4 90 80 80 for
    // U+110000, one past the last code point. For the same fault, open and refresh agree in the
    // log line but may differ in result and message, as with 608 and 609.
    const Case cases[] = {
        {"open, not UTF-8", false, notUtf8, 5, 645, kNotUtf8},
        {"open, a stray continuation byte", false, named("a\x80"), 5, 645, kNotUtf8},
        {"open, an overlong form", false, named("\xC0\xAF"), 5, 645, kNotUtf8},
        {"open, an encoded surrogate", false, named("\xED\xA0\x80"), 5, 645, kNotUtf8},
        {"open, above U+10FFFF", false, named("\xF4\x90\x80\x80"), 5, 645, kNotUtf8},
        {"open, a sequence cut short", false, cutSequence, 5, 645, kNotUtf8},
        {"open, not JSON", false, notJson, 5, 608, kCutShort},
        {"open, an unknown key", false, unknownKey, 5, 608,
         u"Endpoint v1/schedules/abc/data failed - Error creator: Data processor / Error description: Unknown "
         u"JSON data type key: no_such_key"},
        {"refresh, not UTF-8", true, notUtf8, 5, 641, kNotUtf8},
        {"refresh, not JSON", true, notJson, 3, 609, kCutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a good open. A refresh needs an open schedule, and a case must not
        // depend on what the one before left behind.
        answer = good;
        ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
        answer = c.body;
        MessageRecorder messages;
        // Cleared after the good open, which may log lines of its own; the failing call must then
        // add exactly one.
        rig->log.clear();
        EXPECT_EQ(c.refresh ? rig->client->RefreshScheduleData() : rig->client->OpenSchedule(u"abc", u"", -1),
                  c.result);
        EXPECT_EQ(messages.ids, std::vector<int>{c.message});
        ASSERT_EQ(rig->log.size(), 1u);
        EXPECT_EQ(Narrow(rig->log[0]), Narrow(c.log));
    }
    // The service's error envelope on the data requests is read as before.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh, an error envelope" : "open, an error envelope");
        // Back to a good answer first, because the round before has left the status at "error" and
        // this open has to succeed.
        status = "success";
        answer = good;
        ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
        status = "error";
        // The middle piece is an ordinary literal because a raw one would not turn the escapes
        // into bytes. C3 A9 is "é", which has to come through the envelope into the log unharmed.
        answer = R"({"error": {"code": "schedule_not_found", "status_code": 404, "message": "Gone )"
                 "\xC3\xA9"
                 R"("}})";
        MessageRecorder messages;
        rig->log.clear();
        EXPECT_EQ(refresh ? rig->client->RefreshScheduleData() : rig->client->OpenSchedule(u"abc", u"", -1), 2);
        EXPECT_EQ(messages.ids, std::vector<int>{606});
        ASSERT_EQ(rig->log.size(), 1u);
        EXPECT_EQ(Narrow(rig->log[0]), "Endpoint v1/schedules/abc/data failed - Error creator: App/Database "
                                       "server / Status code: 404 / Error code: schedule_not_found / Details:  / "
                                       "Error description: Gone \xC3\xA9");
    }
    status = "success";

    // A replacement character and a character beyond the BMP that the
    // service spells out are text like any other.
    answer = named("\xEF\xBF\xBD \xF0\x9F\x98\x80");
    // EF BF BD is the replacement character U+FFFD itself and F0 9F 98 80 is U+1F600. A check that
    // looked for U+FFFD in the decoded text to detect broken bytes would refuse this valid name.
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"\xFFFD \U0001F600");
}

// An open is read while its answer arrives: an answer that fails on the way
// (the connection closed in the middle of the body, a malformed piece, a
// document without a schedule record) leaves the schedule that was open as
// it was, items and all, and says why.
TEST_F(RestPipelineTest, AnOpenThatFailsLeavesTheOpenScheduleAsItWas)
{
    // Enough workplaces that the body arrives in many pieces.
    const auto document = [](const std::string& name, int workplaces) {
        // The workplaces come first and the schedule record last, so by the time a fault in the
        // middle is met, many new items have already been read and none of them may show in the
        // open schedule.
        std::string body = R"({"workplace": {"cu": [)";
        for (int id = 1; id <= workplaces; ++id)
            body += (id > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(id) +
                    R"(, "name": "Workplace number )" + std::to_string(id) + R"("})";
        body += R"(]}, "timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"},)"
                R"( "schedule": {"id": 4, "api_id": "abc", "name": ")" +
                name +
                R"(", "owner": {"id": 7, "email": "a@b.test"},)"
                R"( "collaborator": {"id": 1, "schedule_id": 4, "admin": true, "initial_user_rights": "full",)"
                R"( "user": {"id": 7, "email": "a@b.test"}}}})";
        return body;
    };
    std::string answer = document("First", 3);
    std::size_t cutAt = 0; // the connection closes after this many bytes of the body
    // Reads the answer and the cut through references for each request; both have to be set before
    // the call they are meant for.
    server.server().Post("/v1/schedules/abc/data", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_header("QMT-JSON-Sorted", "1");
        if (cutAt == 0) {
            res.set_content(answer, "application/json");
            return;
        }
        // The full size is announced, but the provider stops at cutAt. The client thus sees a body
        // that is shorter than promised, which is how a broken connection differs from a short
        // document.
        res.set_content_provider(answer.size(), "application/json",
                                 [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset >= cutAt)
                                         return false; // closes the connection
                                     // Pieces of at most 4096 bytes, the last one cut to fit. With
                                     // cutAt at 10000 they would be 4096, 4096 and 1808 bytes.
                                     sink.write(answer.data() + offset, std::min(cutAt - offset, std::size_t{4096}));
                                     return true;
                                 });
    });
    Start();
    LogIn();
    const std::string big = document("Second", 20000);
    // Guards the premise of the test: a body that became small might arrive in one piece. With
    // 20000 workplaces it has roughly 938,000 bytes.
    ASSERT_GT(big.size(), 500000u);
    std::string malformed = big;
    // Searches from the middle of the text for the gap between two workplaces and puts an x in the
    // place of the comma. The length stays the same and the first half of the document is still
    // good.
    malformed.replace(malformed.find("},{", big.size() / 2), 3, "}x{");
    // A cut of 0 sends the whole body; only the first case closes the connection early.
    struct Case
    {
        const char* name;
        std::string body;
        std::size_t cutAt;
        int message;
        const char* logged; // part of the log line
    };
    const Case cases[] = {
        {"the connection closed in the middle of the body", big, big.size() / 2, 645,
         "Error creator: HTTP client"},
        {"a malformed piece", malformed, 0, 608, "Error creator: Data processor / Error description: Invalid JSON string."},
        {"no schedule record", R"({"workplace": {"cu": [{"id": 1, "name": "W"}]}})", 0, 608,
         "The data answer holds no schedule record."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the small document again before each case, so that there is a known schedule with
        // three workplaces to lose.
        answer = document("First", 3);
        cutAt = 0;
        ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
        ASSERT_EQ(rig->data->GetWorkplaces()->GetCount(), 3);
        answer = c.body;
        cutAt = c.cutAt;
        // Cleared after the good open: what is counted from here on belongs to the failing open
        // alone.
        rig->firedEvents.clear();
        rig->log.clear();
        MessageRecorder messages;
        EXPECT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), qmt_rest_api::RestFailed);
        EXPECT_EQ(messages.ids, std::vector<int>{c.message});
        ASSERT_EQ(rig->log.size(), 1u);
        EXPECT_NE(Narrow(rig->log[0]).find(c.logged), std::string::npos) << Narrow(rig->log[0]);
        // Still open and loaded, nothing closed.
        ASSERT_NE(rig->client->GetOpenSchedule(), nullptr);
        EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"First");
        EXPECT_TRUE(rig->data->IsLoaded());
        EXPECT_EQ(rig->data->GetWorkplaces()->GetCount(), 3);
        // The last of the three items, read by index, to show that the items are still there and
        // not just their number.
        EXPECT_EQ(std::u16string(rig->data->GetWorkplaces()->GetAt(2)->GetName()), u"Workplace number 3");
        EXPECT_EQ(rig->data->GetCurrentCollaboratorID(), 1);
        // An open that fails must not announce a closing: listeners would drop what they show
        // although the schedule is still open.
        EXPECT_TRUE(rig->firedEvents.empty());
    }
    // The whole answer opens, read in the same pieces.
    answer = big;
    // The same big document without a fault. Its success shows that the failures above came from
    // the faults and not from the size or the pieces.
    cutAt = 0;
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"Second");
    EXPECT_EQ(rig->data->GetWorkplaces()->GetCount(), 20000);
}

// A logout or a close asked for while a request waits runs once it has
// ended, in the order asked for; the outcome is that of running them then.
TEST_F(RestPipelineTest, ActionsAskedForDuringARequestRunInOrderAfterIt)
{
    ServeOwnSchedule(server);
    // Each case's request is answered only once the case has asked for its
    // actions: they are asked while the request still waits.
    constexpr std::size_t kCases = 5;
    // One gate for each case, because a gate that has been opened would no longer hold the next
    // request. The handler shares ownership of the array.
    const auto asked = std::make_shared<std::array<Gate, kCases>>();
    // Opens the gates of cases that were not reached as well, so that a test that stops early
    // leaves no handler waiting.
    const auto release = qScopeGuard([asked] {
        for (Gate& gate : *asked)
            gate.Open();
    });
    // Names the gate that the next user request has to wait at. Set on the test thread and taken
    // on the server's, hence atomic.
    std::atomic<Gate*> armed{nullptr};
    server.server().Get("/v1/user", [&armed, asked](const httplib::Request&, httplib::Response& res) {
        // Taking the pointer and clearing it is one step: a single request waits at the gate, and
        // a later one finds null and is answered at once.
        if (Gate* gate = armed.exchange(nullptr))
            gate->Wait();
        res.set_header("QMT-Status", "success");
        res.set_content(R"({"data": {"id": 7, "email": "a@b.test"}})", "application/json");
    });
    Start();
    // The answers wait for the test: no default limit may outlast its own.
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, kHangGuardMs);
    enum Ask
    {
        Close,
        Logout
    };
    constexpr int kClosing = qmt_app_api::AppEventScheduleClosing;
    constexpr int kClosed = qmt_app_api::AppEventScheduleClosed;
    constexpr int kChanged = qmt_app_api::AppEventScheduleChanged;
    constexpr int kLogin = qmt_app_api::AppEventLoginChanged;
    // What is asked for, in this order, during the request, and the state and the events that must
    // follow once it has ended.
    struct Case
    {
        const char* name;
        std::vector<Ask> asked;
        bool loggedIn;
        std::vector<int> events; // fired once the request has ended
    };
    // The two orders of close and logout end alike. A logout closes the schedule on its way, so a
    // close asked for after it finds nothing open, and so does the second of two closes; neither
    // adds events.
    const Case cases[] = {
        {"close", {Close}, true, {kClosing, kClosed, kChanged}},
        {"logout", {Logout}, false, {kClosing, kClosed, kChanged, kLogin}},
        {"close then logout", {Close, Logout}, false, {kClosing, kClosed, kChanged, kLogin}},
        {"logout then close", {Logout, Close}, false, {kClosing, kClosed, kChanged, kLogin}},
        {"close twice", {Close, Close}, true, {kClosing, kClosed, kChanged}},
    };
    // The gates are picked by the position of the case. A case added without raising kCases would
    // index past the array; this stops the build instead.
    static_assert(std::size(cases) == kCases);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rig->client->IsLoggedIn())
            LogIn();
        ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
        // The loop variable is a reference into the table, so the distance from its start is the
        // index of the case.
        Gate& answer = (*asked)[static_cast<std::size_t>(&c - cases)];
        // Armed after the login and the open, shortly before the one request that is to wait.
        armed = &answer;
        bool keptDuringTheRequest = false;
        // Fires while RefreshUser below handles events during its wait. The answer is let through
        // as the last step, so the actions have been asked for while the request was certainly
        // still pending.
        QTimer::singleShot(0, [&] {
            for (Ask ask : c.asked) {
                if (ask == Close)
                    rig->client->CloseSchedule();
                else
                    rig->client->Logout();
            }
            // Read after all actions were asked for: neither login nor schedule may be gone yet.
            keptDuringTheRequest = rig->client->IsLoggedIn() && rig->client->IsScheduleOpen();
            answer.Open();
        });
        // Still before the timer can fire, since no events are handled until the request waits. It
        // removes the events of the open above.
        rig->firedEvents.clear();
        EXPECT_EQ(rig->client->RefreshUser(), 0);
        EXPECT_TRUE(keptDuringTheRequest) << "the waiting caller's login and schedule stay until it returns";
        EXPECT_FALSE(rig->client->IsScheduleOpen());
        EXPECT_EQ(rig->client->IsLoggedIn(), c.loggedIn);
        // The schedule and login events only: the request's own user event
        // and the events chained to them are not what is ordered here.
        std::vector<int> events;
        // Keeps the order of the events and drops those of other kinds, so the comparison is about
        // sequence as well as number.
        for (int event : rig->firedEvents)
            if (event == kClosing || event == kClosed || event == kChanged || event == kLogin)
                events.push_back(event);
        EXPECT_EQ(events, c.events);
    }
}

// A close or a logout asked for while an open, a post or a password change
// waits runs once that whole operation has ended, not between its request
// and the rest of its work: the open has logged and announced its schedule
// before it closes, a post's undo item goes with the schedule it belongs to,
// and a logout is not undone by the new login that the request brought.
TEST_F(RestPipelineTest, ActionsAskedForDuringAnOperationRunAfterAllOfIt)
{
    std::atomic<Gate*> armed{nullptr};
    // Called from both handlers, which hold copies of this lambda; the copies refer to the same
    // armed variable. The gate is taken out before the wait, so one request at most is held for
    // each case.
    const auto hold = [&armed] {
        if (Gate* gate = armed.exchange(nullptr))
            gate->Wait();
    };
    // Serves the open as well as the post, both of which go to this path. Only the one that finds
    // a gate armed waits.
    server.server().Post("/v1/schedules/abc/data", [hold](const httplib::Request&, httplib::Response& res) {
        hold();
        AnswerOwnSchedule(res);
    });
    const std::string newToken = Token(R"({"persistent": false, "n": 2})");
    server.server().Post("/v1/user", [hold, newToken](const httplib::Request&, httplib::Response& res) {
        hold();
        res.set_header("QMT-Status", "success");
        res.set_content(LoginAnswer(newToken), "application/json");
    });
    Start();
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, kHangGuardMs);
    constexpr int kOpened = qmt_app_api::AppEventScheduleOpened;
    constexpr int kClosing = qmt_app_api::AppEventScheduleClosing;
    constexpr int kLogin = qmt_app_api::AppEventLoginChanged;
    // For an open the schedule must not be open before the call, for the other operations it must
    // be; openFirst says which. The events are those of the call and of the action that follows
    // it.
    struct Case
    {
        const char* name;
        bool openFirst;
        std::function<int(CRestAPI&)> call;
        bool logout; // else close
        bool loggedIn;
        std::vector<int> events; // the opened, closing and login events fired by the call
    };
    const auto open = [](CRestAPI& c) { return c.OpenSchedule(u"abc", u"", -1); };
    // A post with a description, so that it would create an undo item. The close that follows must
    // take this item away with the schedule.
    const auto post = [](CRestAPI& c) {
        return c.PostScheduleData(u"{\"workplace\": {\"d\": [5]}}", u"Delete", nullptr);
    };
    const auto newPassword = [](CRestAPI& c) { return c.UpdatePassword(u"old", u"new"); };
    // In the last row the login event comes twice: first for the new token that the password
    // change brought, then, after the closing, for the logout. If the logout ran in between, the
    // new login would be set after it and the user would still be logged in.
    const Case cases[] = {
        {"close during an open", false, open, false, true, {kOpened, kClosing}},
        {"logout during an open", false, open, true, false, {kOpened, kClosing, kLogin}},
        {"close during a post", true, post, false, true, {kClosing}},
        {"logout during a password change", true, newPassword, true, false, {kLogin, kClosing, kLogin}},
    };
    std::array<Gate, std::size(cases)> gates;
    // Declared after the gates and therefore run before they are destroyed; the handlers hold
    // plain pointers to them.
    const auto release = qScopeGuard([&gates] {
        for (Gate& gate : gates)
            gate.Open();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rig->client->IsLoggedIn())
            LogIn();
        // Starts each case without an open schedule, whatever the case before left. With none open
        // the call does nothing.
        rig->client->CloseSchedule();
        if (c.openFirst) {
            ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
        }
        // The setup may have left items and log lines behind; both are examined after the call.
        rig->ClearUndoItems();
        rig->log.clear();
        Gate& answer = gates[static_cast<std::size_t>(&c - cases)];
        // Set only now, so that the login and the open of the setup are not held up.
        armed = &answer;
        // Runs during the wait of the call below. It asks for the action first and then lets the
        // answer through.
        QTimer::singleShot(0, [&] {
            if (c.logout)
                rig->client->Logout();
            else
                rig->client->CloseSchedule();
            answer.Open();
        });
        rig->firedEvents.clear();
        // The operation reports its own success, although the schedule it worked on is closed by
        // the time it returns.
        EXPECT_EQ(c.call(*rig->client), 0);
        EXPECT_FALSE(rig->client->IsScheduleOpen());
        EXPECT_EQ(rig->client->IsLoggedIn(), c.loggedIn);
        EXPECT_TRUE(rig->undoItems.empty()) << "an undo item outlived its schedule";
        std::vector<int> events;
        for (int event : rig->firedEvents)
            if (event == kOpened || event == kClosing || event == kLogin)
                events.push_back(event);
        EXPECT_EQ(events, c.events);
        if (!c.openFirst) {
            // The line can only be there if the open finished its work before the close was
            // carried out.
            EXPECT_TRUE(rig->LogContains(u"Schedule \"P\" with ID 4 opened."));
        }
    }
}

// The service has applied the update, but its answer lacks the api_id and the owner that a
// schedule record needs. The client must not report a failure for a change that is stored; it logs
// the fact and reads the schedule with a second request.
TEST_F(RestPipelineTest, AppliedUpdateIsASuccessEvenWhenItsAnswerCannotBeRead)
{
    ServeOwnSchedule(server);
    server.server().Post("/v1/schedules/abc", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(R"({"data": {"id": 4, "name": "Renamed"}})", "application/json");
    });
    // The record for the reading after the update. It is complete and bears the new name, which
    // can reach the client only this way.
    server.server().Get("/v1/schedules/abc", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(
            R"({"data": {"id": 4, "api_id": "abc", "name": "Renamed", "owner": {"id": 7, "email": "a@b"},)"
            R"( "collaborator": {"id": 1, "schedule_id": 4, "email": "a@b", "admin": true,)"
            R"( "initial_user_rights": "full", "user": {"id": 7, "email": "a@b"}}}})",
            "application/json");
    });
    // Another schedule of the user's.
    const auto other = [](const httplib::Request&, httplib::Response& res) {
        // One handler for both the update and the reading of the other schedule; it gives a valid
        // record, so only the question of whose record it is remains.
        res.set_header("QMT-Status", "success");
        res.set_content(
            R"({"data": {"id": 5, "api_id": "other", "name": "Other", "owner": {"id": 7, "email": "a@b"}}})",
            "application/json");
    };
    server.server().Post("/v1/schedules/other", other);
    server.server().Get("/v1/schedules/other", other);
    Start();
    LogIn();
    // Without an open schedule there is nothing to apply the update to, and the call ends with 5.
    EXPECT_EQ(rig->client->UpdateOpenSchedule(u"{}"), 5) << "no schedule open";
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // An update of another schedule leaves the open one's record alone.
    rig->firedEvents.clear();
    EXPECT_EQ(rig->client->UpdateSchedule(u"other", u"{\"name\": \"Other\"}"), 0);
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetApiId()), u"abc");
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"P");
    // No event for the other schedule's update: nothing that is shown as open has changed.
    EXPECT_TRUE(rig->firedEvents.empty());
    rig->firedEvents.clear();
    MessageRecorder messages;
    EXPECT_EQ(rig->client->UpdateOpenSchedule(u"{\"name\": \"Renamed\"}"), 0);
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(rig->LogContains(u"the schedule was updated, but the answer holds no valid schedule record"));
    EXPECT_EQ(std::u16string(rig->client->GetOpenSchedule()->GetName()), u"Renamed") << "read again";
    // Compared as a whole list: the change is announced once, not a second time for the reading
    // that follows it.
    EXPECT_EQ(rig->firedEvents, std::vector<int>{10});
}

// An entry is a text of three numbers, user, schedule and seconds, and the entries are joined with
// the list separator. The test reads and writes such lists through several clients, one after the
// other, each with settings of its own.
TEST_F(RestPipelineTest, LastOpenedTimesAreReadAndWrittenBack)
{
    ServeOwnSchedule(server);
    Start();
    // A malformed element ends the reading; what was read before stays.
    const std::u16string list = std::u16string(u"1,7,600") + qmt_settings::ListSeparator + u"bad" +
                                qmt_settings::ListSeparator + u"1,8,700";
    // Three entries with a malformed one in the middle. Only the first is kept; the good one after
    // the bad is not reached.
    rig->settings->SetString("SchedulesLastOpenedAt", list.c_str());
    rig->client->LoadScheduleLastOpenedTimes();
    EXPECT_EQ(rig->client->LastOpenedTimes().size(), 1u);

    // 150 entries with a maximum of 100: the most recent 100, most recent first.
    std::u16string many;
    // Entries of user 2 with the schedules 0 to 149 and the times 1000 to 1149, oldest first, so
    // that the written list must come out in reverse.
    for (int i = 0; i < 150; ++i) {
        if (i)
            many += qmt_settings::ListSeparator;
        many += u"2," + Wide(std::to_string(i)) + u"," + Wide(std::to_string(1000 + i));
    }
    rig->settings->SetString("SchedulesLastOpenedAt", many.c_str());
    // A second client with empty tables, since the first already holds the entry read above and
    // would write it along with these.
    auto second = std::make_unique<ClientRig>("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    second->settings->SetString("SchedulesLastOpenedAt", many.c_str());
    second->client->LoadScheduleLastOpenedTimes();
    // Reading takes all 150; the limit of 100 applies when the list is written.
    ASSERT_EQ(second->client->LastOpenedTimes().size(), 150u);
    second->client->SaveLoginSettings(second->settings.get());
    const std::u16string written =
        second->settings->GetSetting("SchedulesLastOpenedAt", false)->GetString(u"");
    std::vector<std::u16string> elements;
    std::u16string element;
    // The added separator at the end makes the last element finish like the others, inside the
    // loop.
    for (char16_t c : written + qmt_settings::ListSeparator) {
        if (c == qmt_settings::ListSeparator) {
            elements.push_back(element);
            element.clear();
        } else {
            element += c;
        }
    }
    ASSERT_EQ(elements.size(), 100u);
    // The times 1149 down to 1050 remain, which belong to the schedules 149 down to 50. The 50
    // oldest are dropped.
    EXPECT_EQ(elements.front(), u"2,149,1149");
    EXPECT_EQ(elements.back(), u"2,50,1050");
    // A login that is not persistent stores no token.
    LogIn();
    // The logged-in user's entry as a date and time (UTC here).
    const char* zone = std::getenv("TZ");
    // Copied before TZ is changed, because the pointer from getenv need not stay valid across
    // setenv. The old value, or its absence, is put back further below.
    const std::string previous = zone ? zone : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // Another user's entry of the same schedule comes first in the table.
    const std::u16string mine = u"1,4,500" + std::u16string(1, qmt_settings::ListSeparator) + u"7,4,90061";
    rig->settings->SetString("SchedulesLastOpenedAt", mine.c_str());
    // Reads the list again after the time zone is set; the conversion into a date below uses local
    // time.
    rig->client->LoadScheduleLastOpenedTimes();
    std::uint32_t day = 0;
    std::int32_t minutes = 0, seconds = 0;
    // The logged-in user is 7, so the entry with 90061 counts and not that of user 1. 90061
    // seconds are 86400 + 3600 + 60 + 1: one day after 2000-01-01, then 61 minutes and 1 second.
    ASSERT_TRUE(rig->client->GetScheduleLastOpenedAt(4, day, minutes, seconds));
    EXPECT_EQ(day, 2451546u); // 2000-01-02
    EXPECT_EQ(minutes, 60 + 1);
    EXPECT_EQ(seconds, 1);
    // There is no entry for schedule 5, so the call says so instead of giving a date.
    EXPECT_FALSE(rig->client->GetScheduleLastOpenedAt(5, day, minutes, seconds));
    // A variable that was not set before has to be removed and not set to an empty text, hence the
    // two ways.
    if (zone)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    rig->client->SaveLoginSettings(rig->settings.get());
    EXPECT_FALSE(rig->settings->Exists("EncLToken", false));

    // An open writes the user's entry of the schedule; the open schedule is
    // kept for the next start.
    rig->settings->Remove("SchedulesLastOpenedAt");
    // A third client with fresh settings, so that the entry it reports can only come from its own
    // open.
    auto third = std::make_unique<ClientRig>("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_EQ(third->client->Login(u"a@b.test", u"pw", false), 0);
    ASSERT_EQ(third->client->OpenSchedule(u"abc", u"", -1), 0);
    ASSERT_TRUE(third->client->GetScheduleLastOpenedAt(4, day, minutes, seconds));
    // 8766 days are 24 years of 365.25 days, so the bound is the start of 2024. It tells a real
    // clock time from one that starts counting in 2000.
    EXPECT_GE(day, 2451545u + 8766u) << "opened now, not in 2000";
    // Empties the record of the keys to be saved, so that what is found in it afterwards was put
    // there by this one call.
    third->settings->ClearKeysToSave();
    third->client->SaveLoginSettings(third->settings.get());
    EXPECT_EQ(third->settings->GetSetting("LastOpenScheduleApiID", false)->GetString(u""),
              std::u16string(u"abc"));
    EXPECT_EQ(third->settings->GetSetting("LastUserID", false)->GetInt(-1), 7);
    EXPECT_TRUE(third->settings->GetKeysToSave().count("LastOpenScheduleApiID"));

    // After a logout nothing of the login is left to write, unless the
    // start-up login asked for the stored values to be written back.
    third->client->Logout();
    // With this flag the three stored login values are marked for saving again although nobody is
    // logged in; without it, further below, they must not be marked.
    third->settings->SetBool("ReSaveEncryptedAutoLogin", true);
    third->settings->ClearKeysToSave();
    third->client->SaveLoginSettings(third->settings.get());
    for (const char* key : {"EncLToken", "LastOpenScheduleApiID", "LastUserID"})
        EXPECT_TRUE(third->settings->GetKeysToSave().count(key)) << key;
    third->settings->SetBool("ReSaveEncryptedAutoLogin", false);
    third->settings->ClearKeysToSave();
    third->client->SaveLoginSettings(third->settings.get());
    for (const char* key : {"EncLToken", "LastOpenScheduleApiID", "LastUserID"})
        EXPECT_FALSE(third->settings->GetKeysToSave().count(key)) << key;
}

// The notification stands inside the data document itself, beside the schedule. It must appear
// once for an open and once for each refresh.
TEST_F(RestPipelineTest, DataDocumentNotificationIsShownOnceAfterTheLoad)
{
    std::string notification = R"({"message": {"en": "Welcome"}})";
    server.server().Post(
        "/v1/schedules/abc/data", [&notification](const httplib::Request&, httplib::Response& res) {
            res.set_header("QMT-Status", "success");
            // "01" is not the accepted value "1", so the document is read in the order of the data
            // types. The notification must be found this way too.
            res.set_header("QMT-JSON-Sorted", "01");
            res.set_content(
                R"({"timestamps": {"adb": "1:1", "sdb": "1:2"}, "user": {"id": 7, "email": "a@b.test"},)"
                R"( "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b"}},)"
                R"( "notification": )" +
                    notification + "}",
                "application/json");
        });
    Start();
    LogIn();
    MessageRecorder messages;
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"P", 0), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Welcome"));
    // The marker of the answer's "sdb" member is taken over by the open and goes back to the
    // service in the next update query.
    EXPECT_EQ(rig->client->CommittedSdb(), u"1:2");
    EXPECT_EQ(rig->data->GetCurrentCollaboratorID(), -1) << "the owner without an entry";
    messages.texts.clear();
    ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
    EXPECT_EQ(messages.texts.size(), 1u);
    const auto seen = server.Seen();
    // The caller owns the schedule and has no collaborator entry, and yet the query says admin and
    // full rights. The two markers are those of the document, 1:1 and 1:2.
    EXPECT_EQ(seen.back().body,
              R"({"update_query": {"admin": true,"rights": "full","tsadb": "1:1","tssdb": "1:2"}})");

    // A notification that cannot be read is dropped: the document is applied.
    for (const char* unreadable :
         {R"({"type": "info"})", R"({"message": {"en": ""}})", R"({"message": 5})"}) {
        // Three ways to be unreadable: no message at all, a message with an empty text, and a
        // message that is no object.
        SCOPED_TRACE(unreadable);
        notification = unreadable;
        messages.texts.clear();
        messages.ids.clear();
        EXPECT_EQ(rig->client->RefreshScheduleData(), 0);
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_TRUE(messages.ids.empty());
    }
}

// Only the header value "1" says that a data document lists its members in
// the order they are read in; any other value, or none, has the document read
// in the order of the data types, so that a membership listed before its
// group and its employee still finds them. An open and a refresh alike.
TEST_F(RestPipelineTest, OnlyASortedHeaderOfExactlyOneReadsADocumentInItsOwnOrder)
{
    // Empty means that the handler sends no such header at all, which is a case of its own in the
    // table.
    std::string sorted;
    std::string document;
    server.server().Post("/v1/schedules/abc/data", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        if (!sorted.empty())
            res.set_header("QMT-JSON-Sorted", sorted);
        res.set_content(document, "application/json");
    });
    Start();
    LogIn();
    // A group, an employee and his membership in it, the membership first.
    const auto unordered = [](int group) {
        // The ids follow from the group's: with 10 the employee is 11 and the membership 12. The
        // names and the other records stay the same.
        const std::string employee = std::to_string(group + 1);
        return R"({"membership": {"cu": [{"id": )" + std::to_string(group + 2) + R"(, "employee_id": )" +
               employee + R"(, "group_id": )" + std::to_string(group) +
               R"(}]}, "employee": {"cu": [{"id": )" + employee +
               R"(, "lastname": "A", "position": 1}]}, "group": {"cu": [{"id": )" + std::to_string(group) +
               R"(, "name": "G"}]}, "timestamps": {"adb": "1:1", "sdb": "1:1"},)"
               R"( "user": {"id": 7, "email": "a@b.test"}, "schedule": {"id": 4, "api_id": "abc", "name": "P",)"
               R"( "owner": {"id": 7, "email": "a@b.test"}}})";
    };
    // The row with "1" has to be the last. Its open fails, and the refresh after it still needs an
    // open schedule, which is the one that the row before has left.
    const struct
    {
        const char* header; // "" for none
        bool readInTypeOrder;
    } cases[] = {
        {"", true}, {"01", true}, {"true", true}, {"0", true}, {"1", false},
    };
    int group = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("QMT-JSON-Sorted: ") + c.header);
        sorted = c.header;
        MessageRecorder messages;
        document = unordered(group);
        // With the header "1" the client reads the members as they come, meets the membership
        // before its group and its employee are known, and the open fails with 5.
        EXPECT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), c.readInTypeOrder ? 0 : 5);
        if (c.readInTypeOrder) {
            ASSERT_NE(rig->data->GetEmployees()->GetByID(group + 1), nullptr);
            // An open replaces the data, so the employees of earlier rows are gone; the refresh
            // below adds to them and makes it two.
            EXPECT_EQ(rig->data->GetEmployees()->GetCount(), 1);
        }
        // Five higher than the open's ids: group 15, employee 16 and membership 17 for the first
        // row, none of which the open has used.
        document = unordered(group + 5);
        EXPECT_EQ(rig->client->RefreshScheduleData(), c.readInTypeOrder ? 0 : 3);
        if (c.readInTypeOrder) {
            EXPECT_NE(rig->data->GetEmployees()->GetByID(group + 6), nullptr) << "the refresh's new employee";
            EXPECT_EQ(rig->data->GetEmployees()->GetCount(), 2);
        }
        // In the failing row one message for the open and one for the refresh.
        EXPECT_EQ(messages.ids.size(), c.readInTypeOrder ? 0u : 2u);
        // Ten further for the next row, which keeps clear of the ids of this row's open and
        // refresh.
        group += 10;
    }
}

// The data requests on the wire, and where the log of a post goes: to the
// undo item when there is a description, to the caller who asked for it,
// both when both.
TEST_F(RestPipelineTest, DataRequestsOnTheWireAndThePostsLog)
{
    ServeOwnSchedule(server);
    Start();
    LogIn();
    // Set to -1 before each call that should stamp the time; a value of 0 or more afterwards shows
    // that the call did it.
    rig->client->lastUpdateTime = -1;
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    EXPECT_GE(rig->client->lastUpdateTime, 0) << "an open stamps the time of its data";
    auto seen = server.Seen();
    EXPECT_EQ(seen.back().method, "POST");
    // Reading the data is a POST as well, told from a real change by the override GET. Handlers in
    // other tests use the presence of this header to let opens and refreshes pass.
    EXPECT_EQ(seen.back().headers.find("X-HTTP-Method-Override")->second, "GET");
    EXPECT_EQ(seen.back().target, "/v1/schedules/abc/data?rok=1&lang=en");
    EXPECT_EQ(seen.back().body, "") << "an open sends no body";
    rig->client->lastUpdateTime = -1;
    ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
    EXPECT_GE(rig->client->lastUpdateTime, 0) << "a refresh stamps the time of its data";
    seen = server.Seen();
    EXPECT_EQ(seen.back().headers.find("X-HTTP-Method-Override")->second, "GET");
    // The body of a refresh, kept as the pattern for the posts below: a post sends the same update
    // query, with the changes in front of it.
    const std::string refreshBody = seen.back().body;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(refreshBody.rfind(R"({"update_query": {)", 0), 0u) << refreshBody;

    // The rows combine three things: changes or none, a description or none, and a place for the
    // log or none. An undo item depends on the description alone, as the first row shows, which
    // has no changes.
    const struct
    {
        const char16_t* changes;
        const char16_t* description;
        bool logPlace;
        const char* schedulePart; // "" when only the update query goes out
        bool undoItem;
    } cases[] = {
        {u"", u"Undo me", false, "", true},
        {u"{\"workplace\": {\"d\": [5]}}", u"", true, R"("schedule_data": {"workplace": {"d": [5]}},)",
         false},
        {u"{\"workplace\": {\"d\": [6]}}", u"Both", true, R"("schedule_data": {"workplace": {"d": [6]}},)",
         true},
        {u"{\"workplace\": {\"d\": [7]}}", u"", false, R"("schedule_data": {"workplace": {"d": [7]}},)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.changes) + " / " + Narrow(c.description));
        // Items of the row before would otherwise be counted in this one.
        rig->ClearUndoItems();
        // Stays null when the call hands no log out, which the comparison with logPlace below
        // checks in both directions.
        qmt_data::ITransactionLog* log = nullptr;
        rig->client->lastUpdateTime = -1;
        ASSERT_EQ(rig->client->PostScheduleData(c.changes, c.description, c.logPlace ? &log : nullptr), 0);
        EXPECT_GE(rig->client->lastUpdateTime, 0) << "a post stamps the time of its data";
        const auto request = server.Seen().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_FALSE(request.headers.count("X-HTTP-Method-Override")) << "a post has no override";
        EXPECT_EQ(request.target, "/v1/schedules/abc/data?rok=1&lang=en");
        // Takes the opening brace off the refresh's body and puts the changes between. With {"d":
        // [5]} for workplaces this gives {"schedule_data": {...},"update_query": {...}}; with an
        // empty part the refresh's body comes out again.
        EXPECT_EQ(request.body, "{" + std::string(c.schedulePart) + refreshBody.substr(1));
        ASSERT_EQ(rig->undoItems.size(), c.undoItem ? 1u : 0u);
        EXPECT_EQ(c.logPlace, log != nullptr);
        if (c.undoItem) {
            EXPECT_EQ(rig->undoItems[0].first, c.description);
            EXPECT_NE(rig->undoItems[0].second, nullptr);
            if (c.logPlace) {
                // Both get the same object and not two copies. The test reads it and leaves the
                // release to the undo item.
                EXPECT_EQ(rig->undoItems[0].second, log) << "the caller reads the undo item's log";
            }
        } else if (log) {
            // No undo item holds the log here, so the reference that the caller was given has to
            // be released by the caller.
            log->Release();
        }
    }
}

// A change that left whole and got no answer in time may have been stored:
// its post ends with 9 and says that its outcome is not known (654), never
// that it failed; a change that could not be sent at all fails as before.
TEST_F(RestPipelineTest, AChangeWithoutAnAnswerHasAnUnknownOutcome)
{
    // Set on the test thread after the open and read by the handler on the server's thread.
    std::atomic<bool> hold{false};
    server.server().Post("/v1/schedules/abc/data", [&](const httplib::Request& req, httplib::Response& res) {
        // Only a change comes without an override header, so opening the schedule is not held up
        // even with the flag set.
        if (!req.has_header("X-HTTP-Method-Override") && hold)
            server.gate.Wait(); // the service takes the change and answers late
        AnswerOwnSchedule(res);
    });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // A short limit: the held answer comes only at the end of the test.
    rig->client->SetTimeouts(kHangGuardMs, kHangGuardMs, 300);
    const std::u16string change = u"{\"workplace\": {\"d\": [5]}}";
    {
        hold = true;
        MessageRecorder messages;
        // The request was taken whole and the answer did not come within 300 ms. Whether the
        // service stored the change cannot be told from here, and the result must say just that.
        EXPECT_EQ(rig->client->PostScheduleData(change.c_str(), u"Delete", nullptr),
                  qmt_rest_api::RestOutcomeUnknown);
        EXPECT_EQ(messages.ids, std::vector<int>{654});
        // The data module is left as it was, so there is nothing that an undo item could take
        // back.
        EXPECT_TRUE(rig->undoItems.empty()) << "nothing was applied";
        EXPECT_TRUE(rig->LogContains(u"Endpoint v1/schedules/abc/data failed"));
        // Lets the handler finish that still holds the change, now that the client has given up on
        // it.
        server.gate.Open();
    }
    {
        // No service to send it to: it cannot have been stored.
        std::uint16_t port = 0;
        {
            // Started only to be given a free port and then destroyed at the end of the block,
            // which leaves an address where nothing listens.
            TestServer closed;
            closed.Start();
            port = closed.port();
        }
        // The new address takes effect with ApplyServiceSettings. The schedule opened from the old
        // address stays open, so the post gets as far as connecting.
        rig->settings->SetString("ServiceUrl", Wide("http://127.0.0.1:" + std::to_string(port) + "/").c_str());
        rig->client->ApplyServiceSettings();
        MessageRecorder messages;
        // The same change as above but with the plain failure as its result: no connection was
        // made, so not a byte of it can have reached a service.
        EXPECT_EQ(rig->client->PostScheduleData(change.c_str(), u"Delete", nullptr), qmt_rest_api::RestFailed);
        EXPECT_EQ(messages.ids, std::vector<int>{611});
    }
}

// With repeatable changes on (the automatic import), a change goes with an
// id made of the schedule, the user and the document: the same from another
// client, another for another document, none with them off. An answer that
// says the service had stored that change before is a success, said in the
// log.
TEST_F(RestPipelineTest, RepeatableChangesGoWithTheirIdAndMayHaveBeenStoredBefore)
{
    // Makes the handler mark its answers to changes as repeated. Requests with an override header,
    // the opens, never get the mark.
    std::atomic<bool> storedBefore{false};
    server.server().Post("/v1/schedules/abc/data", [&](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("X-HTTP-Method-Override") && storedBefore)
            res.set_header("QMT-Change-Repeated", "1");
        AnswerOwnSchedule(res);
    });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // A second client with settings and a login of its own, but with the same user and schedule.
    // What the two have in common is what the id is made of.
    ClientRig other("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_EQ(other.client->Login(u"a@b.test", u"pw", false), 0);
    ASSERT_EQ(other.client->OpenSchedule(u"abc", u"", -1), 0);
    const auto idOf = [this](ClientRig& client, const char16_t* changes, bool repeatable) {
        client.client->SetRepeatableChanges(repeatable);
        EXPECT_EQ(client.client->PostScheduleData(changes, u"", nullptr), 0);
        client.client->SetRepeatableChanges(false);
        // A copy of the headers, because the iterator below must point into something that
        // outlives the statement.
        const auto headers = server.Seen().back().headers;
        const auto found = headers.find("QMT-Change-Id");
        return found == headers.end() ? std::string("<none>") : found->second;
    };
    const char16_t* change = u"{\"workplace\": {\"d\": [5]}}";
    const std::string id = idOf(*rig, change, true);
    // The id is 64 lowercase hexadecimal digits and nothing else, which the anchors at both ends
    // enforce.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromStdString(id)).hasMatch())
        << id;
    EXPECT_EQ(idOf(*rig, change, true), id) << "the same document sent again";
    EXPECT_EQ(idOf(other, change, true), id) << "by another client of the same user";
    // One digit of the document differs, and the id must differ with it; otherwise the service
    // would take a new change for one it already has.
    EXPECT_NE(idOf(*rig, u"{\"workplace\": {\"d\": [6]}}", true), id);
    EXPECT_EQ(idOf(*rig, change, false), "<none>") << "repeatable changes off";
    // The answers so far came without the mark, so none of these posts counts as stored before.
    EXPECT_FALSE(rig->client->LastChangeStoredBefore());

    storedBefore = true;
    idOf(*rig, change, true);
    EXPECT_TRUE(rig->client->LastChangeStoredBefore());
    EXPECT_TRUE(rig->LogContains(u"the service had stored this change before"));
    // The handler still marks its answer, but this change went without an id. The mark is not
    // believed then, and the flag of the post before is reset.
    idOf(*rig, change, false);
    EXPECT_FALSE(rig->client->LastChangeStoredBefore()) << "only a change sent with its id was";
}

// The markers of a data answer: both are needed, a refused document keeps
// the committed ones, an answer without them commits empty ones. Closing
// tells what closes, and nothing when no schedule is open.
TEST_F(RestPipelineTest, ChangeMarkersOfDataAnswersAndClosing)
{
    // The end of the document, with the user and the schedule. Each case puts its own timestamps
    // in front, or none.
    const std::string rest =
        R"("user": {"id": 7, "email": "a@b.test"}, "schedule": {"id": 4, "api_id": "abc", "name": "P",)"
        R"( "owner": {"id": 7, "email": "a@b.test"}}})";
    std::string answer = R"({"timestamps": {"adb": "A1", "sdb": "S1"}, )" + rest;
    server.server().Post("/v1/schedules/abc/data",
                         [&answer](const httplib::Request&, httplib::Response& res) {
                             res.set_header("QMT-Status", "success");
                             res.set_content(answer, "application/json");
                         });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // A document with one marker missing or empty is refused with 3 and the markers A1 and S1
    // stay. One without the timestamps member is accepted, and the next query then sends two empty
    // texts.
    const struct
    {
        const char* name;
        // Includes the comma that follows it, so that an empty text leaves a valid document
        // without the member.
        std::string timestamps;
        int result;
        const char* nextMarkers; // what the next update query sends
    } cases[] = {
        {"no sdb", R"("timestamps": {"adb": "x"}, )", 3, R"("tsadb": "A1","tssdb": "S1")"},
        {"empty adb", R"("timestamps": {"adb": "", "sdb": "y"}, )", 3, R"("tsadb": "A1","tssdb": "S1")"},
        {"new markers", R"("timestamps": {"adb": "A2", "sdb": "S2"}, )", 0, R"("tsadb": "A2","tssdb": "S2")"},
        {"no timestamps", "", 0, R"("tsadb": "","tssdb": "")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = "{" + c.timestamps + rest;
        MessageRecorder messages;
        EXPECT_EQ(rig->client->RefreshScheduleData(), c.result);
        EXPECT_EQ(messages.ids, c.result == 0 ? std::vector<int>{} : std::vector<int>{609});
        // A refresh that was refused must not have closed the schedule; the next line needs it to
        // be open.
        ASSERT_NE(rig->client->GetOpenSchedule(), nullptr);
        // Sent for its body alone: a post without changes carries just the update query, and this
        // shows which markers the client holds. Its result is not looked at, since the same answer
        // may be refused again.
        rig->client->PostScheduleData(u"", u"", nullptr);
        const std::string body = server.Seen().back().body;
        EXPECT_NE(body.find(c.nextMarkers), std::string::npos) << body;
        // Puts A1 and S1 back as the committed markers, from which the next case starts.
        answer = R"({"timestamps": {"adb": "A1", "sdb": "S1"}, )" + rest;
        ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
    }

    rig->firedEvents.clear();
    rig->client->CloseSchedule();
    ASSERT_FALSE(rig->firedEvents.empty());
    EXPECT_EQ(rig->firedEvents.front(), 4);
    // Only the first and the last two events are fixed; those in between are not part of this
    // check.
    const std::vector<int> last(rig->firedEvents.end() - 2, rig->firedEvents.end());
    EXPECT_EQ(last, (std::vector<int>{5, 10}));
    EXPECT_EQ(rig->client->GetOpenSchedule(), nullptr);
    rig->firedEvents.clear();
    rig->client->CloseSchedule();
    EXPECT_TRUE(rig->firedEvents.empty()) << "nothing was open";
}

TEST_F(RestPipelineTest, UpdateQueryOfARestrictedCollaborator)
{
    // The caller, user 7, is not the owner. His entry gives "other" as its rights and says nothing
    // about admin, and the list of restricted access is empty.
    server.server().Post("/v1/schedules/abc/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_header("QMT-JSON-Sorted", "1");
        res.set_content(
            R"({"timestamps": {"adb": "A", "sdb": "B"}, "user": {"id": 7, "email": "a@b.test"},)"
            R"( "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 8, "email": "o@b"},)"
            R"( "collaborator": {"id": 3, "schedule_id": 4, "email": "a@b", "initial_user_rights": "other",)"
            R"( "user": {"id": 7, "email": "a@b"}}}, "restricted_access": []})",
            "application/json");
    });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    EXPECT_TRUE(rig->data->IsCurrentUserRestricted()) << "any other rights text is restricted";
    ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
    // The query says "restricted" and not the text from the document, and admin is false for the
    // missing member. Without accessible employees the access is an empty object, not left out.
    EXPECT_EQ(server.Seen().back().body, R"({"update_query": {"admin": false,"restricted_access": {},)"
                                         R"("rights": "restricted","tsadb": "A","tssdb": "B"}})");
}

// The rights that the caller's own collaborator entry gives reach the data
// module (an administrator has full rights whatever his entry says, the
// owner without an entry too), and the next update query says what the
// client believes: "admin", "rights" and, for a restricted user, the
// employees by their access level. The document's user record becomes the
// login's.
TEST_F(RestPipelineTest, RightsOfTheOpenScheduleReachTheDataModuleAndTheUpdateQuery)
{
    std::string document;
    AnswerDataWith(document);
    Start();
    LogIn();
    // Gives the collaborator member with its leading comma, so that the row of the owner can leave
    // the whole member out with an empty text.
    const auto entry = [](const char* rights, bool admin) {
        return std::string(R"(, "collaborator": {"id": 3, "schedule_id": 4, "admin": )") +
               (admin ? "true" : "false") + R"(, "initial_user_rights": ")" + rights +
               R"(", "user": {"id": 7, "email": "a@b.test"}})";
    };
    // The query is the beginning of the expected body, up to the markers, which are the same for
    // all rows. In the restricted row the three entries are grouped by level: 2 and 3 under
    // read-and-write, 1 under read-only. The logged-in user has the id 7, so an owner of 8 is
    // somebody else.
    const struct
    {
        const char* name;
        std::string owner;
        std::string collaborator;
        std::string access;
        std::int32_t collaboratorId;
        int rights; // 0 full, 1 read-only, 2 restricted
        const char* query;
    } cases[] = {
        {"a collaborator with full rights", "8", entry("full", false), "", 3, 0,
         R"({"admin": false,"rights": "full",)"},
        {"a read-only collaborator", "8", entry("read-only", false), "", 3, 1,
         R"({"admin": false,"rights": "read-only",)"},
        {"an administrator whose entry says read-only", "8", entry("read-only", true), "", 3, 0,
         R"({"admin": true,"rights": "full",)"},
        {"a restricted collaborator", "8", entry("restricted", false),
         R"(, "restricted_access": [{"id": 1, "permissions": "read-only"},)"
         R"( {"id": 2, "permissions": "read-and-write"}, {"id": 3, "permissions": "read-and-write"}])",
         3, 2,
         R"({"admin": false,"restricted_access": {"read-and-write": [2, 3],"read-only": [1]},)"
         R"("rights": "restricted",)"},
        {"the owner without an entry", "7", "", "", -1, 0, R"({"admin": true,"rights": "full",)"},
    };
    // Each case reached by an open, then each by a refresh of the schedule
    // open with the case before: the record of every answer is the open one.
    for (const bool byRefresh : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byRefresh ? ", by a refresh" : ", by an open"));
            // The case's name is used for the user and for the schedule, so a record left over
            // from the case before would show at once. The three employees are there for the
            // restricted access to refer to.
            document =
                R"({"employee": {"cu": [{"id": 1, "lastname": "A", "position": 1},)"
                R"( {"id": 2, "lastname": "B", "position": 2}, {"id": 3, "lastname": "C", "position": 3}]},)"
                R"( "timestamps": {"adb": "A", "sdb": "B"}, "user": {"id": 7, "email": "a@b.test", "name": ")" +
                std::string(c.name) + R"("}, "schedule": {"id": 4, "api_id": "abc", "name": ")" +
                std::string(c.name) + R"(", "owner": {"id": )" + c.owner + R"(, "email": "o@b.test"})" +
                c.collaborator + "}" + c.access + "}";
            if (byRefresh)
                ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
            else
                ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
            EXPECT_EQ(Narrow(rig->client->GetOpenSchedule()->GetName()), c.name) << "the answer's record";
            // -1 stands for the owner without an entry; the other rows use the entry with the id
            // 3.
            EXPECT_EQ(rig->data->GetCurrentCollaboratorID(), c.collaboratorId);
            EXPECT_EQ(rig->data->IsCurrentUserFull(), c.rights == 0);
            EXPECT_EQ(rig->data->IsCurrentUserReadOnlyRights(), c.rights == 1);
            EXPECT_EQ(rig->data->IsCurrentUserRestricted(), c.rights == 2);
            EXPECT_EQ(Narrow(rig->client->GetUser()->GetName()), c.name) << "the document's user record";
            // One more request, because the update query shows what the client believes only in a
            // request sent after the document was taken in.
            ASSERT_EQ(rig->client->RefreshScheduleData(), 0);
            EXPECT_EQ(server.Seen().back().body,
                      R"({"update_query": )" + std::string(c.query) + R"("tsadb": "A","tssdb": "B"}})");
        }
}

TEST_F(RestPipelineTest, ChangeLogNeverWritesMoreThanTheLimit)
{
    // A real login and an open schedule are needed; both come from canned
    // answers here.
    ServeOwnSchedule(server);
    // The answer ignores the limit and sends three records, their ids given as a number, a text
    // and a fraction, with a fractional total.
    server.server().Get("/v1/schedules/abc/change-log", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(
            R"({"data": {"records": [{"change_log_id": 3}, {"change_log_id": "2"}, {"change_log_id": 1.9}],)"
            R"( "total_record_count": 250.7}})",
            "application/json");
    });
    Start();
    LogIn();
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    EXPECT_EQ(rig->data->GetCurrentCollaboratorID(), 1);

    // One entry more than the limit passed below. It must still be null afterwards, even though
    // the answer would have filled it.
    qmt_rest_api::IApiScheduleChangeLogRecord* records[3] = {nullptr, nullptr, nullptr};
    std::int32_t count = -1;
    std::int32_t total = -1;
    ASSERT_EQ(rig->client->GetChangeLog(200, 2, records, &count, &total), 0);
    EXPECT_EQ(count, 2);
    // 250.7 is cut to 250. The total is that of the service and has nothing to do with the two
    // records handed out.
    EXPECT_EQ(total, 250);
    EXPECT_EQ(records[0]->GetID(), 3);
    EXPECT_EQ(records[1]->GetID(), 2);
    // The answer's records name no schedule; the id is that of the open one.
    EXPECT_EQ(records[1]->GetScheduleID(), 4);
    EXPECT_EQ(records[2], nullptr) << "the answer's third record went past the caller's limit";
    // Both records were handed out with a reference for the caller.
    records[0]->Release();
    records[1]->Release();
    const auto seen = server.Seen();
    EXPECT_EQ(seen.back().target, "/v1/schedules/abc/change-log?offset=200&limit=2&rok=1&lang=en");
}

// The change log's answers: the total as the reader rules read it (-1 when
// the answer gives none), entries taken whatever their values, and an answer
// without records is invalid, leaving no record and the total as it was.
// Without an open schedule nothing is sent.
TEST_F(RestPipelineTest, ChangeLogPagesAndTheirTotals)
{
    ServeOwnSchedule(server);
    std::string answer;
    server.server().Get("/v1/schedules/abc/change-log",
                        [&answer](const httplib::Request&, httplib::Response& res) {
                            res.set_header("QMT-Status", "success");
                            res.set_content(answer, "application/json");
                        });
    Start();
    LogIn();
    ChangeLogList list;
    // 99 is a mark: a failed call must leave it, while a successful one without a total writes -1.
    std::int32_t total = 99;
    EXPECT_EQ(rig->client->GetChangeLog(0, 100, list, &total), 5);
    EXPECT_EQ(total, 99);
    // Nothing but the login may have been sent, as there is no schedule whose log could be asked
    // for.
    EXPECT_TRUE(server.Seen().empty() || server.Seen().back().path != "/v1/schedules/abc/change-log");
    ASSERT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), 0);
    // A good answer needs an object with a list of objects in it; the total may be missing, a text
    // or of a wrong type without doing harm. In the last row the first entry is good and has been
    // read when the bad one is met, and still no record may come out.
    const struct
    {
        const char* name;
        std::string data;
        int result;
        std::int32_t total;
        std::size_t records;
    } cases[] = {
        {"an empty page", R"({"records": [], "total_record_count": 0})", 0, 0, 0},
        {"no total", R"({"records": [{"change_log_id": 1}]})", 0, -1, 1},
        {"a total as text", R"({"records": [], "total_record_count": "250"})", 0, 250, 0},
        {"a total that is no number", R"({"records": [], "total_record_count": [250]})", 0, -1, 0},
        {"no records", R"({"total_record_count": 3})", 5, 99, 0},
        {"records that are no array", R"({"records": {}, "total_record_count": 3})", 5, 99, 0},
        {"data that is no object", R"([])", 5, 99, 0},
        {"an entry that is no object after a good one", R"({"records": [{"change_log_id": 1}, 2]})", 5, 99,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = R"({"data": )" + c.data + "}";
        // New for each case, so the size counts the records of this answer only.
        ChangeLogList page;
        std::int32_t pageTotal = 99;
        MessageRecorder messages;
        EXPECT_EQ(rig->client->GetChangeLog(0, 100, page, &pageTotal), c.result);
        EXPECT_EQ(pageTotal, c.total);
        EXPECT_EQ(page.items.size(), c.records);
        EXPECT_EQ(messages.ids, c.result == 0 ? std::vector<int>{} : std::vector<int>{660});
    }
    // An entry is taken whatever its values: missing ones keep their defaults.
    answer =
        R"({"data": {"records": [{"change_log_id": -5, "table_name": "data_employee", "collaborator_id": "3",)"
        R"( "operation": "delete", "created_at": "2024-05-01 13:45:10"}], "total_record_count": 1}})";
    ChangeLogList page;
    // The total may be left out by passing null.
    ASSERT_EQ(rig->client->GetChangeLog(0, 100, page, nullptr), 0);
    ASSERT_EQ(page.items.size(), 1u);
    // The list keeps the record, so a reference is enough here and there is nothing to release.
    qmt_rest_api::IApiScheduleChangeLogRecord& entry = *page.items[0];
    EXPECT_EQ(entry.GetID(), -5);
    // The answer has no record id, which leaves the default of -1, whereas the id of -5 above is
    // taken as it came.
    EXPECT_EQ(entry.GetRecordID(), -1);
    EXPECT_EQ(entry.GetCollaboratorID(), 3);
    EXPECT_EQ(entry.GetScheduleID(), 4) << "the open schedule's";
    EXPECT_EQ(std::u16string(entry.GetTableName()), u"data_employee");
    EXPECT_EQ(std::u16string(entry.GetOperation()), u"delete");
    EXPECT_EQ(std::u16string(entry.GetDetails()), u"");
    EXPECT_EQ(std::u16string(entry.GetCreatedAt()), u"2024-05-01 13:45:10");
}

TEST_F(RestPipelineTest, DataDocumentWithoutOwnCollaboratorGrantsNothingToANonOwner)
{
    std::string document;
    AnswerDataWith(document);
    Start();
    LogIn();
    // Left without its closing brace: each case ends the document itself, with a schedule record
    // or without one.
    const std::string head =
        R"({"timestamps": {"adb": "1:1", "sdb": "1:1"}, "user": {"id": 7, "email": "a@b.test"})";
    // The caller is user 7. Only the last row names him as the owner; the one before does too, but
    // its api_id holds a slash and makes the record invalid. The three failing rows come first,
    // while no schedule is open.
    const struct
    {
        const char* name;
        std::string document;
        int result;
    } cases[] = {
        {"owned by someone else",
         head +
             R"(, "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 8, "email": "x@b"}}})",
         5},
        {"no schedule record", head + "}", 5},
        {"invalid schedule record",
         head +
             R"(, "schedule": {"id": 4, "api_id": "a/b", "name": "P", "owner": {"id": 7, "email": "a@b"}}})",
         5},
        {"owned by the caller",
         head +
             R"(, "schedule": {"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b"}}})",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document = c.document;
        MessageRecorder messages;
        EXPECT_EQ(rig->client->OpenSchedule(u"abc", u"", -1), c.result);
        // A refused document must not leave a half-open schedule behind.
        EXPECT_EQ(rig->client->IsScheduleOpen(), c.result == 0);
        EXPECT_EQ(messages.ids, c.result == 0 ? std::vector<int>{} : std::vector<int>{608});
    }
    // Refers to the schedule of the last row, the one that opened.
    EXPECT_TRUE(rig->client->GetOpenSchedule()->IsOwnedByCurrentUser());
}

// The call gives its findings in two ways: the error text is replaced, the grants are added to
// what the caller's list already holds. The marks "before" and "kept" show which of the two was
// touched.
TEST_F(RestPipelineTest, SelfHostedConnectionTest)
{
    std::string answer;
    server.server().Post("/v1/schedules/test-connection",
                         [&answer](const httplib::Request&, httplib::Response& res) {
                             res.set_header("QMT-Status", "success");
                             res.set_content(answer, "application/json");
                         });
    // The same answer at the path of an existing schedule, which is used when the call is given an
    // api_id.
    server.server().Post("/v1/schedules/abc/test-connection",
                         [&answer](const httplib::Request&, httplib::Response& res) {
                             res.set_header("QMT-Status", "success");
                             res.set_content(answer, "application/json");
                         });
    Start();
    std::u16string error = u"before";
    std::vector<std::u16string> grants = {u"kept"};
    // Called before the login, so it ends with 1 and must not get as far as the service.
    EXPECT_EQ(rig->client->TestSelfHostedConnection(u"db", 3306, u"u", u"p", error, grants, u""), 1);
    LogIn();

    answer = R"({"data": {"connection_error": "refused", "grants": ["x"]}})";
    ASSERT_EQ(
        rig->client->TestSelfHostedConnection(u"db.example", 3307, u"planner", u"pw \"1", error, grants, u""),
        0);
    // A refused connection is a successful test with a bad outcome: the call returns 0 and the
    // reason is in the error text. The grants in the same answer are not taken over.
    EXPECT_EQ(error, u"refused");
    EXPECT_EQ(grants, std::vector<std::u16string>{u"kept"});
    // Compared as text again: address, password, port, username in this order, and the quote in
    // the password is escaped.
    EXPECT_EQ(server.Seen().back().body,
              R"({"sh_server_address": "db.example","sh_server_password": "pw \"1",)"
              R"("sh_server_port": 3307,"sh_server_username": "planner"})");

    // A connection_error that is no text counts as no error, so the grants are read and the old
    // error text is cleared.
    answer = R"({"data": {"connection_error": 5, "grants": ["USAGE", "SELECT"]}})";
    ASSERT_EQ(rig->client->TestSelfHostedConnection(u"db", 3306, u"u", u"p", error, grants, u"abc"), 0);
    EXPECT_EQ(error, u"");
    // The two new grants follow the one that the caller had put in.
    EXPECT_EQ(grants, (std::vector<std::u16string>{u"kept", u"USAGE", u"SELECT"}));
    EXPECT_EQ(server.Seen().back().path, "/v1/schedules/abc/test-connection");

    error = u"before";
    answer = R"({"data": {"grants": []}})";
    ASSERT_EQ(rig->client->TestSelfHostedConnection(u"db", 3306, u"u", u"p", error, grants, u""), 0);
    EXPECT_EQ(error, u"") << "no grants is a working connection all the same";
    EXPECT_EQ(grants.size(), 3u);

    MessageRecorder messages;
    error = u"before";
    // Null is no error text, and there is no list of grants. Here the caller's variables keep
    // their values, in contrast to the empty list above.
    answer = R"({"data": {"connection_error": null}})";
    EXPECT_EQ(rig->client->TestSelfHostedConnection(u"db", 3306, u"u", u"p", error, grants, u""), 5)
        << "an answer with neither an error nor grants says nothing of the connection";
    EXPECT_EQ(error, u"before");
    EXPECT_EQ(grants.size(), 3u);
    // The first grant is read and added before the number after it is found to be wrong, so this
    // failure does leave a trace in the list.
    answer = R"({"data": {"grants": ["A", 3]}})";
    EXPECT_EQ(rig->client->TestSelfHostedConnection(u"db", 3306, u"u", u"p", error, grants, u""), 5);
    EXPECT_EQ(messages.ids, (std::vector<int>{626, 626}));
    EXPECT_EQ(grants.back(), u"A") << "what was read before the bad element stays";
}

// A list answer of records whose element is no object (a number, a text,
// null, a list, a flag) is an invalid answer, wherever the element stands:
// the request fails with bad_data_in_payload, says so with its own message,
// and hands the caller no records, neither those before it nor those after.
TEST_F(RestPipelineTest, ARecordListWithAnElementThatIsNoObjectIsAnInvalidAnswer)
{
    const std::string collaborator = R"({"id": 5, "schedule_id": 4, "email": "ann@b.test"})";
    const std::string schedule = R"({"id": 4, "api_id": "abc", "name": "P", "owner": {"id": 7, "email": "a@b.test"}})";
    std::string answer;
    // One handler for the four requests. The document around the list differs between them and is
    // built by the row's own function.
    const auto reply = [&answer](const httplib::Request&, httplib::Response& res) {
        res.set_header("QMT-Status", "success");
        res.set_content(answer, "application/json");
    };
    server.server().Get("/v1/schedules/abc/collaborators", reply);
    server.server().Post("/v1/schedules/abc/collaborators", reply);
    server.server().Get("/v1/schedules", reply);
    Start();
    LogIn();
    CRestAPI& client = *rig->client;
    // Describes one request that returns a list: how its answer wraps the list, a good record for
    // it, the call and the message of its failure. The record is a reference to one of the strings
    // above, which outlive the table.
    struct Endpoint
    {
        const char* name;
        // Puts the text of a list into the answer's document, bare under "data" or beside the
        // user's record.
        std::function<std::string(const std::string& list)> answer;
        const std::string& record;
        std::function<std::pair<int, std::size_t>()> call; // result and records handed out
        int message;
    };
    // Each call uses a list of its own and reports its size together with the result, so a failing
    // call that left records in it would be noticed.
    const Endpoint endpoints[] = {
        {"collaborators", [](const std::string& list) { return R"({"data": )" + list + "}"; }, collaborator,
         [&] {
             CollaboratorList list;
             const int result = client.GetCollaborators(u"abc", list, false, -1);
             return std::pair{result, list.items.size()};
         },
         MsgGetCollaborators},
        {"collaborators with the current user",
         [](const std::string& list) {
             return R"({"data": {"collaborators": )" + list + R"(, "user": {"id": 7, "email": "a@b.test"}}})";
         },
         collaborator,
         [&] {
             CollaboratorList list;
             const int result = client.GetCollaborators(u"abc", list, true, -1);
             return std::pair{result, list.items.size()};
         },
         MsgGetCollaborators},
        {"invitations", [](const std::string& list) { return R"({"data": )" + list + "}"; }, collaborator,
         [&] {
             CollaboratorList list;
             const int result = client.AddCollaborators(u"abc", uR"([{"email": "c@b.test"}])", list);
             return std::pair{result, list.items.size()};
         },
         MsgAddCollaborators},
        {"schedules", [](const std::string& list) { return R"({"data": )" + list + "}"; }, schedule,
         [&] {
             ApiObjectList list;
             const int result = client.GetSchedules(list, false, false);
             return std::pair{result, list.items.size()};
         },
         MsgGetSchedules},
    };
    for (const Endpoint& endpoint : endpoints) {
        SCOPED_TRACE(endpoint.name);
        // A good answer first. It shows that the row's document and record are accepted, so that
        // the failures below are due to the inserted element.
        answer = endpoint.answer("[" + endpoint.record + ", " + endpoint.record + "]");
        ASSERT_EQ(endpoint.call(), (std::pair<int, std::size_t>{0, 2})) << "two whole records";
        for (const char* element : {"3", "\"ann@b.test\"", "null", "[]", "true"}) {
            // The wrong element stands before, between and after good records. In the last two
            // lists good records have already been read when it is met.
            for (const std::string& list :
                 {"[" + std::string(element) + ", " + endpoint.record + "]",
                  "[" + endpoint.record + ", " + element + ", " + endpoint.record + "]",
                  "[" + endpoint.record + ", " + element + "]"}) {
                SCOPED_TRACE(list);
                answer = endpoint.answer(list);
                MessageRecorder messages;
                rig->log.clear();
                // Result 5 and no record, in one comparison.
                EXPECT_EQ(endpoint.call(), (std::pair<int, std::size_t>{5, 0}));
                EXPECT_EQ(messages.ids, std::vector<int>{endpoint.message});
                ASSERT_EQ(rig->log.size(), 1u);
                EXPECT_NE(rig->log[0].find(u"Error code: bad_data_in_payload"), std::u16string::npos)
                    << Narrow(rig->log[0]);
            }
        }
    }
}

// The answer's UTF-8 is checked with runs of ASCII passed over sixteen and
// eight bytes at a time: a sequence must be judged wherever it falls after
// such a run, and one that the end of a piece cuts is left open.
TEST(RestUtf8, OpenTailWhereverASequenceFalls)
{
    // Two expectations for each sequence, as the same bytes may be unfinished at the end of a
    // piece but wrong when something else follows.
    struct Case
    {
        const char* sequence;
        int atEnd; // the open tail when the sequence ends the bytes
        int inside; // the open tail when ASCII follows it
    };
    // The value is 0 for complete text, the number of bytes of an unfinished sequence, or -1 for
    // an error. E2 82 lacks its third byte: at the end this gives 2, but with a "y" behind it -1,
    // since "y" cannot continue it.
    const Case cases[] = {
        {"\xE2\x82\xAC", 0, 0}, // complete
        {"\xC3\xA9", 0, 0},
        {"\xF0\x9F\x98\x80", 0, 0},
        {"\xE2", 1, -1}, // cut: open at the end, an error before ASCII
        {"\xE2\x82", 2, -1},
        {"\xF0\x9F\x98", 3, -1},
        {"\x80", -1, -1}, // a stray continuation byte
        {"\xC0\xAF", -1, -1}, // an overlong form
        {"\xED\xA0\x80", -1, -1}, // an encoded surrogate
    };
    for (const Case& sequence : cases) {
        // Up to 40 letters in front, which is two blocks of sixteen and one of eight. The sequence
        // thus starts at each position within a block and also lies across the border of two.
        for (std::size_t before = 0; before <= 40; ++before) {
            const std::string ascii(before, 'x');
            EXPECT_EQ(qmt_rest::Utf8OpenTail(ascii + sequence.sequence), sequence.atEnd)
                << before << " " << sequence.sequence;
            // At least one letter follows, also when none stands in front, so this is always the
            // case of a sequence with something behind it.
            EXPECT_EQ(qmt_rest::Utf8OpenTail(ascii + sequence.sequence + std::string(before + 1, 'y')),
                      sequence.inside)
                << before << " " << sequence.sequence;
        }
    }
}

// The download's progress counts the opening braces of the document: every
// byte is looked at sixteen or eight at a time, so a brace must count wherever
// it falls in a block and nothing else may (bytes that differ from "{" only in
// the high bit, or that carry into a neighbour when compared), and the counts
// kept per column must not overflow on a long run of braces.
TEST(RestProgress, CountsOpeningBracesAtEveryPosition)
{
    // Lengths up to 40 take in texts shorter than eight bytes, whole blocks and blocks with a
    // rest, each with the brace at every position in turn.
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string block(length, 'x');
            block[at] = '{';
            EXPECT_EQ(qmt_rest::CountOpeningBraces(block.data(), block.size()), 1) << length << " " << at;
        }
    }
    // The brace is 7B. FB is the same with the high bit set, and 7A and 7C are its neighbours.
    // Four real braces are among these fifteen bytes, the last of them written as an escape.
    const char lookalikes[] = "\xFB\x7A\x7C\x00\xFF\x80\x7F}[{\xFB{{\x01\x7B";
    // The length comes from sizeof, without the closing zero: the text has a zero byte inside, at
    // which a search for its end would stop.
    EXPECT_EQ(qmt_rest::CountOpeningBraces(lookalikes, sizeof lookalikes - 1), 4);
    const std::string braces(64, '{');
    EXPECT_EQ(qmt_rest::CountOpeningBraces(braces.data(), braces.size()), 64);
    // Starts three bytes into the string, so that the blocks do not begin where the string's
    // memory does.
    EXPECT_EQ(qmt_rest::CountOpeningBraces(braces.data() + 3, 50), 50);
    // With the added brace the text is 16 bytes long and holds five braces. Repeated, each block
    // looks the same, and a false match in one column would add up: 50 times 5 must give 250.
    const std::string lookalikeRun = std::string(lookalikes, sizeof lookalikes - 1) + "{";
    std::string run;
    for (int i = 0; i < 50; ++i)
        run += lookalikeRun;
    EXPECT_EQ(qmt_rest::CountOpeningBraces(run.data(), run.size()), 250);
    // With 16 columns a run of 255 * 16 braces brings each column to 255, the largest value of a
    // byte, and one block more would make it start again at 0. The third length has two such
    // rounds and 37 bytes more, which is two blocks and a rest of five.
    for (const std::size_t length : {std::size_t(255 * 16), std::size_t(256 * 16), std::size_t(2 * 255 * 16 + 37)}) {
        const std::string many(length, '{');
        EXPECT_EQ(qmt_rest::CountOpeningBraces(many.data(), many.size()), std::int64_t(length)) << length;
    }
}

} // namespace
