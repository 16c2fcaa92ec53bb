// Two services on one MariaDB store, as behind a load balancer: one client's
// consecutive requests reach them in turn.

#include "TestService.h"

namespace vm::server::test {
namespace {

class TwoInstancesTest : public MariaDbFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_firstPort = m_port;
        m_otherDatabase = std::make_unique<Database>(m_store->location());
        m_otherService = makeService(*m_otherDatabase);
        m_otherServer = makeServer(*m_otherService);
        m_secondPort = m_otherServer->bind();
        ASSERT_GT(m_secondPort, 0);
        m_otherThread = std::thread([this] { m_otherServer->run(); });
    }

    void TearDown() override
    {
        if (m_otherServer)
            m_otherServer->stop();
        if (m_otherThread.joinable())
            m_otherThread.join();
        m_otherServer.reset();
        m_otherService.reset();
        m_otherDatabase.reset();
        ServiceFixture::TearDown();
    }

    // The next request goes to the other instance.
    Answer next(const std::string& method, const std::string& path, const std::string& token,
                const Json& body = Json())
    {
        m_port = m_port == m_firstPort ? m_secondPort : m_firstPort;
        return body.is_null() ? call(method, path, token) : call(method, path, token, body);
    }

    int m_firstPort = 0, m_secondPort = 0;
    std::unique_ptr<Database> m_otherDatabase;
    std::unique_ptr<Service> m_otherService;
    std::unique_ptr<HttpServer> m_otherServer;
    std::thread m_otherThread;
};

TEST_F(TwoInstancesTest, OneClientServedAlternately)
{
    addUser("anna@example.org");
    addUser("ben@example.org");

    // Failed logins count on both instances together.
    const Json wrong = {{"email", "anna@example.org"}, {"password", "wrong"}};
    const Json right = {{"email", "anna@example.org"}, {"password", "secret-1"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(next("POST", "login", "", wrong).errorCode(), "invalid_credentials");
    EXPECT_EQ(next("POST", "login", "", right).errorCode(), "too_may_requests");
    EXPECT_EQ(next("POST", "login", "", right).errorCode(), "too_may_requests");
    m_now += 16 * 60;

    // A token issued by one instance is accepted by the other.
    auto login = next("POST", "login", "", right);
    ASSERT_EQ(login.qmtStatus, "success") << login.body;
    const auto token = login.data().at("token").get<std::string>();
    EXPECT_EQ(next("GET", "user", token).qmtStatus, "success");
    const auto other = next("POST", "login", "", Json{{"email", "ben@example.org"}, {"password", "secret-1"}})
                           .data()
                           .at("token")
                           .get<std::string>();

    // Data changed through one instance is seen through the other.
    auto created = next("POST", "schedules", token, Json{{"name", "Shared"}, {"active", true}});
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    const auto apiId = created.data().at("api_id").get<std::string>();
    invite(token, apiId, "ben@example.org", "full");
    auto document = next("GET", "schedules/" + apiId + "/data", token);
    ASSERT_EQ(document.qmtStatus, "success") << document.body;
    auto changed =
        next("POST", "schedules/" + apiId + "/data", token,
             Json{{"schedule_data", {{"employee", {{"c", Json::array({{{"firstname", "Ann"}}})}}}}},
                  {"update_query", updateQuery(document.json, true, "full")}});
    ASSERT_EQ(changed.qmtStatus, "success") << changed.body;
    auto othersDocument = next("GET", "schedules/" + apiId + "/data", other);
    ASSERT_EQ(othersDocument.qmtStatus, "success") << othersDocument.body;
    EXPECT_EQ(othersDocument.json["employee"]["cu"].size(), 1u);

    // A restore started on one instance takes slices and its finish on the
    // other; the other client's next refresh, anywhere, gets schedule_restored.
    auto started = next("POST", "schedules/" + apiId + "/restore/start", token,
                        Json{{"backed_up_schedule_id", nullptr}, {"creator", "vm6"}});
    ASSERT_EQ(started.qmtStatus, "success") << started.body;
    const auto restore = std::to_string(started.data().at("id").get<std::int64_t>());
    EXPECT_EQ(next("POST", "schedules/" + apiId + "/restore/" + restore + "/data", token,
                   Json{{"schedule_data",
                         {{"employee", {{"c", Json::array({{{"id", 7}, {"firstname", "Zoe"}}})}}}}}})
                  .qmtStatus,
              "success");
    EXPECT_EQ(next("POST", "schedules/" + apiId + "/restore/" + restore + "/finish", token).qmtStatus,
              "success");
    auto refresh = next("POST", "schedules/" + apiId + "/data", other,
                        Json{{"update_query", updateQuery(othersDocument.json, false, "full")}});
    EXPECT_EQ(refresh.errorCode(), "schedule_restored") << refresh.body;

    // A notification set through one instance reaches the token once, on
    // whichever instance answers first.
    const auto id = m_otherService->setNotification({{"en", "Maintenance"}}, "information", false, false);
    int carried = 0;
    for (int i = 0; i < 4; ++i)
        carried +=
            next("GET", "user", token).json.value("notification", Json::object()).value("id", "") == id;
    EXPECT_EQ(carried, 1);

    // A password change on one instance revokes the old token on both.
    EXPECT_EQ(
        next("PUT", "user", token, Json{{"authentication", "secret-1"}, {"password", "secret-2"}}).qmtStatus,
        "success");
    EXPECT_EQ(next("GET", "user", token).errorCode(), "invalid_token");
    EXPECT_EQ(next("GET", "user", token).errorCode(), "invalid_token");
}

using StoreSessionsTest = MariaDbFixture;

// Sessions that the server ended while they rested in the pool (wait_timeout,
// a restart, an administrator's KILL) are replaced, not handed to requests.
TEST_F(StoreSessionsTest, SessionsEndedByTheServerAreReplaced)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    ASSERT_EQ(call("GET", "user", token).qmtStatus, "success");
    const auto schema = parseMariaDbAddress(m_store->location()).schema;
    auto root = openMariaDbServer(parseMariaDbAddress(m_store->location()));
    std::vector<std::int64_t> sessions;
    {
        auto row = root->query("SELECT id FROM information_schema.processlist WHERE db = ?");
        row.bind(1, schema);
        while (row.step())
            sessions.push_back(row.getInt(0));
    }
    ASSERT_FALSE(sessions.empty());
    for (const auto id : sessions)
        root->exec(("KILL " + std::to_string(id)).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("GET", "user", token).qmtStatus, "success") << i;
}

} // namespace
} // namespace vm::server::test
