// The service while clients push it: a flood of wrong logins, connection
// tests that hang on a peer that never answers, and a store that goes away.
// Each asserts its bound and that an unrelated request is served meanwhile.
#include "TestService.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <future>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vm::server::test {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// A loopback peer that completes TCP connections and then never answers
// (nothing accepts them: the kernel's backlog holds them).
class SilentPeer
{
public:
    SilentPeer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 512);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(m_fd); }
    unsigned port() const { return m_port; }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class HostileClientTest : public ServiceFixture
{
protected:
    // The service again, with `options` beside the tests' own and a small
    // worker pool, so that a held worker shows at once.
    void restart(ServiceOptions options, int workers = 4)
    {
        m_server->stop();
        m_thread.join();
        m_server.reset();
        m_service.reset();
        options.clock = [this] { return m_now; };
        options.secretKeyFile = m_folder / "secret.key";
        m_service = std::make_unique<Service>(*m_database, options);
        ListenOptions listen;
        listen.host = "127.0.0.1";
        listen.port = 0;
        listen.logRequests = false;
        listen.workerThreads = workers;
        m_server = std::make_unique<HttpServer>(*m_service, listen);
        m_port = m_server->bind();
        m_thread = std::thread([this] { m_server->run(); });
    }

    // Milliseconds of one GET /v1/user; fails the test unless it succeeds.
    double userLatency(const std::string& token)
    {
        const auto start = Clock::now();
        const auto answer = call("GET", "user", token);
        const double took = Milliseconds(Clock::now() - start).count();
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        return took;
    }

    Answer testConnection(const std::string& token, unsigned port)
    {
        return call("POST", "schedules/test-connection", token,
                    Json{{"sh_server_address", "127.0.0.1"},
                         {"sh_server_port", port},
                         {"sh_server_username", "planner"},
                         {"sh_server_password", "pw"}});
    }
};

TEST_F(HostileClientTest, WrongLoginFloodPassesNoMoreThanTheLimitAndLeavesOthersServed)
{
    ServiceOptions options;
    // Hashes that take a moment, so that the attempts overlap.
    options.passwordCost = {2, 8u * 1024 * 1024};
    options.maxFailedLogins = 1000;
    options.maxFailedLoginsPerAddress = 20;
    options.passwordHashThreads = 2;
    options.passwordHashQueue = 64;
    options.passwordHashQueuePerAddress = 64; // the whole flood reaches the address's limit
    restart(options);
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const double idle = userLatency(token);

    constexpr int kFlood = 60;
    std::vector<std::future<Answer>> attempts;
    for (int i = 0; i < kFlood; ++i)
        attempts.push_back(std::async(std::launch::async, [this, i] {
            return call("POST", "login", "",
                        Json{{"email", "guess" + std::to_string(i) + "@example.org"}, {"password", "wrong-1"}});
        }));
    // A normal request while the flood is being checked.
    std::vector<double> during;
    for (int i = 0; i < 5; ++i)
        during.push_back(userLatency(token));
    std::map<std::string, int> codes;
    for (auto& attempt : attempts)
        ++codes[attempt.get().errorCode()];
    EXPECT_EQ(codes["invalid_credentials"], 20) << "exactly the per-address limit is checked";
    EXPECT_EQ(codes["too_may_requests"], kFlood - 20);
    EXPECT_LT(median(during), std::max(250.0, 10 * idle)) << "idle " << idle << " ms";
    // The limit holds also for the right password now.
    EXPECT_EQ(call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}})
                  .errorCode(),
              "too_may_requests");
}

// A flood of wrong logins from one address fills no more than its share of
// the hashing queue and runs on one of its two threads: a right login from
// another address meanwhile is checked next, not after the flood.
TEST_F(HostileClientTest, WrongLoginFloodFromOneAddressLeavesAnotherAddressLoggingIn)
{
    ServiceOptions options;
    options.passwordCost = {2, 8u * 1024 * 1024};
    options.maxFailedLogins = 100000;
    options.maxFailedLoginsPerAddress = 100000;
    options.passwordHashThreads = 2;
    options.passwordHashQueue = 16;
    options.passwordHashQueuePerAddress = 4;
    restart(options);
    addUser("anna@example.org");

    // Requests are handed to the service as the front hands them over, with
    // the client address each came from.
    std::mutex mutex;
    std::condition_variable answered;
    int hashedFlood = 0;   // flood logins answered after their hash
    int refusedFlood = 0;  // flood logins refused without one
    std::optional<std::string> rightAnswer;
    int hashedBeforeRight = -1, hashedWhenRightCame = -1;
    std::deque<HttpRequest> requests; // they must outlive their answers
    auto send = [&](const std::string& address, const Json& body, std::function<void(const Answer&)> then) {
        HttpRequest* request = nullptr;
        {
            std::lock_guard lock(mutex);
            request = &requests.emplace_back();
        }
        request->method = request->wireMethod = "POST";
        request->path = "/v1/login";
        request->remoteAddress = address;
        request->body = body.dump();
        auto response = m_service->handle(*request);
        ASSERT_TRUE(response.deferred) << "a login is answered from the hashing pool";
        response.deferred([then](HttpResponse made) {
            Answer answer;
            answer.qmtStatus = made.header("QMT-Status");
            answer.body = made.body;
            answer.json = Json::parse(made.body, nullptr, false);
            then(answer);
        });
    };
    auto flood = [&](const Answer& answer) {
        std::lock_guard lock(mutex);
        if (answer.errorCode() == "invalid_credentials")
            ++hashedFlood;
        else if (answer.errorCode() == "too_may_requests")
            ++refusedFlood;
        answered.notify_all();
    };
    // The flood goes on until the right login is answered (bounded).
    std::atomic<bool> stop{false};
    std::thread flooder([&] {
        for (int i = 0; i < 3000 && !stop; ++i)
            send("192.0.2.1", Json{{"email", "guess" + std::to_string(i) + "@example.org"}, {"password", "wrong-1"}},
                 flood);
    });
    {
        // Until the flood holds its share and has been refused beyond it.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(60), [&] { return refusedFlood >= 20; }));
        hashedWhenRightCame = hashedFlood;
    }
    send("198.51.100.7", Json{{"email", "anna@example.org"}, {"password", "secret-1"}}, [&](const Answer& answer) {
        std::lock_guard lock(mutex);
        rightAnswer = answer.errorCode().empty() ? "success" : answer.errorCode();
        hashedBeforeRight = hashedFlood;
        answered.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(60), [&] { return rightAnswer.has_value(); }));
    }
    stop = true;
    flooder.join();
    EXPECT_EQ(*rightAnswer, "success");
    // Checked next, on the thread the flood cannot take: far fewer of the
    // flood's hashes ran meanwhile than a full queue ahead of it would take.
    EXPECT_LE(hashedBeforeRight - hashedWhenRightCame, 4);
    EXPECT_GT(refusedFlood, 0) << "the address's excess is refused at once";
    // The service's own answers all came; wait for the flood's before the
    // requests go.
    std::unique_lock lock(mutex);
    const int sent = static_cast<int>(requests.size()) - 1;
    EXPECT_TRUE(answered.wait_for(lock, std::chrono::seconds(120),
                                  [&] { return hashedFlood + refusedFlood >= sent; }));
}

TEST_F(HostileClientTest, LoginsBeyondTheHashQueueAreRefusedUncounted)
{
    constexpr int kFlood = 24;
    ServiceOptions options;
    options.passwordCost = {2, 8u * 1024 * 1024};
    options.maxFailedLogins = kFlood;
    options.maxFailedLoginsPerAddress = 1000;
    options.passwordHashThreads = 1;
    options.passwordHashQueue = 2;
    restart(options);
    addUser("anna@example.org");
    const Json wrong{{"email", "anna@example.org"}, {"password", "wrong-1"}};
    std::vector<std::future<Answer>> attempts;
    for (int i = 0; i < kFlood; ++i)
        attempts.push_back(std::async(std::launch::async, [this, &wrong] { return call("POST", "login", "", wrong); }));
    std::map<std::string, int> codes;
    for (auto& attempt : attempts)
        ++codes[attempt.get().errorCode()];
    ASSERT_GT(codes["too_may_requests"], 0) << "the queue's bound refuses some";
    ASSERT_EQ(codes["invalid_credentials"] + codes["too_may_requests"], kFlood);
    // Only the checked attempts count: one at a time, the rest up to the
    // limit are checked, and the one after them is refused.
    for (int i = codes["invalid_credentials"]; i < kFlood; ++i)
        ASSERT_EQ(call("POST", "login", "", wrong).errorCode(), "invalid_credentials") << "attempt " << i;
    EXPECT_EQ(call("POST", "login", "", wrong).errorCode(), "too_may_requests");
}

TEST_F(HostileClientTest, HangingConnectionTestsLeaveOtherRequestsServed)
{
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    options.connectionTestSeconds = 2;
    options.connectionTestsPerAccount = 2;
    restart(options);
    SilentPeer peer;
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    std::vector<std::string> testers;
    for (int i = 0; i < 20; ++i) {
        const auto email = "tester" + std::to_string(i) + "@example.org";
        addUser(email);
        testers.push_back(login(email));
    }
    std::vector<double> idle;
    for (int i = 0; i < 9; ++i)
        idle.push_back(userLatency(token));

    // 40 tests, two per account, all hanging on the silent peer.
    const auto start = Clock::now();
    std::vector<std::future<std::pair<Answer, double>>> tests;
    for (int i = 0; i < 40; ++i)
        tests.push_back(std::async(std::launch::async, [&, i] {
            const auto answer = testConnection(testers[static_cast<std::size_t>(i / 2)], peer.port());
            return std::make_pair(answer, Milliseconds(Clock::now() - start).count());
        }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A third test of an account with two running is answered at once.
    const auto third = Clock::now();
    EXPECT_EQ(testConnection(testers[0], peer.port()).errorCode(), "too_may_requests");
    EXPECT_LT(Milliseconds(Clock::now() - third).count(), 1000);
    std::vector<double> during;
    for (int i = 0; i < 9; ++i)
        during.push_back(userLatency(token));
    const double stillHanging = Milliseconds(Clock::now() - start).count();

    for (auto& test : tests) {
        const auto [answer, finished] = test.get();
        ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_TRUE(answer.data().contains("connection_error")) << answer.body;
        // Every wait is bounded: the test's time-out, and the queue's when
        // the outbound threads are all taken.
        EXPECT_LT(finished, 3 * 2000 + 2000);
    }
    ASSERT_LT(stillHanging, 2000) << "the tests did not hang while the latency was measured";
    // Within twice the idle latency (and a few milliseconds of scheduling).
    EXPECT_LT(median(during), 2 * median(idle) + 5) << "idle " << median(idle) << " ms";
}

class HostileStoreTest : public MariaDbFixture
{
};

TEST_F(HostileStoreTest, StoreThatCannotBeReachedAnswersRetryLater)
{
    // The service on an account of its own, which the test then locks out.
    const auto address = parseMariaDbAddress(m_store->location());
    const std::string account = "vm_svc_" + std::to_string(std::random_device{}());
    auto root = openMariaDbServer(address);
    root->exec(("CREATE USER `" + account + "`@'%' IDENTIFIED BY 'pw-svc-1'").c_str());
    root->exec(("GRANT ALL ON `" + address.schema + "`.* TO `" + account + "`@'%'").c_str());
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_service.reset();
    auto own = address;
    own.user = account;
    own.password = "pw-svc-1";
    std::string location = "mysql://" + account + "@" + address.host + ":" + std::to_string(address.port) + "/" +
                           address.schema;
    auto database = std::make_unique<Database>(location, Durability::Full, Database::Missing::Refuse, "pw-svc-1");
    m_service = makeService(*database);
    m_server = makeServer(*m_service);
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    ASSERT_EQ(call("GET", "user", token).qmtStatus, "success");

    root->exec(("ALTER USER `" + account + "`@'%' ACCOUNT LOCK").c_str());
    {
        std::vector<std::int64_t> sessions;
        auto row = root->query("SELECT id FROM information_schema.processlist WHERE user = ?");
        row.bind(1, account);
        while (row.step())
            sessions.push_back(row.getInt(0));
        for (auto id : sessions)
            root->exec(("KILL " + std::to_string(id)).c_str());
    }
    httplib::Client client("127.0.0.1", m_port);
    const auto result = client.Get("/v1/user?rok=1", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << "an envelope the client reads";
    EXPECT_EQ(result->get_header_value("QMT-Status"), "error");
    EXPECT_EQ(result->get_header_value("Retry-After"), "10");
    const auto body = Json::parse(result->body, nullptr, false);
    EXPECT_EQ(body["error"]["code"], "server_maintenance") << result->body;
    EXPECT_EQ(body["error"]["status_code"], 503) << result->body;

    // Back once the store is.
    root->exec(("ALTER USER `" + account + "`@'%' ACCOUNT UNLOCK").c_str());
    EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");

    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_service.reset();
    database.reset();
    root->exec(("DROP USER IF EXISTS `" + account + "`@'%'").c_str());
}

} // namespace
} // namespace vm::server::test
