// The service while clients push it: a flood of wrong logins, connection
// tests that hang on a peer that never answers, and a store that goes away.
// Each asserts its bound and that an unrelated request is served meanwhile.
#include "TestService.h"
#include "JobPool.h"

#include <algorithm>
#include <utility>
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

// A loopback peer that takes TCP connections and never answers them, until
// it is released: then it closes them, and refuses every later one.
class HoldingPeer
{
public:
    HoldingPeer()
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
        m_accepting = std::thread([this] {
            while (true) {
                const int connection = ::accept(m_fd, nullptr, nullptr);
                std::lock_guard lock(m_mutex);
                if (connection < 0 || m_released) {
                    if (connection >= 0)
                        ::close(connection);
                    return;
                }
                m_held.push_back(connection);
                m_changed.notify_all();
            }
        });
    }
    ~HoldingPeer() { release(); }
    unsigned port() const { return m_port; }

    // Whether `count` connections have come (within a minute, so that a
    // broken service fails the test instead of hanging it).
    bool waitForConnections(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                  [&] { return m_held.size() >= count; });
    }
    std::size_t connections()
    {
        std::lock_guard lock(m_mutex);
        return m_held.size();
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_released)
                return;
            m_released = true;
            for (const int connection : m_held)
                ::close(connection);
        }
        ::shutdown(m_fd, SHUT_RDWR); // wakes the accepting thread
        m_accepting.join();
        ::close(m_fd);
    }

private:
    int m_fd = -1;
    unsigned m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_held;
    bool m_released = false;
    std::thread m_accepting;
};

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

    // Hands a login to the service as the front hands it over, with the
    // client address it came from; the request lives as long as the test.
    HttpResponse handOverLogin(const std::string& address, const Json& body)
    {
        HttpRequest* request = nullptr;
        {
            std::lock_guard lock(m_requestsMutex);
            request = &m_requests.emplace_back();
        }
        request->method = request->wireMethod = "POST";
        request->path = "/v1/login";
        request->remoteAddress = address;
        request->body = body.dump();
        return m_service->handle(*request);
    }

    // The answer of a login handed over: at once when the service answered
    // it itself, else from the hashing pool once it has been checked there.
    static void whenAnswered(HttpResponse response, std::function<void(const Answer&)> then)
    {
        const auto answer = [then](const HttpResponse& made) {
            Answer read;
            read.qmtStatus = made.header("QMT-Status");
            read.body = made.body;
            read.json = Json::parse(made.body, nullptr, false);
            then(read);
        };
        if (response.deferred)
            response.deferred([answer](HttpResponse made) { answer(made); });
        else
            answer(response);
    }

    Answer testConnection(const std::string& token, unsigned port)
    {
        return call("POST", "schedules/test-connection", token,
                    Json{{"sh_server_address", "127.0.0.1"},
                         {"sh_server_port", port},
                         {"sh_server_username", "planner"},
                         {"sh_server_password", "pw"}});
    }

    std::mutex m_requestsMutex;
    std::deque<HttpRequest> m_requests; // they must outlive their answers
};

// A flood of wrong logins from one address: no more of them are checked than
// the address's limit, the rest are refused without a hash, and other clients
// are served while the flood's hashes still run. Asserted by what was answered
// before the flood's last check, not by times: a front whose worker hashed
// the flood would answer the reads only after it. One worker, so that a
// flood held by it would hold every other request behind it.
TEST_F(HostileClientTest, WrongLoginFloodPassesNoMoreThanTheLimitAndLeavesOthersServed)
{
    constexpr int kLimit = 20;
    constexpr int kFlood = 60;
    constexpr int kReaders = 5;
    ServiceOptions options;
    // Hashes that take a moment, so that the attempts overlap.
    options.passwordCost = {2, 8u * 1024 * 1024};
    options.maxFailedLogins = 1000;
    options.maxFailedLoginsPerAddress = kLimit;
    options.passwordHashThreads = 2;
    options.passwordHashQueue = 64;
    options.passwordHashQueuePerAddress = 64; // the whole flood reaches the address's limit
    restart(options, 1);
    addUser("anna@example.org");
    const auto token = login("anna@example.org");

    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, int> codes; // the flood's answers so far
    std::vector<std::future<void>> attempts;
    for (int i = 0; i < kFlood; ++i)
        attempts.push_back(std::async(std::launch::async, [&, i] {
            const auto answer =
                call("POST", "login", "",
                     Json{{"email", "guess" + std::to_string(i) + "@example.org"}, {"password", "wrong-1"}});
            std::lock_guard lock(mutex);
            ++codes[answer.errorCode()];
            answered.notify_all();
        }));
    {
        // The flood's first check is answered; the others wait for theirs,
        // one at a time (the address hashes on all threads but one).
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                      [&] { return codes["invalid_credentials"] > 0; }));
    }
    // Other clients meanwhile; each notes how many of the flood's checks had
    // been answered when its own answer came.
    std::vector<std::future<std::pair<std::string, int>>> reads;
    for (int i = 0; i < kReaders; ++i)
        reads.push_back(std::async(std::launch::async, [&] {
            const auto answer = call("GET", "user", token);
            std::lock_guard lock(mutex);
            return std::pair(answer.qmtStatus, codes["invalid_credentials"]);
        }));
    for (int i = 0; i < kReaders; ++i) {
        const auto [status, checkedBefore] = reads[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(status, "success") << "read " << i;
        EXPECT_LT(checkedBefore, kLimit) << "read " << i << " was answered only after the flood's checks";
    }
    for (auto& attempt : attempts)
        attempt.get();
    EXPECT_EQ(codes["invalid_credentials"], kLimit) << "exactly the per-address limit is checked";
    EXPECT_EQ(codes["too_may_requests"], kFlood - kLimit) << "the rest is refused without a hash";
    // The limit holds also for the right password now.
    EXPECT_EQ(call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}})
                  .errorCode(),
              "too_may_requests");
}

// The hashing pool runs one key's jobs on all of its threads but one, so that
// another key's job queued behind them runs next, while all of them still
// wait: decided by states (jobs held until released), not by the machine's
// speed. The bounds the service gives the pool leave that thread free at
// every size.
TEST(HashingPool, AnotherKeysJobRunsWhileOneKeyHoldsItsThreadsAndQueue)
{
    for (const auto& [threads, runningPerKey] : {std::pair{1, 1}, {2, 1}, {4, 3}, {8, 7}}) {
        ServiceOptions options;
        options.passwordHashThreads = threads;
        EXPECT_EQ(passwordHashLimits(options).runningPerKey, static_cast<std::size_t>(runningPerKey))
            << threads << " threads";
    }
    ServiceOptions options;
    options.passwordHashThreads = 2;
    JobPool pool(passwordHashLimits(options));
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int started = 0, finished = 0;
    bool otherRan = false;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pool.submit("address:192.0.2.1", 0, [&] {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            ++finished;
        }));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds), [&] { return started == 1; }));
    }
    ASSERT_TRUE(pool.submit("address:198.51.100.7", 0, [&] {
        std::lock_guard lock(mutex);
        otherRan = true;
        changed.notify_all();
    }));
    std::unique_lock lock(mutex);
    const bool ran = changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds), [&] { return otherRan; });
    EXPECT_TRUE(ran) << "the other address's job waits behind the first one's";
    EXPECT_EQ(started, 1) << "the first address ran on more than its threads";
    EXPECT_EQ(finished, 0);
    released = true;
    changed.notify_all();
    lock.unlock();
    // The pool's destructor waits for the running job; the queued ones are
    // run or dropped, each releasing at once.
}

// A flood of wrong logins from one address fills no more than its share of
// the hashing queue and runs on all threads but one: a right login from
// another address meanwhile is checked next, not after the flood. With the
// service's own bounds too, which let an office's logins run side by side
// and give one address half the queue.
TEST_F(HostileClientTest, WrongLoginFloodFromOneAddressLeavesAnotherAddressLoggingIn)
{
    ServiceOptions defaults;
    const struct
    {
        const char* name;
        int threads;
        std::size_t queue, perAddress;
        int share; // flood logins at most queued or hashing at once
    } cases[] = {
        {"two threads, a share of four", 2, 16, 4, 4},
        {"the service's own bounds", defaults.passwordHashThreads, defaults.passwordHashQueue,
         defaults.passwordHashQueuePerAddress, static_cast<int>(defaults.passwordHashQueue / 2)},
    };
    // The right login's own hash is a quick one, so that what the flood
    // hashes meanwhile is decided by the queue's order, not by which thread
    // the machine runs first: checked next, it is answered while the flood's
    // hashes running when it came may finish; queued behind the flood, only
    // after the flood's queue ahead of it has been hashed.
    {
        ServiceOptions quick;
        quick.passwordCost = PasswordCost::minimal();
        restart(quick);
        addUser("anna@example.org");
    }
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ServiceOptions options;
        options.passwordCost = {2, 8u * 1024 * 1024};
        options.maxFailedLogins = 100000;
        options.maxFailedLoginsPerAddress = 100000;
        options.passwordHashThreads = test.threads;
        options.passwordHashQueue = test.queue;
        options.passwordHashQueuePerAddress = test.perAddress;
        restart(options);

        // Requests are handed to the service as the front hands them over,
        // with the client address each came from.
        std::mutex mutex;
        std::condition_variable answered;
        int hashedFlood = 0;  // flood logins answered after their hash
        int refusedFlood = 0; // flood logins refused without one
        int sentFlood = 0, answeredFlood = 0;
        int mostInFlight = 0; // flood logins sent and not answered yet, at most
        std::optional<std::string> rightAnswer;
        int hashedBeforeRight = -1, hashedWhenRightCame = -1;
        const std::size_t handedBefore = m_requests.size();
        auto send = [&](const std::string& address, const Json& body, std::function<void(const Answer&)> then) {
            auto response = handOverLogin(address, body);
            ASSERT_TRUE(response.deferred) << "a login is answered from the hashing pool";
            whenAnswered(std::move(response), std::move(then));
        };
        auto flood = [&](const Answer& answer) {
            std::lock_guard lock(mutex);
            ++answeredFlood;
            if (answer.errorCode() == "invalid_credentials")
                ++hashedFlood;
            else if (answer.errorCode() == "too_may_requests")
                ++refusedFlood;
            answered.notify_all();
        };
        // The flood goes on until the right login is answered (bounded).
        std::atomic<bool> stop{false};
        // A login is answered before its job leaves the pool: those sent and
        // not answered are never more than the address has queued or hashing.
        std::thread flooder([&] {
            for (int i = 0; i < 3000 && !stop; ++i) {
                {
                    std::lock_guard lock(mutex);
                    ++sentFlood;
                }
                send("192.0.2.1",
                     Json{{"email", "guess" + std::to_string(i) + "@example.org"}, {"password", "wrong-1"}}, flood);
                std::lock_guard lock(mutex);
                mostInFlight = std::max(mostInFlight, sentFlood - answeredFlood);
            }
        });
        {
            // Until the flood holds its share and has been refused beyond it.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                          [&] { return refusedFlood >= 20; }));
            hashedWhenRightCame = hashedFlood;
        }
        send("198.51.100.7", Json{{"email", "anna@example.org"}, {"password", "secret-1"}},
             [&](const Answer& answer) {
                 std::lock_guard lock(mutex);
                 rightAnswer = answer.errorCode().empty() ? "success" : answer.errorCode();
                 hashedBeforeRight = hashedFlood;
                 answered.notify_all();
             });
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                          [&] { return rightAnswer.has_value(); }));
        }
        stop = true;
        flooder.join();
        EXPECT_EQ(*rightAnswer, "success");
        // Checked next, on the thread the flood cannot take: fewer of the
        // flood's hashes ran meanwhile than those queued ahead of it, which
        // a login queued behind the flood waits for with the hashes running
        // (the address's share; one less, as one may have ended just before
        // the right login came).
        const int queuedAhead = static_cast<int>(test.perAddress) - (test.threads - 1);
        EXPECT_LE(hashedBeforeRight - hashedWhenRightCame, queuedAhead - 1);
        EXPECT_GT(refusedFlood, 0) << "the address's excess is refused at once";
        EXPECT_LE(mostInFlight, test.share) << "one address holds no more than its share of the queue";
        // The service's own answers all came; wait for the flood's before
        // the requests go.
        std::unique_lock lock(mutex);
        const int sent = static_cast<int>(m_requests.size() - handedBefore) - 1;
        EXPECT_TRUE(answered.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                      [&] { return hashedFlood + refusedFlood >= sent; }));
    }
}

// Planners behind one office address who log in at the same moment all get
// in: only failed logins are limited, and the service's bounds leave an
// address room for several logins at once.
TEST_F(HostileClientTest, SimultaneousRightLoginsFromOneAddressAllGetIn)
{
    ServiceOptions options;
    options.passwordCost = {2, 8u * 1024 * 1024};
    restart(options);
    constexpr int kPlanners = 12;
    for (int i = 0; i < kPlanners; ++i)
        addUser("planner" + std::to_string(i) + "@example.org");
    std::vector<std::future<Answer>> logins;
    for (int i = 0; i < kPlanners; ++i)
        logins.push_back(std::async(std::launch::async, [this, i] {
            return call("POST", "login", "",
                        Json{{"email", "planner" + std::to_string(i) + "@example.org"}, {"password", "secret-1"}});
        }));
    for (int i = 0; i < kPlanners; ++i) {
        const auto answer = logins[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(answer.qmtStatus, "success") << "planner " << i << ": " << answer.body;
    }
}

// Logins of one account at once, with the service's own limits: right ones
// all get in, however many come together (a login counts as failed only once
// its password is found wrong), and wrong ones are checked no more often than
// the limit and the hashes running at once allow; the rest are refused
// without a hash, and the account stays blocked for the right password too.
// Every login is handed over before the first is hashed, so that all of them
// are in flight at once.
TEST_F(HostileClientTest, LoginsOfOneAccountAtOnce)
{
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    restart(options);
    addUser("anna@example.org");
    const struct
    {
        const char* name;
        int logins;
        const char* password;
        bool oneAddress; // else each from an address of its own
        int inAtMost;    // wrong ones checked at most
    } cases[] = {
        {"16 right ones from one address", 16, "secret-1", true, 0},
        {"16 right ones from 16 addresses", 16, "secret-1", false, 0},
        {"32 right ones from one address, its whole share of the queue", 32, "secret-1", true, 0},
        {"40 wrong ones from 40 addresses", 40, "wrong-1", false,
         options.maxFailedLogins + options.passwordHashThreads - 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<HttpResponse> handed;
        for (int i = 0; i < test.logins; ++i)
            handed.push_back(handOverLogin(test.oneAddress ? "192.0.2.1" : "198.51.100." + std::to_string(i),
                                           Json{{"email", "anna@example.org"}, {"password", test.password}}));
        std::mutex mutex;
        std::condition_variable answered;
        std::map<std::string, int> codes;
        for (auto& response : handed)
            whenAnswered(std::move(response), [&](const Answer& answer) {
                std::lock_guard lock(mutex);
                ++codes[answer.errorCode().empty() ? "success" : answer.errorCode()];
                answered.notify_all();
            });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(kHangLimitSeconds), [&] {
            int count = 0;
            for (const auto& [code, times] : codes)
                count += times;
            return count == test.logins;
        }));
        if (test.inAtMost == 0) {
            EXPECT_EQ(codes["success"], test.logins) << "refused: " << codes["too_may_requests"];
            continue;
        }
        EXPECT_GE(codes["invalid_credentials"], options.maxFailedLogins);
        EXPECT_LE(codes["invalid_credentials"], test.inAtMost) << "checked past the limit";
        EXPECT_EQ(codes["invalid_credentials"] + codes["too_may_requests"], test.logins);
        lock.unlock();
        EXPECT_EQ(call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}})
                      .errorCode(),
                  "too_may_requests");
    }
}

// The pool checks the logins of one address side by side, on all its threads
// but one: the last one stays for another address. So does the pool that the
// service makes of its own defaults, where an office's logins run at least
// two at a time.
TEST(PasswordHashPoolTest, JobsOfOneKeyRunSideBySideOnAllThreadsButOne)
{
    const struct
    {
        const char* name;
        JobPool::Limits limits;
    } cases[] = {
        {"four threads", JobPool::Limits{4, 64, 3, std::chrono::seconds(600)}},
        {"the service's defaults", passwordHashLimits(ServiceOptions())},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const int sideBySide = test.limits.threads - 1;
        EXPECT_GE(sideBySide, 2) << "one address's logins are checked side by side";
        JobPool pool(test.limits);
        std::mutex mutex;
        std::condition_variable changed;
        int officeRunning = 0, officeMost = 0, officeDone = 0;
        bool otherRan = false, release = false;
        constexpr int kOffice = 8;
        for (int i = 0; i < kOffice; ++i)
            ASSERT_TRUE(pool.submit("office", 0, [&] {
                std::unique_lock lock(mutex);
                officeMost = std::max(officeMost, ++officeRunning);
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                --officeRunning;
                ++officeDone;
                changed.notify_all();
            }));
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds), [&] {
            return officeRunning == sideBySide;
        })) << "the office's jobs run side by side";
        lock.unlock();
        ASSERT_TRUE(pool.submit("elsewhere", 0, [&] {
            std::lock_guard inner(mutex);
            otherRan = true;
            changed.notify_all();
        }));
        lock.lock();
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds), [&] { return otherRan; }))
            << "another key runs while the office holds its threads";
        release = true;
        changed.notify_all();
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                     [&] { return officeDone == kOffice; }));
        EXPECT_EQ(officeMost, sideBySide);
    }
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
    for (auto& attempt : attempts) {
        const auto answer = attempt.get();
        ++codes[answer.errorCode()];
        // A busy queue is the service's state, not the caller's failures:
        // the client tells the two apart by the status.
        if (answer.errorCode() == "too_may_requests") {
            EXPECT_EQ(answer.json["error"]["status_code"], 503) << answer.body;
        }
    }
    ASSERT_GT(codes["too_may_requests"], 0) << "the queue's bound refuses some";
    ASSERT_EQ(codes["invalid_credentials"] + codes["too_may_requests"], kFlood);
    // Only the checked attempts count: one at a time, the rest up to the
    // limit are checked, and the one after them is refused.
    for (int i = codes["invalid_credentials"]; i < kFlood; ++i)
        ASSERT_EQ(call("POST", "login", "", wrong).errorCode(), "invalid_credentials") << "attempt " << i;
    const auto blocked = call("POST", "login", "", wrong);
    EXPECT_EQ(blocked.errorCode(), "too_may_requests");
    EXPECT_EQ(blocked.json["error"]["status_code"], 429) << blocked.body;
}

// Connection tests that hang on a server that never answers hold threads of
// their own, not the front's workers: while every one of them still hangs,
// other requests are answered, and an account's third test is refused at
// once. Asserted by what was answered while the tests still hung, not by
// times: a service that queued the reads behind the tests would answer them
// only after the tests' time-out.
TEST_F(HostileClientTest, HangingConnectionTestsLeaveOtherRequestsServed)
{
    constexpr std::size_t kOutboundThreads = 8;
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    options.connectionTestSeconds = 30; // far beyond the test, unless the reads wait for the tests
    options.connectionTestsPerAccount = 2;
    options.outboundThreads = static_cast<int>(kOutboundThreads);
    options.outboundWaitSeconds = 600;
    restart(options);
    HoldingPeer peer;
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    std::vector<std::string> testers;
    for (int i = 0; i < 20; ++i) {
        const auto email = "tester" + std::to_string(i) + "@example.org";
        addUser(email);
        testers.push_back(login(email));
    }

    // 40 tests, two per account, all hanging on the peer: the first account's
    // two first, so that both are running when its third comes.
    std::atomic<int> testsAnswered{0};
    std::vector<std::future<Answer>> tests;
    auto startTest = [&](int i) {
        tests.push_back(std::async(std::launch::async, [&, i] {
            auto answer = testConnection(testers[static_cast<std::size_t>(i / 2)], peer.port());
            ++testsAnswered;
            return answer;
        }));
    };
    startTest(0);
    startTest(1);
    ASSERT_TRUE(peer.waitForConnections(2));
    for (int i = 2; i < 40; ++i)
        startTest(i);
    ASSERT_TRUE(peer.waitForConnections(kOutboundThreads)) << "every outbound thread holds a hanging test";

    // A third test of an account with two running is refused without a wait.
    EXPECT_EQ(testConnection(testers[0], peer.port()).errorCode(), "too_may_requests");
    EXPECT_EQ(testsAnswered, 0) << "refused while its account's tests still hang";
    // Other requests are served meanwhile, on a front of four workers.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(call("GET", "user", token).qmtStatus, "success") << "read " << i;
    EXPECT_EQ(testsAnswered, 0) << "the reads were answered while every test still hung";
    EXPECT_EQ(peer.connections(), kOutboundThreads) << "the queued tests waited for a thread";

    // Once the peer lets go, every test ends with the reason.
    peer.release();
    for (auto& test : tests) {
        const auto answer = test.get();
        ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_TRUE(answer.data().contains("connection_error")) << answer.body;
    }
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
    httplib::Client client = serviceClient(m_port);
    // The API and the pages alike: an operator's monitor that asks for the
    // version sees maintenance, not an internal error, and in the status
    // line (the client reads the API's envelopes only with 200).
    for (const auto& [path, status] : {std::pair{"/v1/user?rok=1", 200}, {"/version", 503}, {"/signup", 503}}) {
        const auto result = client.Get(path, {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, status) << path;
        EXPECT_EQ(result->get_header_value("QMT-Status"), "error") << path;
        EXPECT_EQ(result->get_header_value("Retry-After"), "10") << path;
        const auto body = Json::parse(result->body, nullptr, false);
        EXPECT_EQ(body["error"]["code"], "server_maintenance") << path << ": " << result->body;
        EXPECT_EQ(body["error"]["status_code"], 503) << path << ": " << result->body;
    }

    // Back once the store is.
    root->exec(("ALTER USER `" + account + "`@'%' ACCOUNT UNLOCK").c_str());
    EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");
    const auto version = client.Get("/version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->get_header_value("QMT-Status"), "") << "a page, not an envelope";

    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_service.reset();
    database.reset();
    root->exec(("DROP USER IF EXISTS `" + account + "`@'%'").c_str());
}

} // namespace
} // namespace vm::server::test
