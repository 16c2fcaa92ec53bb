// The client against a real server on a loopback port: what arrives on the
// wire, decoding, blocks, kept-open connections, time-outs, TLS checks and
// redirects.

#include "HTTPClient.h"
#include "TestHelpers.h"
#include "TestServer.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

using namespace qmt_http;
namespace fs = std::filesystem;

namespace {

// Compresses with zlib: window bits 31 give gzip, 15 the zlib format that
// HTTP calls "deflate".
std::string Compress(const std::string& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct Blocks
{
    std::vector<std::uint32_t> sizes;
    std::string data;

    static void Collect(void* context, const char* block, std::uint32_t length)
    {
        auto* self = static_cast<Blocks*>(context);
        self->sizes.push_back(length);
        self->data.append(block, length);
    }
};

class ServerTest : public ::testing::Test
{
protected:
    // Sends `verb` to path and query of the server and returns the body.
    std::string Send(TestServer& to, std::u16string_view verb, std::u16string_view path,
                     std::u16string_view query = {}, std::string_view body = {},
                     std::u16string_view token = {}, Blocks* blocks = nullptr)
    {
        CHTTPRequest request =
            client.OpenRequest(client.Connect(u"127.0.0.1", to.port(), false), path, query, verb);
        std::string answer;
        EXPECT_TRUE(
            client.SendRequest(answer, request, body, token, blocks ? Blocks::Collect : nullptr, blocks));
        return answer;
    }

    // A server that lives until the end of the test.
    TestServer& NewServer() { return *m_servers.emplace_back(std::make_unique<TestServer>()); }

private:
    // Declared before the client, so the client and its kept-open
    // connections go first and no server waits for them to time out.
    std::vector<std::unique_ptr<TestServer>> m_servers;

protected:
    CHTTPClient client{u"Velmora 6 test"};
};

std::string Header(const SeenRequest& request, const std::string& name)
{
    const auto found = request.headers.find(name);
    return found == request.headers.end() ? "<absent>" : found->second;
}

} // namespace

TEST_F(ServerTest, SendsMergedHeadersBearerAndBodyWithoutExpect)
{
    TestServer& server = NewServer();
    server.server().Post("/v1/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"result\":0}", "application/json");
    });
    server.server().Put("/v1/data", [](const httplib::Request&, httplib::Response&) {});
    server.server().Delete("/v1/data/7", [](const httplib::Request&, httplib::Response&) {});
    server.Start();

    client.defaultHeaders[u"X-Anti-CSRF"] = u"1";
    client.defaultHeaders[u"X-Client-Version"] = u"1.0.0";
    client.requestHeaders[u"X-Client-Version"] = u"9.9.9";
    const std::string document(3000, 'j'); // large enough for curl to ask for "100 Continue" by default
    EXPECT_EQ(Send(server, u"POST", u"v1/data", {}, document, u"tok-123"), "{\"result\":0}");
    Send(server, u"PUT", u"v1/data", {}, "{}");
    Send(server, u"DELETE", u"v1/data/7");

    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, document);
    EXPECT_EQ(Header(seen[0], "Expect"), "<absent>");
    EXPECT_EQ(Header(seen[0], "Authorization"), "Bearer tok-123");
    EXPECT_EQ(Header(seen[0], "X-Client-Version"), "9.9.9");
    EXPECT_EQ(Header(seen[0], "X-Anti-CSRF"), "1");
    EXPECT_EQ(Header(seen[0], "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(Header(seen[0], "Accept"), "application/json");
    EXPECT_EQ(Header(seen[0], "User-Agent"), "Velmora 6 test");
    EXPECT_NE(Header(seen[0], "Accept-Encoding").find("gzip"), std::string::npos);

    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[1].body, "{}");
    EXPECT_EQ(Header(seen[1], "X-Client-Version"), "1.0.0");
    EXPECT_EQ(Header(seen[1], "Authorization"), "<absent>");
    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_TRUE(seen[2].body.empty());
}

TEST_F(ServerTest, PathAndQueryValuesSurviveTheWire)
{
    TestServer& server = NewServer();
    server.server().Get(R"(/v1/users/(.*))", [](const httplib::Request&, httplib::Response&) {});
    server.Start();

    const std::u16string email = u"first+last%40#x@example.org";
    Send(server, u"GET", u"v1/users/Zoë & co#1",
         CHTTPClient::BuildQuery({{u"email", email}, {u"note", u"a=b&c d"}}));
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/v1/users/Zoë & co#1");
    ASSERT_EQ(seen[0].params.count("email"), 1u);
    EXPECT_EQ(seen[0].params.find("email")->second, "first+last%40#x@example.org");
    EXPECT_EQ(seen[0].params.find("note")->second, "a=b&c d");
}

TEST_F(ServerTest, StatusAnswers)
{
    TestServer& server = NewServer();
    server.server().Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.server().Get("/busy", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("try later", "text/plain");
    });
    server.Start();

    Blocks blocks;
    EXPECT_EQ(Send(server, u"GET", u"empty", {}, {}, {}, &blocks), "");
    EXPECT_TRUE(blocks.sizes.empty());

    for (const auto& [path, status] : {std::pair(u"missing", 404), std::pair(u"busy", 503)}) {
        const auto e = Raised([&] { Send(server, u"GET", path, {}, {}, {}, &blocks); });
        EXPECT_EQ(e.code, 8);
        EXPECT_EQ(e.status, status);
        EXPECT_EQ(e.GetErrorDescription(), u"Response status code: " + Ascii(std::to_string(status)));
    }
    EXPECT_TRUE(blocks.sizes.empty()) << "the body of an error answer reached the progress callback";
}

TEST_F(ServerTest, CompressedAnswersArriveDecoded)
{
    std::string json = "[";
    for (int i = 0; i < 3000; ++i) {
        json += "{\"id\":" + std::to_string(i) + ",\"name\":\"Zoë\"},";
    }
    json += "{}]";
    TestServer& server = NewServer();
    for (const auto& [path, encoding, windowBits] :
         {std::tuple("/gzip", "gzip", 31), std::tuple("/deflate", "deflate", 15)}) {
        const std::string packed = Compress(json, windowBits);
        const std::string name = encoding;
        server.server().Get(path, [packed, name](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", name);
            // A type the server would not compress again by itself.
            res.set_content(packed, "application/octet-stream");
        });
    }
    server.Start();

    client.CaptureResponseHeader(u"Content-Encoding");
    for (const auto& [path, encoding] : {std::pair(u"gzip", u"gzip"), std::pair(u"deflate", u"deflate")}) {
        EXPECT_EQ(Send(server, u"GET", path), json);
        EXPECT_EQ(client.capturedHeaders[u"content-encoding"], encoding);
    }
}

TEST_F(ServerTest, BodyCapCountsTheDecodedBytes)
{
    // 4 MB of zeros pack into a few kilobytes: the cap must hold after decoding.
    const std::string plain(4 * 1024 * 1024, '0');
    const std::string packed = Compress(plain, 31);
    ASSERT_LT(packed.size(), 64u * 1024);
    TestServer& server = NewServer();
    server.server().Get("/bomb", [packed](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(packed, "application/octet-stream");
    });
    server.Start();

    client.maxBodySize = 1024 * 1024;
    try {
        Send(server, u"GET", u"bomb");
        FAIL() << "a decoded answer over the limit was accepted";
    } catch (const CHTTPException& e) {
        EXPECT_EQ(e.code, 7);
    }
    client.maxBodySize = 8 * 1024 * 1024;
    EXPECT_EQ(Send(server, u"GET", u"bomb"), plain);
}

TEST_F(ServerTest, LargeBodyArrivesInBlocksWithProgress)
{
    std::string big(250000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    TestServer& server = NewServer();
    server.server().Get("/big", [&big](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    server.Start();

    Blocks blocks;
    EXPECT_EQ(Send(server, u"GET", u"big", {}, {}, {}, &blocks), big);
    EXPECT_EQ(blocks.data, big);
    EXPECT_GE(blocks.sizes.size(), 3u);
    for (const auto size : blocks.sizes) {
        EXPECT_GT(size, 0u);
        EXPECT_LE(size, CHTTPClient::kReadBlockSize);
    }
}

TEST_F(ServerTest, KeepsOneConnectionPerServer)
{
    TestServer& first = NewServer();
    TestServer& second = NewServer();
    for (TestServer* server : {&first, &second}) {
        server->server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pong", "text/plain");
        });
        server->Start();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(first, u"GET", u"ping"), "pong");
        EXPECT_EQ(Send(second, u"GET", u"ping"), "pong");
    }
    // Each connection comes from its own local port; every request to one
    // server came over the same one.
    for (TestServer* server : {&first, &second}) {
        const auto seen = server->Seen();
        ASSERT_EQ(seen.size(), 3u);
        for (const auto& request : seen) {
            EXPECT_EQ(request.remotePort, seen[0].remotePort);
        }
    }
    EXPECT_NE(first.Seen()[0].remotePort, second.Seen()[0].remotePort);
}

TEST_F(ServerTest, IdleTimeoutsEndStalledAnswers)
{
    TestServer& server = NewServer();
    // No answer at all until the test is over.
    server.server().Get("/silent", [&server](const httplib::Request&, httplib::Response& res) {
        server.gate.Wait();
        res.set_content("late", "text/plain");
    });
    // Headers and a first chunk, then nothing.
    server.server().Get("/stalled", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&server](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write("first chunk", 11);
                return true;
            }
            server.gate.Wait();
            sink.done();
            return true;
        });
    });
    server.Start();

    // The silent server never answers, so a short limit cannot run out
    // early. The stalled one must get its first chunk out before the limit
    // runs out (a busy machine may take seconds to schedule its thread):
    // its limit leaves it far more time than it needs, also at four times
    // as many jobs as processors.
    const struct
    {
        const char16_t* path;
        std::uint32_t limit;
        int code;
    } cases[] = {{u"silent", 300, 5}, {u"stalled", 10000, 6}};
    for (const auto& c : cases) {
        client.receiveTimeout = c.limit;
        const auto e = Raised([&] { Send(server, u"GET", c.path); });
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.lastError, 28) << "a time-out is CURLE_OPERATION_TIMEDOUT";
    }
}

TEST_F(ServerTest, RefusedConnectionIsASendFailure)
{
    std::uint16_t port = 0;
    {
        TestServer closed;
        closed.Start();
        port = closed.port();
    }
    const auto e = Raised([&] {
        CHTTPRequest request =
            client.OpenRequest(client.Connect(u"127.0.0.1", port, false), u"x", u"", u"GET");
        std::string body;
        client.SendRequest(body, request, {}, {}, nullptr, nullptr);
    });
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(e.lastError, 7) << "CURLE_COULDNT_CONNECT";
    EXPECT_FALSE(e.requestSent) << "nothing left";
    EXPECT_FALSE(e.GetErrorDescription().empty());
}

// A request that left whole and got no answer in time may have been acted
// on; one that could not be sent whole cannot have been. The exception tells
// them apart: a post whose answer the server holds back (a small body sent
// with its headers, a large one after them), and one to a peer that takes
// the connection but reads nothing, so that the body stops in the socket's
// buffers.
TEST_F(ServerTest, ARequestThatLeftIsToldFromOneThatCouldNotBeSent)
{
    TestServer& server = NewServer();
    server.server().Post("/held", [&server](const httplib::Request&, httplib::Response& res) {
        server.gate.Wait();
        res.set_content("late", "text/plain");
    });
    server.Start();
    // Takes one connection and never reads from it.
    const int deaf = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(deaf, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(deaf, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(deaf, reinterpret_cast<sockaddr*>(&address), &length);
    const auto deafPort = ntohs(address.sin_port);

    const struct
    {
        const char* name;
        std::uint16_t port;
        std::size_t bodySize;
        bool sent;
    } cases[] = {
        {"a small post held", server.port(), 100, true},
        {"a large post held", server.port(), 4u << 20, true},
        {"a post nobody reads", deafPort, 64u << 20, false},
    };
    // The held answers never come, and the peer never reads: short limits
    // cannot run out early.
    client.sendTimeout = 300;
    client.receiveTimeout = 300;
    for (const auto& c : cases) {
        const std::string body(c.bodySize, 'x');
        const auto e = Raised([&] {
            CHTTPRequest request =
                client.OpenRequest(client.Connect(u"127.0.0.1", c.port, false), u"held", u"", u"POST");
            std::string answer;
            client.SendRequest(answer, request, body, {}, nullptr, nullptr);
        });
        EXPECT_EQ(e.code, 5) << c.name;
        EXPECT_EQ(e.lastError, 28) << c.name;
        EXPECT_EQ(e.requestSent, c.sent) << c.name;
    }
    ::close(deaf);
}

TEST_F(ServerTest, RedirectIsNotFollowed)
{
    TestServer& elsewhere = NewServer();
    elsewhere.server().Get("/landing", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("followed", "text/plain");
    });
    elsewhere.Start();
    TestServer& server = NewServer();
    const std::string target = "http://127.0.0.1:" + std::to_string(elsewhere.port()) + "/landing";
    server.server().Get("/moved", [&target](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(target, 302);
    });
    server.Start();

    const auto e = Raised([&] { Send(server, u"GET", u"moved", {}, {}, u"bearer-secret"); });
    EXPECT_EQ(e.code, 8);
    EXPECT_EQ(e.status, 302);
    EXPECT_TRUE(elsewhere.Seen().empty()) << "the token travelled to another host";
}

class HttpsTest : public ::testing::Test
{
protected:
    // One certificate for 127.0.0.1 (and no other name), made for this run.
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "vm-http-XXXXXX").string();
        s_folder = ::mkdtemp(pattern.data());
        s_certificate = (s_folder / "cert.pem").string();
        s_key = (s_folder / "key.pem").string();
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            s_key + "' -out '" + s_certificate + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }

    void SetUp() override
    {
        server = std::make_unique<TestServer>(s_certificate, s_key);
        server->server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over TLS", "text/plain");
        });
        server->Start();
    }

    std::string Get(const std::u16string& host)
    {
        CHTTPRequest request =
            client.OpenRequest(client.Connect(host, server->port()), u"secure", u"", u"GET");
        std::string body;
        client.SendRequest(body, request, {}, {}, nullptr, nullptr);
        return body;
    }

    static inline fs::path s_folder;
    static inline std::string s_certificate;
    static inline std::string s_key;
    std::unique_ptr<TestServer> server;
    CHTTPClient client{u"Velmora 6 test"};
};

TEST_F(HttpsTest, TrustsTheNamedCaFile)
{
    client.caFile = Ascii(s_certificate);
    EXPECT_EQ(Get(u"127.0.0.1"), "over TLS");
    EXPECT_EQ(Get(u"127.0.0.1"), "over TLS");
    const auto seen = server->Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].remotePort, seen[1].remotePort);
}

TEST_F(HttpsTest, RefusesUnknownCertificateOrWrongName)
{
    // Without the CA file the system's store knows nothing of the certificate.
    const auto unknown = Raised([&] { Get(u"127.0.0.1"); });
    EXPECT_EQ(unknown.code, 5);
    EXPECT_EQ(unknown.lastError, 60) << "CURLE_PEER_FAILED_VERIFICATION";

    // Trusted, but not made out for the name the client asked for.
    CHTTPClient other(u"Velmora 6 test");
    other.caFile = Ascii(s_certificate);
    const auto wrongName = Raised([&] {
        CHTTPRequest request =
            other.OpenRequest(other.Connect(u"localhost", server->port()), u"secure", u"", u"GET");
        std::string body;
        other.SendRequest(body, request, {}, {}, nullptr, nullptr);
    });
    EXPECT_EQ(wrongName.code, 5);
    EXPECT_NE(wrongName.lastError, 0);
    EXPECT_TRUE(server->Seen().empty());
}
