// The client's own logic against a scripted transport: what it asks the
// transport to send, and how it turns each kind of answer and failure into
// a result or a CHTTPException.

#include "HTTPClient.h"

#include "TestHelpers.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qmt_http;

namespace {

// What the scripted transport answers to the next request.
struct Script
{
    // The defaults describe an empty 200 answer that succeeds, so a test sets just the members it
    // cares about and goes back to this state with `script = Script{}`.
    int status = 200;
    HeaderList headers;
    std::vector<std::string> chunks;
    bool respond = true;           // false: fail (or end) before any answer
    TransportError failure;        // error != 0: returned after the chunks
    TransportError openFailure;    // error != 0: ITransport::Open fails
    TransportError connectFailure; // error != 0: OpenConnection fails
};

// What the client asked of the transport, in the order of the calls. A connection is entered when
// OpenConnection succeeds, so a refused one leaves no entry; a request is entered before its
// outcome is known.
struct Journal
{
    std::vector<std::tuple<std::string, std::uint16_t, bool>> connections;
    std::vector<TransportRequest> requests;
    // Perform sets this and does not clear it, so it stays true for later requests until a test
    // resets it.
    bool bodyRefused = false; // the receiver stopped the body
};

// Plays the script back to the client's receiver. It holds references, not copies, so a script
// changed between two requests takes effect on a connection the client has kept open.
class ScriptedConnection : public ITransportConnection
{
public:
    ScriptedConnection(Script& script, Journal& journal) : m_script(script), m_journal(journal) {}

    // Records the request first, so that a failing exchange still shows up in the journal. Then it
    // follows the order of a real answer: status and headers, the body chunks, and last the
    // scripted failure.
    TransportError Perform(const TransportRequest& request, ITransportReceiver& receiver) override
    {
        m_journal.requests.push_back(request);
        if (m_script.respond) {
            // A receiver that returns false ends the exchange here: no chunk is offered and
            // script.failure is not returned, so a test sees this error in place of the scripted
            // one.
            if (!receiver.OnResponse(m_script.status, m_script.headers)) {
                return {TransportError::kExchange, 23, "stopped after the headers"};
            }
            for (const auto& chunk : m_script.chunks) {
                if (!receiver.OnBody(chunk.data(), chunk.size())) {
                    m_journal.bodyRefused = true;
                    return {TransportError::kExchange, 23, "stopped in the body"};
                }
            }
        }
        // With error 0 this is a clean end. Together with respond == false it plays a peer that
        // finishes without having answered.
        return m_script.failure;
    }

private:
    Script& m_script;
    Journal& m_journal;
};

// Hands the same script and journal to each connection it opens, so requests to different servers
// end up in one list.
class ScriptedTransport : public ITransport
{
public:
    ScriptedTransport(Script& script, Journal& journal) : m_script(script), m_journal(journal) {}

    // Read at the time of the call, so a test can set openFailure after the fixture has already
    // built the client.
    TransportError Open() override { return m_script.openFailure; }

    std::unique_ptr<ITransportConnection> OpenConnection(const std::string& host, std::uint16_t port,
                                                         bool secure, TransportError& error) override
    {
        // A failure travels in two parts, the null result and the filled `error`; the script and
        // the journal stay as they were.
        if (m_script.connectFailure.error != 0) {
            error = m_script.connectFailure;
            return nullptr;
        }
        m_journal.connections.emplace_back(host, port, secure);
        return std::make_unique<ScriptedConnection>(m_script, m_journal);
    }

private:
    Script& m_script;
    Journal& m_journal;
};

// Each test gets a fresh client on a scripted transport. The usual course is to fill `script`,
// send, and then compare `journal` or the exception that Raised hands back.
class ClientTest : public ::testing::Test
{
protected:
    ClientTest() : client(u"Velmora test", std::make_unique<ScriptedTransport>(script, journal)) {}

    // Sends a GET to example.org and returns the body.
    std::string Send(std::u16string_view token = {}, ProgressCallback progress = nullptr,
                     void* context = nullptr)
    {
        // Connect is called for each send, but with the same server and port, so repeated sends
        // share one connection.
        CHTTPRequest request =
            client.OpenRequest(client.Connect(u"example.org", 8443), u"v1/data", u"", u"GET");
        std::string body;
        // An exception from SendRequest is not caught here. Tests for failures depend on that and
        // wrap Send in Raised or a try block.
        EXPECT_TRUE(client.SendRequest(body, request, {}, token, progress, context));
        return body;
    }

    // Compares the name exactly, case included, and returns the first match. The marker for a
    // missing header differs from an empty string, so a header sent with an empty value is not
    // mistaken for an absent one.
    std::string Header(const TransportRequest& request, const std::string& name)
    {
        for (const auto& [n, v] : request.headers) {
            if (n == name) {
                return v;
            }
        }
        return "<absent>";
    }

    // The order of these three members matters: the client's transport keeps references to script
    // and journal, so both must be constructed before the client and destroyed after it.
    Script script;
    Journal journal;
    CHTTPClient client;
};

} // namespace

// Two sends show what lasts. The first carries the one-time headers and the token; the second must
// fall back to the default version "1.0.0" and carry neither X-Once nor Authorization.
TEST_F(ClientTest, MergesHeadersForOneRequestAndAddsBearer)
{
    client.defaultHeaders[u"X-Anti-CSRF"] = u"1";
    client.defaultHeaders[u"X-Client-Version"] = u"1.0.0";
    client.requestHeaders[u"X-Client-Version"] = u"2.0.0";
    client.requestHeaders[u"X-Once"] = u"yes";
    Send(u"secret-token");
    Send();

    ASSERT_EQ(journal.requests.size(), 2u);
    // Taken only after both sends, because a further push_back into the vector could move its
    // elements and leave this reference dangling.
    const auto& first = journal.requests[0];
    EXPECT_EQ(Header(first, "X-Client-Version"), "2.0.0");
    EXPECT_EQ(Header(first, "X-Once"), "yes");
    EXPECT_EQ(Header(first, "X-Anti-CSRF"), "1");
    EXPECT_EQ(Header(first, "Authorization"), "Bearer secret-token");
    EXPECT_EQ(Header(first, "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(Header(first, "Accept"), "application/json");
    // Decoding is the transport's job, so the encodings travel apart.
    EXPECT_EQ(Header(first, "Accept-Encoding"), "<absent>");
    EXPECT_EQ(first.acceptEncoding, "gzip, deflate");
    EXPECT_EQ(first.userAgent, "Velmora test");

    const auto& second = journal.requests[1];
    EXPECT_EQ(Header(second, "X-Client-Version"), "1.0.0");
    EXPECT_EQ(Header(second, "X-Once"), "<absent>");
    EXPECT_EQ(Header(second, "Authorization"), "<absent>");
    EXPECT_TRUE(client.requestHeaders.empty());
}

TEST_F(ClientTest, HeaderNamesReplaceEachOtherWhateverTheirCase)
{
    // Every header line of that name, however written.
    const auto linesNamed = [](const TransportRequest& request, std::string name) {
        // Collects all matches instead of stopping at the first, so a default and its replacement
        // sent side by side under two spellings would show up as two lines and fail the
        // comparison.
        std::vector<std::string> lines;
        for (const auto& [n, v] : request.headers) {
            // The sizes are compared first because this form of std::equal takes no end for the
            // second range and would read past a shorter name.
            if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                    // The casts are needed because std::tolower is undefined for negative values
                    // other than EOF, which a plain char can hold.
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                lines.push_back(n + ": " + v);
            }
        }
        return lines;
    };
    client.defaultHeaders[u"X-Client-Version"] = u"1.0.0";
    client.requestHeaders[u"content-type"] = u"text/plain";
    client.requestHeaders[u"X-CLIENT-VERSION"] = u"2.0.0";
    // The caller's own authorization competes with the token of the same send, and the token's
    // line must be the one that is left.
    client.requestHeaders[u"authorization"] = u"Basic old";
    Send(u"tok");
    Send();

    const auto& first = journal.requests.at(0);
    // The replacing header keeps the spelling the caller gave it: "content-type" goes out, not the
    // default's "Content-Type".
    EXPECT_EQ(linesNamed(first, "Content-Type"), (std::vector<std::string>{"content-type: text/plain"}));
    EXPECT_EQ(linesNamed(first, "X-Client-Version"), (std::vector<std::string>{"X-CLIENT-VERSION: 2.0.0"}));
    EXPECT_EQ(linesNamed(first, "Authorization"), (std::vector<std::string>{"Authorization: Bearer tok"}));
    // The defaults themselves are untouched for the next request.
    const auto& second = journal.requests.at(1);
    EXPECT_EQ(linesNamed(second, "Content-Type"),
              (std::vector<std::string>{"Content-Type: application/json; charset=utf-8"}));
    EXPECT_EQ(linesNamed(second, "X-Client-Version"), (std::vector<std::string>{"X-Client-Version: 1.0.0"}));
    EXPECT_TRUE(linesNamed(second, "Authorization").empty());
}

TEST_F(ClientTest, CallerAcceptAndTimeoutsReachTheTransport)
{
    // The encodings come from this default header, so erasing it must leave acceptEncoding empty.
    client.defaultHeaders.erase(u"Accept-Encoding");
    client.requestHeaders[u"accept"] = u"text/plain";
    client.connectTimeout = 1000;
    client.sendTimeout = 2000;
    client.receiveTimeout = 3000;
    client.caFile = u"/etc/velmora/ca.pem";
    Send();
    const auto& request = journal.requests.at(0);
    // Header is case-sensitive, so these two checks together prove that the caller's "accept" took
    // the place of the default "Accept" instead of joining it.
    EXPECT_EQ(Header(request, "accept"), "text/plain");
    EXPECT_EQ(Header(request, "Accept"), "<absent>");
    EXPECT_TRUE(request.acceptEncoding.empty());
    EXPECT_EQ(request.connectTimeout, 1000u);
    EXPECT_EQ(request.sendTimeout, 2000u);
    EXPECT_EQ(request.receiveTimeout, 3000u);
    EXPECT_EQ(request.caFile, "/etc/velmora/ca.pem");
}

TEST_F(ClientTest, KeepsOneConnectionPerServerAndPort)
{
    CHTTPConnection* first = client.Connect(u"example.org", 443);
    // The same server and port give back the same pointer; another port gives a new connection.
    // With 443, 8443 and the plain one on 8080, three connections are opened in all.
    EXPECT_EQ(client.Connect(u"example.org", 443), first);
    EXPECT_NE(client.Connect(u"example.org", 8443), first);
    client.Connect(u"127.0.0.1", 8080, false);
    EXPECT_EQ(journal.connections.size(), 3u);
    EXPECT_EQ(journal.connections[2], std::make_tuple(std::string("127.0.0.1"), std::uint16_t(8080), false));

    // This server and port already have a TLS connection. Asking for them without TLS must raise
    // code 1, neither handing out the secure connection nor opening a fourth.
    const auto mixed = Raised([&] { client.Connect(u"example.org", 443, false); });
    EXPECT_EQ(mixed.code, 1);
    EXPECT_EQ(journal.connections.size(), 3u);
}

TEST_F(ClientTest, GetUsesHttpsOnPort443)
{
    // The version is split over two chunks to show that Get joins them before it returns.
    script.chunks = {"6.1", ".0"};
    EXPECT_EQ(client.Get(u"updates.example.org", u"/version", u"", u""), "6.1.0");
    ASSERT_EQ(journal.connections.size(), 1u);
    EXPECT_EQ(journal.connections[0],
              std::make_tuple(std::string("updates.example.org"), std::uint16_t(443), true));
    EXPECT_EQ(journal.requests.at(0).verb, "GET");
    EXPECT_EQ(journal.requests.at(0).target, "/version");
}

TEST_F(ClientTest, BodyReachesProgressInBlocksOfAtMost102400Bytes)
{
    // Marked ends make a lost or shifted first or last byte visible when the strings are compared.
    std::string big(250000, 'b');
    big[0] = 'A';
    big.back() = 'Z';
    script.chunks = {big, "tail"};
    std::vector<std::uint32_t> blocks;
    std::string seen;
    // The lambda captures nothing; both of its sinks reach it through the context pointer, which
    // the client must pass on unchanged.
    auto progress = [](void* context, const char* block, std::uint32_t length) {
        auto* sink = static_cast<std::pair<std::vector<std::uint32_t>*, std::string*>*>(context);
        sink->first->push_back(length);
        sink->second->append(block, length);
    };
    std::pair<std::vector<std::uint32_t>*, std::string*> sink(&blocks, &seen);
    const std::string body = Send({}, progress, &sink);
    EXPECT_EQ(body, big + "tail");
    EXPECT_EQ(seen, body);
    // 250000 bytes split into 102400 + 102400 + 45200. The 4 bytes of "tail" form a block of their
    // own, since a short block is not held back to be filled from the next chunk.
    EXPECT_EQ(blocks, (std::vector<std::uint32_t>{102400, 102400, 45200, 4}));
}

TEST_F(ClientTest, ProgressCallbackExceptionStopsTheRequestAndPassesOn)
{
    script.chunks = {"one", "two"};
    auto progress = [](void*, const char*, std::uint32_t) {
        throw std::runtime_error("cancelled by the user");
    };
    EXPECT_THROW(Send({}, progress), std::runtime_error);
    // True only if OnBody returned false to the transport. The client therefore has to hold the
    // exception until Perform is over and raise it then; thrown straight through Perform, it would
    // leave this flag false.
    EXPECT_TRUE(journal.bodyRefused);
}

TEST_F(ClientTest, BodyCapAllowsTheLimitAndRefusesOneByteMore)
{
    client.maxBodySize = 10;
    script.chunks = {"12345", "67890"};
    // 5 + 5 bytes reach the limit of 10 exactly and pass. The next script brings 5 + 6 = 11 and
    // must fail at the second chunk.
    EXPECT_EQ(Send(), "1234567890");

    script.chunks = {"12345", "678901"};
    try {
        Send();
        FAIL() << "an answer over the limit was accepted";
    } catch (const CHTTPException& e) {
        EXPECT_EQ(e.code, 7);
        EXPECT_EQ(e.GetErrorDescription(), u"The answer is larger than the limit of 10 bytes.");
    }
    EXPECT_TRUE(journal.bodyRefused);

    client.maxBodySize = 0; // no limit
    // Far above the earlier limit of 10, so this would fail if 0 were taken as a limit or the old
    // one still held.
    script.chunks = {std::string(300000, 'x')};
    EXPECT_EQ(Send().size(), 300000u);
}

TEST_F(ClientTest, CapturesChosenHeadersOfEachAnswer)
{
    // The names are registered, answered and looked up in different case, so the captures must not
    // depend on how a name is written.
    client.CaptureResponseHeader(u"X-Velmora-Status");
    client.CaptureResponseHeader(u"x-request-id");
    script.headers = {{"x-velmora-status", "0"}, {"X-Request-Id", "abc"}};
    Send();
    EXPECT_EQ(client.capturedHeaders[u"x-velmora-status"], u"0");
    EXPECT_EQ(client.capturedHeaders[u"x-request-id"], u"abc");

    script.headers = {{"X-Velmora-Status", "5"}};
    Send();
    EXPECT_EQ(client.capturedHeaders.size(), 2u);
    EXPECT_EQ(client.capturedHeaders[u"x-velmora-status"], u"5");
    // The second answer lacks this header. Its entry goes back to empty instead of keeping "abc"
    // from the first answer.
    EXPECT_EQ(client.capturedHeaders[u"x-request-id"], u"");
}

// A request that fails still spends its own headers, and the values captured
// from an earlier answer do not pass for the values of the failed one.
TEST_F(ClientTest, AFailedRequestLeavesNoHeadersOrCapturedValuesBehind)
{
    client.CaptureResponseHeader(u"X-Request-Id");
    const struct
    {
        const char* name;
        int status;
        bool respond;
        TransportError failure;
    } cases[] = {
        {"refused by status", 409, true, {}},
        {"no answer", 200, false, {TransportError::kExchange, 7, "Couldn't connect to server"}},
    };
    // Each row sends three times: a success that fills the captured value, the failure itself, and
    // a success that must not carry the failed request's If-Match.
    for (const auto& c : cases) {
        script = Script{};
        script.headers = {{"X-Request-Id", "abc"}};
        Send();
        // Without a value captured beforehand, the check for an empty one after the failure would
        // prove nothing.
        ASSERT_EQ(client.capturedHeaders[u"x-request-id"], u"abc");

        script.status = c.status;
        script.respond = c.respond;
        script.failure = c.failure;
        script.headers = {};
        client.requestHeaders[u"If-Match"] = u"\"7\"";
        // Raised gives code -1 when nothing was thrown, so this asks for some CHTTPException
        // without fixing which.
        EXPECT_NE(Raised([&] { Send(); }).code, -1) << c.name;
        EXPECT_TRUE(client.requestHeaders.empty()) << c.name;
        EXPECT_EQ(client.capturedHeaders[u"x-request-id"], u"") << c.name;

        script = Script{};
        Send();
        EXPECT_EQ(Header(journal.requests.back(), "If-Match"), "<absent>") << c.name;
    }
}

TEST_F(ClientTest, StatusOutside2xxRaisesCode8WithoutReadingTheBody)
{
    // The list holds values on both sides of each bound: 199 fails, 204 and 299 pass, 300 fails.
    for (int status : {199, 204, 299, 300, 302, 404, 500, 503}) {
        script.status = status;
        script.chunks = {"answer"};
        journal.bodyRefused = false;
        const bool success = status >= 200 && status < 300;
        const auto e = Raised([&] { Send(); });
        if (success) {
            EXPECT_EQ(e.code, -1) << status;
            continue;
        }
        EXPECT_EQ(e.code, 8) << status;
        EXPECT_EQ(e.status, status);
        // The refusal is the client's own decision, so no transport error is reported, even where
        // the receiver stopped the exchange and Perform returned an error for it.
        EXPECT_EQ(e.lastError, 0);
        EXPECT_EQ(e.GetErrorDescription(), u"Response status code: " + Ascii(std::to_string(status)));
        EXPECT_STREQ(e.what(), "HTTPClient Exception. Call GetErrorDescription() for more information.");
    }
}

TEST_F(ClientTest, TransportFailuresMapToTheirSteps)
{
    // The code names the step that failed: 3 for kSetup, 4 for kHeaders, and for kExchange 5
    // before an answer and 6 once one has begun. The same time-out 28 thus gives 5 or 6. An answer
    // proves that the request left, so `sent` is true there without the transport's flag; a clean
    // end with no answer counts as sent too.
    const struct
    {
        const char* name;
        bool respond;
        TransportError failure;
        int code;
        bool sent; // the exception says the request had left
    } cases[] = {
        {"time-out before the request left", false, {TransportError::kExchange, 28, "Timeout was reached"}, 5,
         false},
        {"time-out after the request left", false,
         {TransportError::kExchange, 28, "Timeout was reached", true}, 5, true},
        {"refused connection", false, {TransportError::kExchange, 7, "Couldn't connect to server"}, 5, false},
        {"refused certificate", false, {TransportError::kExchange, 60, "SSL peer certificate"}, 5, false},
        {"time-out in the body", true, {TransportError::kExchange, 28, "Timeout was reached"}, 6, true},
        {"short body", true, {TransportError::kExchange, 18, "Transferred a partial file"}, 6, true},
        {"options refused", false, {TransportError::kSetup, 48, "An unknown option was passed in"}, 3, false},
        {"headers refused", false, {TransportError::kHeaders, 27, "Out of memory"}, 4, false},
        {"no answer at all", false, {}, 5, true},
    };
    for (const auto& c : cases) {
        script.respond = c.respond;
        script.failure = c.failure;
        script.chunks = {"partial"};
        const auto e = Raised([&] { Send(); });
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.requestSent, c.sent) << c.name;
        EXPECT_EQ(e.lastError, c.failure.error) << c.name;
        EXPECT_FALSE(e.GetErrorDescription().empty()) << c.name;
        // A transport failure passes its message through unchanged. The row without one has no
        // text to compare, so it is only required to have some description.
        if (c.failure.error != 0) {
            EXPECT_EQ(e.GetErrorDescription(), Ascii(c.failure.message)) << c.name;
        }
    }
}

TEST_F(ClientTest, OpenAndConnectFailuresRaiseCodes0And1)
{
    // Set after the client exists and still effective, which shows that the transport is opened by
    // Connect and not by the constructor.
    script.openFailure = {TransportError::kSetup, 2, "Failed initialization"};
    const auto open = Raised([&] { client.Connect(u"example.org", 443); });
    EXPECT_EQ(open.code, 0);
    EXPECT_EQ(open.lastError, 2);

    // The same client now gets past Open and fails one step later. Code 1 instead of 0 shows that
    // a failed Open is tried again on the next Connect.
    script.openFailure = {};
    script.connectFailure = {TransportError::kSetup, 2, "Failed initialization"};
    EXPECT_EQ(Raised([&] { client.Connect(u"example.org", 443); }).code, 1);
}

TEST_F(ClientTest, RefusesWhatWouldChangeTheRequestLine)
{
    CHTTPConnection* connection = client.Connect(u"example.org", 443);
    // Empty, with a line break, with a blank, and with a letter outside ASCII: OpenRequest refuses
    // each of these verbs itself, before any send.
    for (const std::u16string verb : {u"", u"GET /x HTTP/1.1\r\nX:", u"PO ST", u"GÉT"}) {
        EXPECT_EQ(Raised([&] { client.OpenRequest(connection, u"v1", u"", verb); }).code, 2);
    }
    EXPECT_EQ(Raised([&] { client.OpenRequest(nullptr, u"v1", u"", u"GET"); }).code, 2);

    const struct
    {
        std::u16string name;
        std::u16string value;
    } headers[] = {
        {u"X-Note", u"one\r\nX-Injected: two"},
        {u"X-Note", u"line\nbreak"},
        {u"X Note", u"blank in the name"},
        {u"X-Note:", u"colon in the name"},
        {u"", u"no name"},
    };
    for (const auto& h : headers) {
        client.requestHeaders[h.name] = h.value;
        CHTTPRequest request = client.OpenRequest(connection, u"v1", u"", u"GET");
        std::string body;
        // OpenRequest succeeds for these rows; the headers are judged in SendRequest, hence code 4
        // instead of 2.
        EXPECT_EQ(Raised([&] { client.SendRequest(body, request, {}, {}, nullptr, nullptr); }).code, 4);
    }
    CHTTPRequest request = client.OpenRequest(connection, u"v1", u"", u"GET");
    std::string body;
    // The token becomes part of a header value, so the rule against line breaks holds for it as
    // well.
    EXPECT_EQ(
        Raised([&] { client.SendRequest(body, request, {}, u"token\r\nX-Evil: 1", nullptr, nullptr); }).code,
        4);
    // All the refusals above came before Perform, so the transport has seen no request at all.
    EXPECT_TRUE(journal.requests.empty());

    for (const std::u16string server : {u"evil.org/x?", u"user@host", u"", u"a b"}) {
        EXPECT_EQ(Raised([&] { client.Connect(server, 443); }).code, 1);
    }
}

TEST_F(ClientTest, RequestTargetEncodesPathSegmentsAndKeepsTheBuiltQuery)
{
    CHTTPConnection* connection = client.Connect(u"example.org", 443);
    // A path is taken as plain text: "/" separates segments, a missing leading one is added, and
    // "%" becomes "%25". A query is taken as already built, so the "%2B" from BuildQuery stays as
    // it is instead of turning into "%252B"; just characters such as a blank or "#" are still
    // encoded.
    const struct
    {
        std::u16string path;
        std::u16string query;
        std::string target;
    } cases[] = {
        {u"", u"", "/"},
        {u"/version", u"", "/version"},
        {u"v1/schedules/42/data", u"ts=1&rights=0", "/v1/schedules/42/data?ts=1&rights=0"},
        {u"v1/users/a b#c?d%e", u"", "/v1/users/a%20b%23c%3Fd%25e"},
        {u"v1/Zoë", u"", "/v1/Zo%C3%AB"},
        {u"v1", CHTTPClient::BuildQuery({{u"email", u"a+b%c#d@x.org"}}), "/v1?email=a%2Bb%25c%23d%40x.org"},
        {u"v1", u"q=a b#c", "/v1?q=a%20b%23c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client.OpenRequest(connection, c.path, c.query, u"GET").Target(), c.target);
    }
}

TEST(HTTPUrl, EscapeQueryValueKeepsOnlyUnreservedCharacters)
{
    // Text is escaped byte by byte as UTF-8: "ë" gives two bytes, "€" three, and U+1F600, a
    // surrogate pair in UTF-16, must be joined first to give the four bytes F0 9F 98 80. The row
    // with a NUL passes its length of 5, as the literal alone would end at the NUL.
    const struct
    {
        std::u16string text;
        std::u16string escaped;
    } cases[] = {
        {u"", u""},
        {u"plain-text_1.0~", u"plain-text_1.0~"},
        {u"a b&c=d", u"a%20b%26c%3Dd"},
        {u"first+last%40@example.org", u"first%2Blast%2540%40example.org"},
        {u"#tag/?", u"%23tag%2F%3F"},
        {u"Zoë €", u"Zo%C3%AB%20%E2%82%AC"},
        {u"\U0001F600", u"%F0%9F%98%80"},
        {std::u16string(u"nul\0x", 5), u"nul%00x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CHTTPClient::EscapeQueryValue(c.text), c.escaped);
    }
    // Names are escaped like values, pairs keep their order, and an empty value keeps its "=".
    EXPECT_EQ(CHTTPClient::BuildQuery({{u"user name", u"Zoë"}, {u"mail", u"a+b@x.org"}, {u"empty", u""}}),
              u"user%20name=Zo%C3%AB&mail=a%2Bb%40x.org&empty=");
    EXPECT_EQ(CHTTPClient::BuildQuery({}), u"");
}

TEST(HTTPUrl, ParseUrlSplitsInItsOrder)
{
    const struct
    {
        std::u16string url;
        CUrl parts; // url member unused
    } cases[] = {
        {u"https://updates.example.org/velmora/version.txt?channel=stable#top",
         {u"", u"https", u"", u"", u"updates.example.org", u"", u"velmora/version.txt", u"channel=stable",
          u"top"}},
        {u"https://user:pw@127.0.0.1:8443/v1/",
         {u"", u"https", u"user", u"pw", u"127.0.0.1", u"8443", u"v1/", u"", u""}},
        {u"http://[::1]:8080/", {u"", u"http", u"", u"", u"::1", u"8080", u"", u"", u""}},
        {u"example.org", {u"", u"", u"", u"", u"example.org", u"", u"", u"", u""}},
        {u"example.org:81/a/b", {u"", u"", u"", u"", u"example.org", u"81", u"a/b", u"", u""}},
        {u"https://h/p?q=1/2#f?g", {u"", u"https", u"", u"", u"h", u"", u"p", u"q=1/2", u"f?g"}},
        // The path is cut off before the user information is looked for.
        {u"https://h:1/staff/a@b.org", {u"", u"https", u"", u"", u"h", u"1", u"staff/a@b.org", u"", u""}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        const CUrl parts = CHTTPClient::ParseUrl(c.url);
        // Narrowed to char only for the failure messages, which works because the URLs in the
        // table are plain ASCII.
        const std::u16string name(c.url);
        EXPECT_EQ(parts.url, c.url);
        EXPECT_EQ(parts.scheme, c.parts.scheme) << std::string(name.begin(), name.end());
        EXPECT_EQ(parts.user, c.parts.user);
        EXPECT_EQ(parts.password, c.parts.password);
        EXPECT_EQ(parts.host, c.parts.host) << std::string(name.begin(), name.end());
        EXPECT_EQ(parts.port, c.parts.port);
        EXPECT_EQ(parts.path, c.parts.path) << std::string(name.begin(), name.end());
        EXPECT_EQ(parts.query, c.parts.query);
        EXPECT_EQ(parts.fragment, c.parts.fragment);
    }
}
