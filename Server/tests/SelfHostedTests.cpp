// Self-hosted schedules on the test MariaDB server with an account of their
// own: the schema the service assigns, the sealed and write-only password,
// the connection test of a schedule, purge, a server that goes away, and the
// data tables that must not drift from the service's MariaDB store.
#include "TestService.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vm::server::test {
namespace {

// A loopback port on which nothing listens.
unsigned closedPort()
{
    // The address keeps port 0, so bind lets the system pick a free port and getsockname reads
    // which one. The socket never listens and is closed again, so a connection to the port is
    // refused at once instead of timing out.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A loopback listener that nothing accepts from: connections complete and
// are never answered. -1 when it cannot be made.
int silentListener(unsigned& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes up to about 64 waiting connections by itself, without an accept. This
    // is what makes a client believe that it has reached a server. The port is set only on
    // success, and the caller closes the returned descriptor.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Gives every test a MariaDB account of its own, an owner, an admin and one self-hosted schedule,
// "Remote", whose id is in apiId. Tests speak to the service over call() and look behind it in two
// places: count() reads the schedule's schema, and m_database is the service's own store.
class SelfHostedTest : public ServiceFixture
{
protected:
    StoreKind storeKind() const override { return StoreKind::SelfHosted; }

    void SetUp() override
    {
        ServiceFixture::SetUp();
        // A skip or fatal failure in the base class returns only from its own SetUp, so it must be
        // looked for here before m_store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A schema part, x, is added for the parse; settings() takes just the host and port from
        // the result.
        m_root = parseMariaDbAddress(m_store->server() + "/x");
        m_account = "vm_sh_" + std::to_string(std::random_device{}());
        auto root = openMariaDbServer(m_root);
        root->exec(("CREATE USER `" + m_account + "`@'%' IDENTIFIED BY '" + kPassword + "'").c_str());
        // An underscore is a wildcard in the database name of a grant, so it is escaped. The
        // account gets all rights on schemas that start with "velmora_", which covers the names
        // the service assigns, and none on others.
        root->exec(("GRANT ALL ON `velmora\\_%`.* TO `" + m_account + "`@'%'").c_str());
        addUser("owner@example.org");
        owner = login("owner@example.org");
        addUser("admin@example.org");
        admin = login("admin@example.org");
        auto created = call("POST", "schedules", owner, newSchedule("Remote"));
        ASSERT_EQ(created.qmtStatus, "success") << created.body;
        apiId = created.data().at("api_id").get<std::string>();
        // The last argument sets the admin apart from the plain "full" collaborator whom a later
        // test invites without it, and who may not test the connection.
        invite(owner, apiId, "admin@example.org", "full", true);
    }

    void TearDown() override
    {
        // The account name is still empty when SetUp returned early, and then there is no user to
        // drop.
        if (!m_account.empty())
            openMariaDbServer(m_root)->exec(("DROP USER IF EXISTS `" + m_account + "`@'%'").c_str());
        ServiceFixture::TearDown();
    }

    // The default is the account's real password. Tests pass an empty one to make the service fall
    // back on the stored password, and "wrong" to have the login denied.
    Json settings(const std::string& password = kPassword) const
    {
        return {{"sh_server_address", m_root.host}, {"sh_server_port", m_root.port},
                {"sh_server_username", m_account},  {"sh_server_password", password},
                {"sh_server_name", "Plans"},        {"sh_server_description", "in the basement"}};
    }
    Json newSchedule(const std::string& name, const Json& server) const
    {
        Json body = {{"active", true}, {"change_log", true}, {"description", ""},   {"language_code", "en"},
                     {"link", ""},     {"name", name},       {"sample_data", false}};
        // update() adds the server's keys to the body; a key present in both would take the value
        // from the server settings.
        body.update(server);
        return body;
    }
    Json newSchedule(const std::string& name) const { return newSchedule(name, settings()); }

    // Returns the whole answer, not its data part, because updateQuery() takes the document in
    // that form. The check is an EXPECT since a fatal assertion cannot be used in a function that
    // returns a value.
    Json open(const std::string& token)
    {
        auto answer = call("GET", "schedules/" + apiId + "/data", token);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        return answer.json;
    }
    // The document tells the service which state the client last saw. The answer to a successful
    // change can serve as the document of the next one, as the purge test does with created.json.
    Answer change(const std::string& token, const Json& document, const Json& data)
    {
        return call("POST", "schedules/" + apiId + "/data", token,
                    Json{{"update_query", updateQuery(document, true, "full")}, {"schedule_data", data}});
    }
    // Runs directly on the schedule's schema and returns the first column of the first row, so the
    // SQL should be a COUNT or another query that always yields a row.
    std::int64_t count(const std::string& sql)
    {
        auto c = dataOf(apiId);
        auto row = c->query(sql);
        row.step();
        return row.getInt(0);
    }

    std::int64_t sessionsOnTheServer(std::int64_t expected);

    // Distinctive enough that a search for it in an answer does not match other text by chance.
    static constexpr const char* kPassword = "Sh-9d41b7-secret";
    MariaDbAddress m_root;
    std::string m_account, owner, admin, apiId;
};

TEST_F(SelfHostedTest, DataLiveInTheAssignedSchemaAndThePasswordIsSealed)
{
    auto record = call("GET", "schedules/" + apiId + "?rshd=1", owner);
    ASSERT_EQ(record.qmtStatus, "success") << record.body;
    const auto schema = record.data()["schema_name"].get<std::string>();
    // The "velmora_" prefix has to agree with the grant in SetUp, or the account could not use the
    // schema.
    EXPECT_TRUE(std::regex_match(schema, std::regex("velmora_[0-9a-f]{24}"))) << schema;
    EXPECT_EQ(record.data()["self_hosted"], true);
    EXPECT_EQ(record.data()["sh_server_username"], m_account);
    // The field is present but empty, so a client can send the record back unchanged without
    // losing the password: an empty one keeps what is stored.
    EXPECT_EQ(record.data()["sh_server_password"], "");

    auto document = open(owner);
    ASSERT_EQ(
        change(owner, document, {{"employee", {{"c", Json::array({{{"firstname", "Ada"}}})}}}}).qmtStatus,
        "success");
    // The items are in the schema, none in the service's own store.
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE deleted = 0"), 1);
    {
        // The two counts are added so that one zero covers both tables. The password column is
        // then read past the service, to see what is really stored.
        auto c = m_database->acquire();
        auto row = c->query("SELECT (SELECT COUNT(*) FROM items) + (SELECT COUNT(*) FROM schedule_data)");
        row.step();
        EXPECT_EQ(row.getInt(0), 0);
        auto sealed = c->query("SELECT sh_server_password FROM schedules WHERE api_id = ?");
        sealed.bind(1, apiId);
        ASSERT_TRUE(sealed.step());
        EXPECT_FALSE(sealed.getText(0).empty());
        EXPECT_EQ(sealed.getText(0).find(kPassword), std::string::npos);
    }
    // No answer carries the password.
    for (const std::string& path :
         {std::string("schedules?rscc=1"), "schedules/" + apiId + "?rshd=1&rsrc=1&rscc=1"})
        EXPECT_EQ(call("GET", path, owner).body.find(kPassword), std::string::npos) << path;
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", owner).body.find(kPassword), std::string::npos);
}

TEST_F(SelfHostedTest, UpdateKeepsThePasswordAndRefusesSettingsThatDoNotReachTheData)
{
    // An absent or empty password keeps the stored one.
    for (const Json& body :
         {Json{{"name", "Renamed"}}, Json(settings("")), Json{{"sh_server_name", "Other"}}}) {
        // The updates build on each other: the last one sets the server name to "Other", which the
        // check after the refused updates relies on.
        auto updated = call("PUT", "schedules/" + apiId, owner, body);
        ASSERT_EQ(updated.qmtStatus, "success") << body.dump() << updated.body;
        EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", owner).qmtStatus, "success") << body.dump();
    }
    // Settings that do not reach the schema are refused with the reason, and
    // the stored ones stay.
    const struct
    {
        Json body;
        std::string reason;
    } refused[] = {
        {settings("wrong"), "Access denied"},
        {Json{{"sh_server_port", closedPort()}}, "connect"},
        {Json{{"sh_server_address", ""}}, "cannot be removed"},
    };
    // The second and third bodies carry a single setting each, so the service has to combine it
    // with the stored ones before it tries the server.
    for (const auto& c : refused) {
        auto answer = call("PUT", "schedules/" + apiId, owner, c.body);
        EXPECT_EQ(answer.errorCode(), "self_hosted_server_error") << answer.body;
        // Only an error answer has a message to read. The guard lets an unexpected success be
        // reported by the check above without reading a field that is absent.
        if (answer.qmtStatus == "error") {
            EXPECT_NE(answer.json["error"]["message"].get<std::string>().find(c.reason), std::string::npos)
                << answer.body;
        }
    }
    auto record = call("GET", "schedules/" + apiId + "?rshd=1", owner);
    EXPECT_EQ(record.data()["sh_server_port"], m_root.port);
    // The refused body with the wrong password also carried the name "Plans". Finding "Other" here
    // shows that a refused update is not stored in part.
    EXPECT_EQ(record.data()["sh_server_name"], "Other");
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", owner).qmtStatus, "success");

    // A schedule of the service's own store does not move to a server.
    auto local = call("POST", "schedules", owner, Json{{"name", "Local"}});
    ASSERT_EQ(local.qmtStatus, "success") << local.body;
    EXPECT_EQ(
        call("PUT", "schedules/" + local.data()["api_id"].get<std::string>(), owner, settings()).errorCode(),
        "self_hosted_server_error");
}

TEST_F(SelfHostedTest, ConnectionTestUsesTheStoredPasswordOnlyForItsOwnServer)
{
    const auto path = "schedules/" + apiId + "/test-connection";
    for (const auto* token : {&owner, &admin}) {
        // The password sent is empty, so a successful login must have used the stored one. The
        // grants that come back name the account, which shows who was logged in.
        auto granted = call("POST", path, *token, settings(""));
        ASSERT_EQ(granted.qmtStatus, "success") << granted.body;
        ASSERT_TRUE(granted.data().contains("grants")) << granted.body;
        EXPECT_NE(granted.data()["grants"].dump().find(m_account), std::string::npos) << granted.body;
    }
    // Another host or account gets no stored password.
    auto elsewhere = settings("");
    // No such account exists on the server. The request itself succeeds and the failed login is
    // its result, so the reason is found in the data under connection_error and not in an error
    // code.
    elsewhere["sh_server_username"] = m_account + "_x";
    auto denied = call("POST", path, owner, elsewhere);
    ASSERT_EQ(denied.qmtStatus, "success") << denied.body;
    EXPECT_NE(denied.data()["connection_error"].get<std::string>().find("Access denied"), std::string::npos)
        << denied.body;
    // A closed port is a connection error that says why.
    auto closed = settings("");
    closed["sh_server_port"] = closedPort();
    auto refused = call("POST", path, owner, closed);
    ASSERT_EQ(refused.qmtStatus, "success") << refused.body;
    EXPECT_NE(refused.data()["connection_error"].get<std::string>().find("Can't connect"), std::string::npos)
        << refused.body;
    // A plain collaborator may not test the schedule's server.
    addUser("full@example.org");
    invite(owner, apiId, "full@example.org", "full");
    EXPECT_EQ(call("POST", path, login("full@example.org"), settings("")).errorCode(), "missing_user_rights");
    for (const auto* answer : {&denied, &refused})
        EXPECT_EQ(answer->body.find(kPassword), std::string::npos);
}

// A "server" that accepts the connection and never says a word: the test
// ends with the connect time-out and says why. The client waits far longer
// than that time-out and far shorter than a wait without one.
TEST_F(SelfHostedTest, ConnectionTestOfAServerThatNeverAnswersEndsWithItsTimeOut)
{
    unsigned port = 0;
    const int listener = silentListener(port);
    ASSERT_GE(listener, 0);
    // This path names no schedule from which a stored password could be taken, so the settings
    // carry the real one.
    auto silent = settings();
    silent["sh_server_port"] = port;
    auto answer = call("POST", "schedules/test-connection", owner, silent);
    close(listener);
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    ASSERT_TRUE(answer.data().contains("connection_error")) << answer.body;
    // The client library reports this when the connection was made but the server's greeting did
    // not come in time. A closed port gives "Can't connect" instead.
    EXPECT_NE(answer.data()["connection_error"].get<std::string>().find("Lost connection"), std::string::npos)
        << answer.body;
}

// Requests on a schedule whose server accepts and never answers wait on
// threads of their own: the schedules of the service's store are served
// as before meanwhile.
TEST_F(SelfHostedTest, AFrozenServerHoldsNoWorkerOfOtherSchedules)
{
    auto local = call("POST", "schedules", owner, Json{{"name", "Local"}});
    ASSERT_EQ(local.qmtStatus, "success") << local.body;
    const auto localId = local.data()["api_id"].get<std::string>();
    unsigned port = 0;
    const int listener = silentListener(port);
    ASSERT_GE(listener, 0);
    {
        // The row is changed directly because the service would refuse these settings: it first
        // tries whether they reach the schema, and this server never answers.
        auto c = m_database->acquire();
        c->query("UPDATE schedules SET sh_server_address = '127.0.0.1', sh_server_port = ? WHERE api_id = ?")
            .bind(1, static_cast<std::int64_t>(port))
            .bind(2, apiId)
            .run();
    }
    // Each call gets a thread of its own through std::launch::async. A deferred call would not
    // start until get(), and wait_for would report deferred instead of timeout. Twenty requests
    // are far more than the four connections accepted below, so most of them wait for a
    // connection.
    std::vector<std::future<Answer>> frozen;
    for (int i = 0; i < 20; ++i)
        frozen.push_back(std::async(std::launch::async,
                                    [this] { return call("GET", "schedules/" + apiId + "/data", owner); }));
    // The server takes as many connections as the service opens to it at
    // once, and says nothing on them.
    std::vector<int> accepted;
    waitUntil([&] {
        for (int fd; accepted.size() < 4 && (fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            accepted.push_back(fd);
        return accepted.size() >= 4;
    });
    // Without this check the local requests could be answered before any frozen one had begun to
    // wait, and the test would pass without showing anything.
    ASSERT_EQ(accepted.size(), 4u) << "the frozen requests did not reach their server";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call("GET", "schedules/" + localId + "/data", owner).qmtStatus, "success");
        EXPECT_EQ(call("GET", "user", owner).qmtStatus, "success");
    }
    // Served while every request on the frozen server still waited.
    for (auto& answer : frozen)
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // The server goes away: every request on it ends with its error.
    for (const int fd : accepted)
        close(fd);
    // The listener goes too, so requests that were still waiting for a connection are refused when
    // they try to open one and do not hang again.
    close(listener);
    for (auto& answer : frozen)
        EXPECT_EQ(answer.get().errorCode(), "self_hosted_server_error");
}

TEST_F(SelfHostedTest, PurgeDropsChangeLogAndDeletedItemsAndStartsANewEpoch)
{
    auto document = open(owner);
    // Two employees are created and the one with id 1 is deleted, so the schema holds one deleted
    // and one live item before the purge.
    auto created =
        change(owner, document,
               {{"employee", {{"c", Json::array({{{"firstname", "Ada"}}, {{"firstname", "Bo"}}})}}}});
    ASSERT_EQ(created.qmtStatus, "success") << created.body;
    auto removed = change(owner, created.json, {{"employee", {{"d", Json::array({1})}}}});
    ASSERT_EQ(removed.qmtStatus, "success") << removed.body;
    // Opened before the purge on purpose: this document belongs to the old epoch and is used below
    // to show that a stale client is turned away.
    const auto adminDocument = open(admin);
    EXPECT_GT(count("SELECT COUNT(*) FROM change_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE deleted = 1"), 1);

    // The admin's right to test the server does not extend to a purge. This refused call must come
    // before the owner's, so that the counts below are the work of the owner's purge alone.
    EXPECT_EQ(call("PUT", "schedules/" + apiId + "/purge", admin).errorCode(), "missing_user_rights");
    auto purged = call("PUT", "schedules/" + apiId + "/purge", owner);
    ASSERT_EQ(purged.qmtStatus, "success") << purged.body;
    EXPECT_EQ(count("SELECT COUNT(*) FROM change_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE deleted = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE deleted = 0"), 1);

    // Other clients reopen; a reopened client works on.
    EXPECT_EQ(call("POST", "schedules/" + apiId + "/data", admin,
                   Json{{"update_query", updateQuery(adminDocument, true, "full")}})
                  .errorCode(),
              "schedule_purged");
    auto reopened = open(admin);
    // The one employee left is the item that was not deleted; the purge leaves live data in place.
    EXPECT_EQ(reopened["employee"]["cu"].size(), 1u) << reopened.dump();
    EXPECT_EQ(
        change(admin, reopened, {{"employee", {{"c", Json::array({{{"firstname", "Cy"}}})}}}}).qmtStatus,
        "success");
}

TEST_F(SelfHostedTest, AServerThatGoesAwayIsAnErrorAndTheNextRequestAfterItIsBackWorks)
{
    // Makes sure the service has already reached the server with this account, so that there is a
    // session to lose.
    ASSERT_EQ(call("GET", "schedules/" + apiId + "/data", owner).qmtStatus, "success");
    auto local = call("POST", "schedules", owner, Json{{"name", "Local"}});
    ASSERT_EQ(local.qmtStatus, "success") << local.body;
    const auto localId = local.data()["api_id"].get<std::string>();

    // The account's sessions end and it may not log in again.
    auto root = openMariaDbServer(m_root);
    // Locking stops new logins but leaves open sessions alone, so these are killed as well. The
    // lock comes first, or the service could log in again between the two steps.
    root->exec(("ALTER USER `" + m_account + "`@'%' ACCOUNT LOCK").c_str());
    // The ids are collected first and the statement ends with its block, so the KILL commands do
    // not run on this connection while its result is still being read.
    std::vector<std::int64_t> sessions;
    {
        auto row = root->query("SELECT id FROM information_schema.processlist WHERE user = ?");
        row.bind(1, m_account);
        while (row.step())
            sessions.push_back(row.getInt(0));
    }
    for (auto id : sessions)
        root->exec(("KILL " + std::to_string(id)).c_str());

    // Asked twice because the two requests can fail in different ways: the first may still hold a
    // killed session, while a later one has to log in anew and meets the lock.
    for (int i = 0; i < 2; ++i) {
        auto away = call("GET", "schedules/" + apiId + "/data", owner);
        EXPECT_EQ(away.errorCode(), "self_hosted_server_error") << away.body;
        EXPECT_EQ(away.body.find(kPassword), std::string::npos);
    }
    // Everything else goes on.
    EXPECT_EQ(call("GET", "schedules/" + localId + "/data", owner).qmtStatus, "success");
    EXPECT_EQ(call("GET", "schedules?rscc=1", owner).qmtStatus, "success");
    // The schedule's own record is in the service's store, so it can be read while its data
    // cannot.
    EXPECT_EQ(call("GET", "schedules/" + apiId + "?rshd=1", owner).qmtStatus, "success");

    root->exec(("ALTER USER `" + m_account + "`@'%' ACCOUNT UNLOCK").c_str());
    // Unlocking is all it takes: no settings are saved again and the service is not restarted.
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", owner).qmtStatus, "success");
}

// The sessions that the account holds on the server now, once they are
// `expected` (a closed session leaves the list a moment later, however long
// the machine takes); another count only after the hang limit.
std::int64_t SelfHostedTest::sessionsOnTheServer(std::int64_t expected)
{
    // The query runs under the root account, so its own session is not among those counted. After
    // the hang limit the last count is returned, and the caller's check then shows the real
    // number.
    auto root = openMariaDbServer(m_root);
    std::int64_t sessions = -1;
    waitUntil([&] {
        auto row = root->query("SELECT COUNT(*) FROM information_schema.processlist WHERE user = ?");
        row.bind(1, m_account);
        row.step();
        sessions = row.getInt(0);
        row.run();
        return sessions == expected;
    });
    return sessions;
}

// A request reaches the schedule's data through one session, from the access
// check through its change to the document it answers with; a pool that new
// settings replaced closes its sessions.
TEST_F(SelfHostedTest, ARequestUsesOneSessionAndAReplacedPoolIsLetGo)
{
    // Creating the schedule in SetUp has left one session open, which is the base line for the
    // counts that follow.
    ASSERT_EQ(sessionsOnTheServer(1), 1);
    const auto document = open(owner);
    ASSERT_EQ(sessionsOnTheServer(1), 1);
    ASSERT_EQ(
        change(owner, document, {{"employee", {{"c", Json::array({{{"firstname", "Ada"}}})}}}}).qmtStatus,
        "success");
    EXPECT_EQ(sessionsOnTheServer(1), 1);

    // A new password: the pool of the old one goes with its session.
    const std::string next = std::string(kPassword) + "-2";
    // The server must know the new password before the service is told, since an update whose
    // settings cannot log in is refused. Sessions that are already open outlive the change, so the
    // old pool does not vanish by itself.
    openMariaDbServer(m_root)->exec(
        ("ALTER USER `" + m_account + "`@'%' IDENTIFIED BY '" + next + "'").c_str());
    auto updated = call("PUT", "schedules/" + apiId, owner, settings(next));
    ASSERT_EQ(updated.qmtStatus, "success") << updated.body;
    // One session is that of the new settings. Had the old pool stayed, there would be two.
    EXPECT_EQ(sessionsOnTheServer(1), 1);
    EXPECT_EQ(call("GET", "schedules/" + apiId + "/data", owner).qmtStatus, "success");
    EXPECT_EQ(sessionsOnTheServer(1), 1);
}

TEST_F(SelfHostedTest, DeletingTheScheduleRemovesItsDataFromItsSchema)
{
    auto document = open(owner);
    ASSERT_EQ(
        change(owner, document, {{"employee", {{"c", Json::array({{{"firstname", "Ada"}}})}}}}).qmtStatus,
        "success");
    // Taken while the schedule still exists, as the connection is found through its id; it is then
    // used to look into the schema after the deletion.
    auto data = dataOf(apiId);
    ASSERT_EQ(call("DELETE", "schedules/" + apiId, owner, Json{{"authentication", "secret-1"}}).qmtStatus,
              "success");
    // The query would fail if the tables were gone, so this also shows that deleting empties them
    // and leaves the schema standing.
    auto row = data->query("SELECT (SELECT COUNT(*) FROM schedule_data) + (SELECT COUNT(*) FROM items)");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.getInt(0), 0);
}

TEST_F(SelfHostedTest, AServerThatCannotBeReachedCreatesNothing)
{
    auto closed = settings();
    closed["sh_server_port"] = closedPort();
    // The port is closed here and the password wrong below, so creation is tried once with a
    // server that cannot be reached and once with one that denies the login.
    auto answer = call("POST", "schedules", owner, newSchedule("Nowhere", closed));
    EXPECT_EQ(answer.errorCode(), "self_hosted_server_error") << answer.body;
    EXPECT_NE(answer.body.find("Can't connect"), std::string::npos) << answer.body;
    auto denied = call("POST", "schedules", owner, newSchedule("Denied", settings("wrong")));
    EXPECT_EQ(denied.errorCode(), "self_hosted_server_error") << denied.body;
    EXPECT_NE(denied.body.find("Access denied"), std::string::npos) << denied.body;
    // The one schedule is "Remote" from SetUp; neither failed attempt left a record behind.
    EXPECT_EQ(call("GET", "schedules", owner).data().size(), 1u);
}

TEST_F(SelfHostedTest, DataTablesAreThoseOfTheServicesMariaDbStore)
{
    // A second, separate store of the plain MariaDB kind. The Database is opened on it for its
    // tables, which are the pattern that the schedule's schema is compared with.
    TestStore reference(StoreKind::MariaDb);
    ASSERT_TRUE(reference.ready()) << reference.skipReason();
    Database service(reference.location());
    const auto schema = [&] {
        auto c = m_database->acquire();
        auto row = c->query("SELECT schema_name FROM schedules WHERE api_id = ?");
        row.bind(1, apiId);
        row.step();
        return row.getText(0);
    }();
    // Turns a schema into lines of text, one for each column and one for each column of an index.
    // The schema's name is left out of the lines, so two schemas with equal tables give equal
    // lists. Sorting by position makes a different column order count as a difference, and
    // COALESCE gives a column without a default a text to compare.
    const auto describe = [&](const std::string& name) {
        auto server = openMariaDbServer(m_root);
        std::vector<std::string> lines;
        auto columns = server->query(
            "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COALESCE(COLUMN_DEFAULT, 'NULL'), "
            "EXTRA "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME IN ('items', "
            "'item_references', 'change_log', 'id_counters', 'restores', 'restore_items', 'schedule_data') "
            "ORDER BY TABLE_NAME, ORDINAL_POSITION");
        columns.bind(1, name);
        while (columns.step())
            lines.push_back(columns.getText(0) + "." + columns.getText(1) + " " + columns.getText(2) + " " +
                            columns.getText(3) + " " + columns.getText(4) + " " + columns.getText(5));
        auto indexes =
            server->query("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE "
                          "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ? AND TABLE_NAME IN "
                          "('items', 'item_references', 'change_log', 'id_counters', 'restores', "
                          "'restore_items', 'schedule_data') ORDER BY 1, 2, 3");
        indexes.bind(1, name);
        while (indexes.step())
            lines.push_back("index " + indexes.getText(0) + "." + indexes.getText(1) + " " +
                            indexes.getText(2) + " " + indexes.getText(3) + " " + indexes.getText(4));
        return lines;
    };
    const auto expected = describe(parseMariaDbAddress(reference.location()).schema);
    // Two empty lists would also be equal, for instance if a schema name matched nothing, so the
    // reference must first show a plausible number of lines.
    EXPECT_GT(expected.size(), 40u);
    EXPECT_EQ(describe(schema), expected);
}

TEST_F(SelfHostedTest, AKeyFileOthersMayReadRefusesSelfHostedSchedulesOnly)
{
    // The content is a well-formed key, so only the mode, 0644, can be the reason for the refusal.
    const auto file = m_folder / "open.key";
    {
        std::ofstream out(file);
        out << std::string(64, 'a') << "\n";
    }
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    options.secretKeyFile = file;
    // Constructing the service does not fail over the key file. The problem is kept as a text that
    // names the file, and the service runs without self-hosted schedules.
    Service service(*m_database, options);
    EXPECT_NE(service.selfHostedProblem().find(file.string()), std::string::npos)
        << service.selfHostedProblem();
    // The second service shares the database with the first, so the owner's token and the schedule
    // "Remote" are valid on it as well.
    auto front = makeServer(service);
    const int ownPort = m_port;
    // call() sends to m_port, so changing it directs the next three requests to the second server.
    // It is put back before that server stops.
    m_port = front->bind();
    std::thread thread([&] { front->run(); });
    auto refused = call("POST", "schedules", owner, newSchedule("Another"));
    auto local = call("POST", "schedules", owner, Json{{"name", "Local"}});
    // This schedule was created under a usable key. Its data are refused here all the same,
    // because the stored password cannot be opened without one.
    auto remote = call("GET", "schedules/" + apiId + "/data", owner);
    m_port = ownPort;
    front->stop();
    // A std::thread that is destroyed while still joinable ends the whole program, so the server
    // is stopped and its thread joined before the answers are looked at.
    thread.join();
    EXPECT_EQ(refused.errorCode(), "self_hosted_server_error") << refused.body;
    EXPECT_EQ(local.qmtStatus, "success") << local.body;
    EXPECT_EQ(remote.errorCode(), "self_hosted_server_error") << remote.body;
}

} // namespace
} // namespace vm::server::test
