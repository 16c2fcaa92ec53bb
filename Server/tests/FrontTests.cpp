// The HTTP front under hostile and careless clients: limits known before a
// body is read, time-outs, many idle connections, and the route table.
#include "TestService.h"
#include "Uploads.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vm::server::test {
namespace {

using Clock = std::chrono::steady_clock;

// A raw client socket on loopback.
class RawClient
{
public:
    explicit RawClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    RawClient(RawClient&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }

    // Reads until the answer's header is complete; returns what arrived.
    std::string receiveHeader(double seconds = kHangLimitSeconds)
    {
        std::string received;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && received.find("\r\n\r\n") == std::string::npos) {
            char buffer[256];
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            const auto got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return received;
    }

    // Ends the connection with a reset, as a client that crashed or lost its network.
    void abort()
    {
        linger hard{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(m_fd);
        m_fd = -1;
    }

    // False once the peer no longer takes data.
    bool send(std::string_view data)
    {
        while (!data.empty()) {
            const auto sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Everything that arrives until the peer closes, an answer is complete
    // by its Content-Length, or `seconds` pass (by default only a hang ends
    // the wait: what arrives decides, not how soon).
    std::string receive(double seconds = kHangLimitSeconds)
    {
        std::string received;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            pollfd wait{m_fd, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (::poll(&wait, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0)
                break;
            char buffer[65536];
            const auto got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
            if (complete(received))
                break;
        }
        return received;
    }

    // Whether the peer closed the connection within `seconds`.
    bool closedWithin(double seconds)
    {
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(seconds * 1000)) <= 0)
            return false;
        char buffer[4096];
        return ::recv(m_fd, buffer, sizeof buffer, 0) <= 0;
    }

    static int status(const std::string& answer)
    {
        if (answer.rfind("HTTP/1.1 ", 0) != 0)
            return 0;
        return std::atoi(answer.c_str() + 9);
    }

private:
    static bool complete(const std::string& text)
    {
        const auto end = text.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const auto length = text.find("Content-Length: ");
        if (length == std::string::npos || length > end)
            return false;
        return text.size() >= end + 4 + std::stoull(text.substr(length + 16));
    }

    int m_fd = -1;
};

long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class FrontTest : public ServiceFixture
{
protected:
    void restart(ListenOptions listen)
    {
        m_server->stop();
        m_thread.join();
        listen.host = "127.0.0.1";
        listen.port = 0;
        listen.logRequests = false;
        m_server = std::make_unique<HttpServer>(*m_service, listen);
        m_port = m_server->bind();
        m_thread = std::thread([this] { m_server->run(); });
    }

    std::string loginRequest(const std::string& extraHeaders, const std::string& body = "")
    {
        return "POST /v1/login?rok=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
               extraHeaders + "\r\n" + body;
    }

    // The header of a chunked upload to `path` (below /v1) with the bearer `token`.
    static std::string chunkedUpload(const std::string& path, const std::string& token)
    {
        return "POST /v1/" + path + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
               "\r\nTransfer-Encoding: chunked\r\n\r\n";
    }

    // Whether every body has left the bound of uploads: waits for it.
    bool uploadsReleased()
    {
        return waitUntil([this] { return m_server->statistics().uploadBytesHeld == 0; });
    }

    // A schedule of an account of its own, for requests that pass their header's checks.
    struct Owned
    {
        std::string token, apiId;
    };
    Owned ownSchedule(const std::string& email = "owner@example.org")
    {
        addUser(email);
        Owned owned{login(email), {}};
        owned.apiId = createSchedule(owned.token);
        return owned;
    }
};

// One chunk of `size` bytes of `fill`, framed.
std::string chunkOf(std::size_t size, char fill)
{
    char line[32];
    std::snprintf(line, sizeof line, "%zx\r\n", size);
    return line + std::string(size, fill) + "\r\n";
}

// The error code of an envelope in a raw answer, or "" when there is none.
std::string errorCodeIn(const std::string& answer)
{
    const auto start = answer.find("\r\n\r\n");
    if (start == std::string::npos)
        return "";
    const auto body = Json::parse(answer.substr(start + 4), nullptr, false);
    if (!body.is_object() || !body.contains("error"))
        return "";
    return body["error"].value("code", "");
}

// The most memory the process held since `resetPeakMemory` (kB), or -1
// where the system does not tell.
bool resetPeakMemory()
{
    FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

long peakResidentKilobytes()
{
    long peak = -1;
    if (FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file))
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
                break;
        std::fclose(file);
    }
    return peak;
}

TEST_F(FrontTest, RouteTableNamesEveryEndpointWithItsLoginAndLimit)
{
    constexpr std::size_t small = 8 * 1024, record = 64 * 1024, invitations = 256 * 1024;
    constexpr std::size_t document = std::numeric_limits<std::size_t>::max();
    using L = Service::Login;
    const struct
    {
        std::string method, pattern;
        L login;
        std::size_t limit;
    } expected[] = {
        {"GET", "/version", L::None, small},
        {"GET", "/forgot-password", L::None, small},
        {"GET", "/signup", L::None, small},
        {"GET", "/resend-activation-email", L::None, small},
        {"POST", "/v1/login", L::None, small},
        {"GET", "/v1/login", L::Required, small},
        {"GET", "/v1/user", L::Required, small},
        {"PUT", "/v1/user", L::Required, small},
        {"DELETE", "/v1/user", L::Required, small},
        {"GET", "/v1/schedules", L::Required, record},
        {"POST", "/v1/schedules", L::Required, record},
        {"POST", "/v1/schedules/test-connection", L::Required, record},
        {"POST", "/v1/schedules/{}/test-connection", L::Required, record},
        {"GET", "/v1/schedules/{}", L::Required, record},
        {"PUT", "/v1/schedules/{}", L::Required, record},
        {"DELETE", "/v1/schedules/{}", L::Required, record},
        {"POST", "/v1/schedules/{}/transfer", L::Required, record},
        {"GET", "/v1/schedules/{}/data", L::Required, document},
        {"POST", "/v1/schedules/{}/data", L::Required, document},
        {"GET", "/v1/schedules/{}/collaborators", L::Required, record},
        {"POST", "/v1/schedules/{}/collaborators", L::Required, invitations},
        {"DELETE", "/v1/schedules/{}/collaborators", L::Required, record},
        {"PUT", "/v1/schedules/{}/collaborators/{}", L::Required, record},
        {"DELETE", "/v1/schedules/{}/collaborators/{}", L::Required, record},
        {"PUT", "/v1/schedules/{}/collaborators", L::Required, invitations},
        {"PUT", "/v1/schedules/{}/purge", L::Required, record},
        {"GET", "/v1/schedules/{}/change-log", L::Required, record},
        {"POST", "/v1/schedules/{}/restore/start", L::Required, record},
        {"POST", "/v1/schedules/{}/restore/{}/data", L::Required, document},
        {"POST", "/v1/schedules/{}/restore/{}/finish", L::Required, record},
    };
    const auto& routes = m_service->routes();
    ASSERT_EQ(routes.size(), std::size(expected));
    for (std::size_t i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(expected[i].method + " " + expected[i].pattern);
        EXPECT_EQ(routes[i].method, expected[i].method);
        EXPECT_EQ(routes[i].pattern, expected[i].pattern);
        EXPECT_EQ(routes[i].login, expected[i].login);
        EXPECT_EQ(routes[i].bodyLimit, expected[i].limit);
        EXPECT_NE(routes[i].handler, nullptr);
    }
}

TEST_F(FrontTest, LengthsAreCheckedBeforeTheBodyIsRead)
{
    const struct
    {
        std::string length;
        int status;
    } cases[] = {
        {"-1", 400},        {"12abc", 400}, {"1000000000000000", 400}, // impossible
        {"100000", 413},                                               // over a login's limit
        {"209715200", 413},                                            // 200 MB
    };
    // The body never comes, and its time-out is far longer than the test
    // waits: an answer that arrives at all was given without the body.
    ListenOptions listen;
    listen.headerTimeoutSeconds = 300;
    listen.bodyTimeoutSeconds = 300;
    restart(listen);
    for (const auto& c : cases) {
        RawClient client(m_port);
        ASSERT_TRUE(client.send(loginRequest("Content-Length: " + c.length + "\r\n")));
        EXPECT_EQ(RawClient::status(client.receive()), c.status) << c.length;
    }
    // A request without a body and without a length is read as empty at once.
    RawClient client(m_port);
    ASSERT_TRUE(client.send(loginRequest("")));
    const auto answer = client.receive();
    EXPECT_EQ(RawClient::status(answer), 200);
    EXPECT_NE(answer.find("missing_credentials"), std::string::npos);
}

TEST_F(FrontTest, OversizedLoginBodyIsRefusedWithoutGrowingTheService)
{
    const long before = residentKilobytes();
    for (const bool chunked : {false, true}) {
        RawClient client(m_port);
        ASSERT_TRUE(client.send(
            loginRequest(chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: 209715200\r\n")));
        // Made once: the test's own allocations must not count as the service's.
        const std::string block(1024 * 1024, 'x');
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", block.size());
        const std::string chunk = size + block + "\r\n";
        for (int sent = 0; sent < 200; ++sent)
            if (!client.send(chunked ? chunk : block))
                break;
        EXPECT_EQ(RawClient::status(client.receive()), 413) << (chunked ? "chunked" : "length");
    }
    EXPECT_LT(residentKilobytes() - before, 32 * 1024);
}

TEST_F(FrontTest, ChunkedBodyIsBoundedByTheRouteLimit)
{
    ListenOptions listen;
    listen.maxBodyBytes = 16 * 1024 * 1024;
    restart(listen);
    const auto owned = ownSchedule();
    const long before = residentKilobytes();
    RawClient client(m_port);
    ASSERT_TRUE(client.send(chunkedUpload("schedules/" + owned.apiId + "/data", owned.token)));
    const std::string block(1024 * 1024, '[');
    const std::string chunk = "100000\r\n" + block + "\r\n";
    // Up to 1 GiB: the service refuses long before.
    for (int sent = 0; sent < 1024; ++sent)
        if (!client.send(chunk))
            break;
    EXPECT_EQ(RawClient::status(client.receive()), 413);
    // The body read up to the limit and its reallocations (kept a while by
    // a sanitizer's allocator) stay far below the 1 GiB offered.
    EXPECT_LT(residentKilobytes() - before, 8 * 16 * 1024);
}

// A request that its header refuses (route, token, rights) is answered
// before a byte of its body is read: the client sends the header alone and
// gets the answer; what it sends after that is dropped, never stored.
TEST_F(FrontTest, RequestRefusedByItsHeaderIsAnsweredBeforeItsBody)
{
    // The time-outs are far longer than the test waits: a connection closed
    // at all was closed after its dropped body, whatever the machine's speed.
    ListenOptions listen;
    listen.headerTimeoutSeconds = 3600;
    listen.bodyTimeoutSeconds = 3600;
    listen.idleTimeoutSeconds = 3600;
    restart(listen);
    const auto owned = ownSchedule();
    addUser("plain@example.org");
    invite(owned.token, owned.apiId, "plain@example.org", "full");
    const auto plain = login("plain@example.org");
    const struct
    {
        std::string what, path, token, code;
    } cases[] = {
        {"no such token", "schedules/nothing/data", "not-a-token", "invalid_token"},
        {"no such schedule", "schedules/nothing/data", owned.token, "schedule_not_found"},
        {"a restore of a plain collaborator", "schedules/" + owned.apiId + "/restore/1/data", plain,
         "missing_user_rights"},
        {"no such resource", "schedules/" + owned.apiId + "/nothing", owned.token, "resource_not_found"},
    };
    const std::string chunk = chunkOf(1024 * 1024, '[');
    for (const auto& c : cases) {
        const auto read = m_server->statistics().bodyBytesRead;
        RawClient client(m_port);
        ASSERT_TRUE(client.send(chunkedUpload(c.path, c.token))) << c.what;
        // Nothing of the body is sent before the answer: without the check
        // on the header the service would wait for it (until its time-out).
        const auto answer = client.receive();
        EXPECT_EQ(RawClient::status(answer), 200) << c.what << ": " << answer;
        EXPECT_EQ(errorCodeIn(answer), c.code) << c.what << ": " << answer;
        // The body the client sends anyway is dropped.
        for (int i = 0; i < 16; ++i)
            if (!client.send(chunk))
                break;
        EXPECT_TRUE(client.closedWithin(kHangLimitSeconds)) << c.what;
        EXPECT_EQ(m_server->statistics().bodyBytesRead, read) << c.what;
    }
    // A request that passes is read as before: its body counts, and the
    // handler answers it.
    const auto read = m_server->statistics().bodyBytesRead;
    RawClient client(m_port);
    ASSERT_TRUE(client.send(chunkedUpload("schedules/" + owned.apiId + "/restore/1/data", owned.token)));
    const std::string body = R"({"schedule_data": {}})";
    ASSERT_TRUE(client.send(chunkOf(body.size(), ' ').replace(4, body.size(), body) + "0\r\n\r\n"));
    const auto answer = client.receive();
    EXPECT_EQ(errorCodeIn(answer), "resource_not_found") << answer;
    EXPECT_EQ(m_server->statistics().bodyBytesRead, read + body.size());
}

// The bodies of all uploads together stay within the front's bound: an
// upload that would pass it is refused with server_maintenance and
// Retry-After, and the memory of each stays within its route's limit
// (no second copy while it grows).
TEST_F(FrontTest, UploadsTogetherStayWithinTheirBound)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    ListenOptions listen;
    listen.maxBodyBytes = 40 * kMiB;
    listen.maxUploadBytes = 64 * kMiB;
    restart(listen);
    const auto owned = ownSchedule();
    const std::string header = chunkedUpload("schedules/" + owned.apiId + "/data", owned.token);
    const std::string chunk = chunkOf(kMiB, '[');
    // Under AddressSanitizer the process keeps freed memory in quarantine and
    // shadows every allocation, so its resident size says nothing about the
    // bodies held; the front's own count above is checked either way.
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool residentSizeTellsBodies = false;
#else
    constexpr bool residentSizeTellsBodies = true;
#endif
    const bool peakKnown = resetPeakMemory() && residentSizeTellsBodies;
    const long peakBefore = peakResidentKilobytes();

    // One upload holds 36 MiB; a second one passes the bound at 28 MiB.
    RawClient first(m_port);
    ASSERT_TRUE(first.send(header));
    for (int i = 0; i < 36; ++i)
        ASSERT_TRUE(first.send(chunk));
    waitUntil([this] { return m_server->statistics().uploadBytesHeld >= 36 * kMiB; });
    ASSERT_EQ(m_server->statistics().uploadBytesHeld, 36 * kMiB);
    RawClient second(m_port);
    ASSERT_TRUE(second.send(header));
    for (int i = 0; i < 40; ++i)
        if (!second.send(chunk))
            break;
    const auto refused = second.receive();
    EXPECT_EQ(RawClient::status(refused), 200) << refused;
    EXPECT_EQ(errorCodeIn(refused), "server_maintenance") << refused;
    EXPECT_NE(refused.find("Retry-After: 10"), std::string::npos) << refused;
    // The first goes on and meets its route's limit.
    for (int i = 0; i < 8; ++i)
        if (!first.send(chunk))
            break;
    EXPECT_EQ(RawClient::status(first.receive()), 413);

    // Four oversized uploads at once.
    std::vector<std::thread> uploads;
    std::vector<std::string> answers(4);
    for (std::size_t n = 0; n < answers.size(); ++n)
        uploads.emplace_back([&, n] {
            RawClient client(m_port);
            if (!client.send(header))
                return;
            for (int i = 0; i < 64; ++i)
                if (!client.send(chunk))
                    break;
            answers[n] = client.receive();
        });
    for (auto& upload : uploads)
        upload.join();
    for (const auto& answer : answers) {
        const auto code = errorCodeIn(answer);
        EXPECT_TRUE(RawClient::status(answer) == 413 || code == "server_maintenance") << answer;
    }
    const auto statistics = m_server->statistics();
    EXPECT_LE(statistics.uploadBytesPeak, 64 * kMiB);
    EXPECT_TRUE(uploadsReleased());
    if (peakKnown && peakBefore >= 0) {
        // The bound and what the connections' read buffers and the test's
        // own chunk take, far below two copies of each body (~4 x 80 MiB).
        EXPECT_LT(peakResidentKilobytes() - peakBefore, long(64 + 32) * 1024);
    }
}

// The bound holds the bodies up to and including its last byte: a body that
// fills it exactly is read, one byte more is refused for the bound (not for
// its route's limit).
TEST_F(FrontTest, UploadThatFillsTheBoundExactlyIsRead)
{
    constexpr std::size_t kBound = 256 * 1024;
    ListenOptions listen;
    listen.maxBodyBytes = 4 * kBound;
    listen.maxUploadBytes = kBound;
    restart(listen);
    const auto owned = ownSchedule();
    const struct
    {
        std::size_t length;
        std::string code; // of the answer's envelope; the body itself is no data document
    } cases[] = {
        {kBound - 1, "invalid_data"},
        {kBound, "invalid_data"},
        {kBound + 1, "server_maintenance"},
    };
    for (const auto& c : cases) {
        // Each body has the whole bound: the set-up's own requests and the
        // case before have left it once their answers went, which may come
        // a moment after the answer arrived.
        ASSERT_TRUE(uploadsReleased()) << c.length;
        RawClient client(m_port);
        ASSERT_TRUE(client.send("POST /v1/schedules/" + owned.apiId + "/data HTTP/1.1\r\nHost: x\r\n"
                                "Authorization: Bearer " + owned.token + "\r\nContent-Length: " +
                                std::to_string(c.length) + "\r\n\r\n"));
        client.send(std::string(c.length, '['));
        const auto answer = client.receive();
        EXPECT_EQ(RawClient::status(answer), 200) << c.length << ": " << answer;
        EXPECT_EQ(errorCodeIn(answer), c.code) << c.length << ": " << answer;
    }
}

// The budget of bodies and one connection's share of it, step by step: a
// share fills the bound up to its last byte; a refusal is remembered only
// until the share is released, so that the connection's next body that meets
// its route's limit is told so (413) rather than that the service is busy.
TEST(UploadBudgetTest, ShareTakesUpToTheBoundAndForgetsARefusalOnRelease)
{
    enum class Step
    {
        Take,
        TakeOther,
        Release
    };
    const struct
    {
        Step step;
        std::size_t bytes;
        bool taken;            // for the takes
        std::size_t held;      // by the budget afterwards
        bool refusedAfterwards; // what the share says of its last body
    } steps[] = {
        {Step::Take, 60, true, 60, false},
        {Step::Take, 40, true, 100, false},   // fills the bound exactly
        {Step::Take, 1, false, 100, true},    // one byte more
        {Step::Release, 0, true, 0, false},   // the next body starts afresh
        {Step::TakeOther, 70, true, 70, false},
        {Step::Take, 31, false, 70, true},    // passes the bound with the other's 70
        {Step::Take, 30, true, 100, true},    // fits; the body was refused already
        {Step::Release, 0, true, 70, false},
        {Step::Take, 200, false, 70, true},   // more than the whole bound
        {Step::Release, 0, true, 70, false},
    };
    UploadBudget budget(100);
    UploadShare share(budget), other(budget);
    int index = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(index++);
        bool taken = true;
        if (s.step == Step::Take)
            taken = share.take(s.bytes);
        else if (s.step == Step::TakeOther)
            taken = other.take(s.bytes);
        else
            share.release();
        EXPECT_EQ(taken, s.taken);
        EXPECT_EQ(budget.held(), s.held);
        EXPECT_EQ(share.refused(), s.refusedAfterwards);
    }
    other.release();
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(budget.peak(), 100u);
}

// Only chunked framing is read; a coding the service cannot undo is not
// implemented, one that hides where the body ends is malformed.
TEST_F(FrontTest, TransferCodingsOtherThanChunkedAreRefused)
{
    const struct
    {
        std::string codings;
        int status;
    } cases[] = {
        {"Transfer-Encoding: xchunked\r\n", 501},
        {"Transfer-Encoding: gzip, chunked\r\n", 501},
        {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", 501},
        {"Transfer-Encoding: identity\r\n", 501},
        {"Transfer-Encoding: chunked, chunked\r\n", 400},
        {"Transfer-Encoding: CHUNKED\r\n", 200},
        {"Transfer-Encoding:  chunked \r\n", 200},
    };
    for (const auto& c : cases) {
        RawClient client(m_port);
        ASSERT_TRUE(client.send(loginRequest(c.codings, "0\r\n\r\n")));
        const auto answer = client.receive();
        EXPECT_EQ(RawClient::status(answer), c.status) << c.codings << answer;
        if (c.status == 200) {
            EXPECT_NE(answer.find("missing_credentials"), std::string::npos) << answer;
        }
    }
}

// A chunk that would take the body past the route's limit is refused when
// its size arrives, before its data: nothing past the limit is stored.
TEST_F(FrontTest, ChunkedBodyIsRefusedWhenItsNextChunkPassesTheLimit)
{
    ListenOptions listen;
    listen.maxBodyBytes = 4 * 1024 * 1024;
    restart(listen);
    const auto owned = ownSchedule();
    RawClient client(m_port);
    ASSERT_TRUE(client.send(chunkedUpload("schedules/" + owned.apiId + "/data", owned.token)));
    const std::string block(3 * 1024 * 1024, '[');
    ASSERT_TRUE(client.send("300000\r\n" + block + "\r\n"));
    // One more megabyte announced, none sent.
    ASSERT_TRUE(client.send("100001\r\n"));
    EXPECT_EQ(RawClient::status(client.receive()), 413);
}

TEST_F(FrontTest, HeaderSizeAndCountAreLimited)
{
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "X-Filler-" + std::to_string(i) + ": 1\r\n";
    for (const auto& headers : {"X-Long: " + std::string(64 * 1024, 'a') + "\r\n", many}) {
        RawClient client(m_port);
        client.send(loginRequest(headers));
        EXPECT_EQ(RawClient::status(client.receive()), 431);
    }
}

TEST_F(FrontTest, IdleAndSlowClientsDoNotStopOthers)
{
    // The idle and slow connections' time-outs are far longer than the
    // clients' waits below: the login is served while they are all still open.
    ListenOptions listen;
    listen.maxConnectionsPerAddress = 5000;
    listen.headerTimeoutSeconds = 300;
    listen.bodyTimeoutSeconds = 300;
    listen.idleTimeoutSeconds = 300;
    restart(listen);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 5000)
        GTEST_SKIP() << "needs 5000 open files";
    // 2,000 idle keep-alive connections, each after one request.
    std::vector<RawClient> idle;
    for (int i = 0; i < 2000; ++i) {
        idle.emplace_back(m_port);
        ASSERT_TRUE(idle.back().connected());
    }
    for (auto& client : idle)
        client.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
    for (auto& client : idle)
        ASSERT_EQ(RawClient::status(client.receive()), 200);
    // 200 slow senders: half a header, or a declared body never sent.
    std::vector<RawClient> slow;
    for (int i = 0; i < 200; ++i) {
        slow.emplace_back(m_port);
        slow.back().send(i % 2 ? "POST /v1/login HTTP/1.1\r\nHost: x\r\n"
                               : "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
    }
    addUser("anna@example.org");
    EXPECT_FALSE(login("anna@example.org").empty());
    EXPECT_EQ(call("GET", "user", login("anna@example.org")).qmtStatus, "success");
    // None of the others was dropped to make room.
    for (auto& client : idle)
        ASSERT_FALSE(client.closedWithin(0));
    for (auto& client : slow)
        ASSERT_FALSE(client.closedWithin(0));
}

// A connection that sends half a header, one that sends half a body and an
// idle one are each closed by their own time-out. The time-outs are given
// in orders that the defaults (header 10 s, idle 60 s, body 120 s) do not
// have: a connection closed while another is still open shows that both
// got the time-outs given, whatever the machine's speed. Each order shows
// its first two; the two orders together show every time-out.
TEST_F(FrontTest, SlowHeaderAndIdleConnectionsAreClosedByTheirTimeOuts)
{
    const struct
    {
        int header, body, idle;
        std::vector<std::string> firstClosed;
    } cases[] = {
        {6, 1, 3, {"body", "idle"}},
        {1, 3, 6, {"header", "body"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("header " + std::to_string(c.header) + " s, body " + std::to_string(c.body) +
                     " s, idle " + std::to_string(c.idle) + " s");
        ListenOptions listen;
        listen.headerTimeoutSeconds = c.header;
        listen.bodyTimeoutSeconds = c.body;
        listen.idleTimeoutSeconds = c.idle;
        restart(listen);
        std::vector<std::pair<std::string, RawClient>> waiting;
        waiting.emplace_back("header", RawClient(m_port));
        waiting.back().second.send("GET /version HTTP/1.1\r\n");
        waiting.emplace_back("body", RawClient(m_port));
        waiting.back().second.send(loginRequest("Content-Length: 10\r\n", "{"));
        waiting.emplace_back("idle", RawClient(m_port));
        waiting.back().second.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(RawClient::status(waiting.back().second.receive()), 200);
        // The order in which they close; the limit is only a hang limit.
        std::vector<std::string> closed;
        const auto hung = Clock::now() + std::chrono::seconds(kHangLimitSeconds);
        while (closed.size() < c.firstClosed.size() && Clock::now() < hung) {
            for (auto& [name, client] : waiting)
                if (std::find(closed.begin(), closed.end(), name) == closed.end() && client.closedWithin(0))
                    closed.push_back(name);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(closed, c.firstClosed);
    }
}

TEST_F(FrontTest, ConnectionsPerClientAddressAreCapped)
{
    // The time-outs are far longer than the test waits: the fourth is closed
    // for the cap, not for sending no request.
    ListenOptions listen;
    listen.maxConnectionsPerAddress = 3;
    listen.headerTimeoutSeconds = 3600;
    listen.idleTimeoutSeconds = 3600;
    restart(listen);
    std::vector<RawClient> held;
    for (int i = 0; i < 3; ++i)
        held.emplace_back(m_port);
    for (auto& client : held) {
        client.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(RawClient::status(client.receive()), 200);
    }
    RawClient fourth(m_port);
    EXPECT_TRUE(fourth.closedWithin(kHangLimitSeconds));
    held.pop_back();
    // A freed place is given again, once the front has seen the close: until
    // then a new connection is refused (closed without an answer), after it
    // answered. The limit is only a hang limit.
    const auto hung = Clock::now() + std::chrono::seconds(kHangLimitSeconds);
    while (Clock::now() < hung) {
        RawClient again(m_port);
        again.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto answer = again.receive();
        if (RawClient::status(answer) == 200)
            return;
        ASSERT_TRUE(answer.empty()) << "neither refused nor served: " << answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "a freed connection place was not given again";
}

TEST_F(FrontTest, StopClosesIdleKeepAliveConnectionsAtOnce)
{
    // The idle time-out and the grace are far longer than the waits below:
    // a connection closed and a front that ended waited for neither.
    ListenOptions listen;
    listen.idleTimeoutSeconds = 3600;
    listen.shutdownGraceSeconds = 3600;
    restart(listen);
    RawClient idle(m_port);
    idle.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(RawClient::status(idle.receive()), 200);
    auto ended = std::async(std::launch::async, [this] {
        m_server->stop();
        m_thread.join();
    });
    const bool closed = idle.closedWithin(kHangLimitSeconds);
    EXPECT_TRUE(closed) << "stop left the idle connection open";
    if (!closed)
        idle.abort(); // lets the front end now instead of after the grace
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(kHangLimitSeconds)), std::future_status::ready)
        << "the front waited for its grace after the last connection had ended";
}

TEST_F(FrontTest, EmptyBearerTokenIsMissing)
{
    for (const char* header : {"Bearer ", "Bearer", "bearer   ", ""}) {
        RawClient client(m_port);
        client.send(std::string("GET /v1/user HTTP/1.1\r\nHost: x\r\nAuthorization: ") + header + "\r\n\r\n");
        EXPECT_NE(client.receive().find("missing_token"), std::string::npos) << header;
    }
    RawClient other(m_port);
    other.send("GET /v1/user HTTP/1.1\r\nHost: x\r\nAuthorization: Basic abc\r\n\r\n");
    EXPECT_NE(other.receive().find("invalid_token"), std::string::npos);
}

TEST_F(FrontTest, NotificationOfAnAnswerThatBreaksOffIsDeliveredAgain)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const auto apiId = createSchedule(token);
    m_service->fillWithSampleData(apiId, 200, 365, 2024); // a document of several megabytes
    m_service->setNotification({{"en", "Maintenance"}}, "information", false, false);
    {
        RawClient client(m_port);
        client.send("POST /v1/schedules/" + apiId +
                    "/data HTTP/1.1\r\nHost: x\r\nX-HTTP-Method-Override: GET\r\n"
                    "Authorization: Bearer " +
                    token + "\r\nContent-Length: 0\r\n\r\n");
        ASSERT_EQ(RawClient::status(client.receiveHeader()), 200);
        // The client goes away in the middle of the document.
        client.abort();
    }
    // Once the service has seen the connection go, however long that takes.
    EXPECT_TRUE(waitUntil([&] { return call("GET", "user", token).json.contains("notification"); }));
    EXPECT_FALSE(call("GET", "user", token).json.contains("notification")) << "delivered once it was sent";
}

// The body of an answer read to its end, its chunked framing undone; empty
// when the framing is broken.
std::string bodyOf(const std::string& answer)
{
    const auto end = answer.find("\r\n\r\n");
    if (end == std::string::npos)
        return {};
    std::string_view rest = std::string_view(answer).substr(end + 4);
    if (answer.substr(0, end).find("Transfer-Encoding: chunked") == std::string::npos)
        return std::string(rest);
    std::string body;
    while (true) {
        const auto line = rest.find("\r\n");
        if (line == std::string_view::npos)
            return {};
        const auto size = std::stoull(std::string(rest.substr(0, line)), nullptr, 16);
        if (size == 0)
            return body;
        if (rest.size() < line + 2 + size + 2)
            return {};
        body.append(rest.substr(line + 2, size));
        rest.remove_prefix(line + 2 + size + 2);
    }
}

// A data answer that ends within its first piece (a refresh, the answer to
// a change) leaves as one plain answer; a full document is streamed in
// chunks, whole, its first piece included.
TEST_F(FrontTest, ShortDataAnswersLeavePlainAndLongOnesInChunks)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const auto apiId = createSchedule(token);
    m_service->fillWithSampleData(apiId, 50, 365, 2024); // a document of several hundred kilobytes
    const auto full = call("GET", "schedules/" + apiId + "/data", token);
    ASSERT_TRUE(full.json.contains("timestamps")) << full.body.substr(0, 200);
    const Json query = {{"tsadb", full.json["timestamps"]["adb"]}, {"tssdb", full.json["timestamps"]["sdb"]}};
    const Json change = {
        {"absence",
         {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", "2024-03-09"}}})}}}};
    struct Case
    {
        const char* what;
        std::string body;
        bool chunked;
    };
    const Case cases[] = {
        {"full load", "", true},
        {"refresh", Json{{"update_query", query}}.dump(), false},
        {"change", Json{{"update_query", query}, {"schedule_data", change}}.dump(), false},
    };
    for (const auto& c : cases) {
        RawClient client(m_port);
        client.send("POST /v1/schedules/" + apiId +
                    "/data?rok=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                    (c.body.empty() ? "X-HTTP-Method-Override: GET\r\n" : "") + "Authorization: Bearer " +
                    token + "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
        const auto answer = client.receive();
        ASSERT_EQ(RawClient::status(answer), 200) << c.what;
        const auto header = answer.substr(0, answer.find("\r\n\r\n"));
        EXPECT_EQ(header.find("Transfer-Encoding: chunked") != std::string::npos, c.chunked) << c.what;
        EXPECT_EQ(header.find("Content-Length: ") != std::string::npos, !c.chunked) << c.what;
        const auto body = bodyOf(answer);
        const auto document = Json::parse(body, nullptr, false);
        ASSERT_TRUE(document.contains("timestamps")) << c.what << ": " << body.substr(0, 200);
        if (c.chunked)
            EXPECT_EQ(body, full.body) << c.what;
        else
            EXPECT_LT(body.size(), full.body.size()) << c.what;
    }
}

} // namespace
} // namespace vm::server::test
