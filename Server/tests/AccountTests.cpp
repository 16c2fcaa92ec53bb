/*
 * Runs the account side of the service through real HTTP requests: login, tokens, profile,
 * password change, deletion and notifications, then TLS, password hashes and the login limiter on
 * their own. The fixtures supply a running server, and most tests go from addUser to login to
 * call, comparing the error code in the answer. Time is the fixture's m_now, which the tests push
 * forward instead of sleeping, so expiry and lock-out can be checked to the second. The
 * AccountTest cases are parameterised over the stores. Tests that build their own database and
 * server use a temporary folder and must stop the server before its thread is joined.
 */
#include "ApiError.h"
#include "Crypto.h"
#include "TestService.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <random>

namespace vm::server::test {
namespace {

using AccountTest = BothStoresFixture;

// Reads the middle of the three dot-separated parts without checking the signature, so it shows
// what a token claims, not that it is valid. For "aa.bb.cc" the dots are at 2 and 5, and substr(3,
// 2) gives "bb". Text that is not base64 yields a null Json, on which the comparisons of the
// callers fail.
Json tokenPayload(const std::string& token)
{
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    auto text = base64Decode(token.substr(first + 1, second - first - 1));
    return text ? Json::parse(*text) : Json();
}

// The address is stored in lower case and sent in upper case, so this also holds the lookup to
// ignoring case while the answer keeps the stored spelling.
TEST_P(AccountTest, LoginIssuesSignedTokenWithLifetimeByPersistence)
{
    const auto id = addUser("anna@example.org");
    for (const bool remember : {true, false}) {
        auto answer =
            call("POST", "login", "",
                 Json{{"email", "ANNA@example.org"}, {"password", "secret-1"}, {"remember_me", remember}});
        ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_EQ(answer.data()["user"]["id"], id);
        EXPECT_EQ(answer.data()["user"]["email"], "anna@example.org");
        EXPECT_TRUE(answer.data()["user"]["allow_collaboration"].is_boolean());
        const auto token = answer.data()["token"].get<std::string>();
        const auto payload = tokenPayload(token);
        EXPECT_EQ(payload["persistent"], remember);
        EXPECT_EQ(payload["sub"], id);
        // A remembered login lives 90 days, 7776000 seconds, any other one day, 86400 seconds.
        // Exact equality works because the clock is m_now and does not move during the request.
        EXPECT_EQ(payload["exp"], m_now + (remember ? 90 * 86400 : 86400));
        EXPECT_GE(payload["jti"].get<std::string>().size(), 32u);
        // The claims above were read unverified; only this request shows that the service accepts
        // the token it issued.
        EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");
    }
}

// The table separates three kinds of refusal: a credential that is absent or empty, one that does
// not match, and a body of the wrong form. An unknown address and a wrong password get the same
// code, so the answer does not tell which accounts exist.
TEST_P(AccountTest, LoginErrors)
{
    addUser("anna@example.org");
    const struct
    {
        std::string body;
        std::string code;
    } cases[] = {
        {R"({"email": "anna@example.org", "remember_me": false})", "missing_credentials"},
        {R"({"email": "", "password": "secret-1"})", "missing_credentials"},
        {R"({"email": "anna@example.org", "password": "wrong"})", "invalid_credentials"},
        {R"({"email": "nobody@example.org", "password": "secret-1"})", "invalid_credentials"},
        {R"({"email": "anna@example.org", "password": 12})", "invalid_data"},
        {R"(not json)", "invalid_data"},
        // A member named twice (the last one would win unseen).
        {R"({"email": "nobody@example.org", "email": "anna@example.org", "password": "secret-1"})",
         "invalid_data"},
        {R"({"email": "anna@example.org", "password": "wrong", "password": "secret-1"})", "invalid_data"},
    };
    // Failures are counted per address, so the cases share state. Each address meets only one
    // invalid_credentials here, which stays below the three that would turn later answers into a
    // lock-out.
    for (const auto& c : cases) {
        auto answer = call("POST", "login", "", c.body);
        // An API error travels as HTTP 200; clients find the outcome in the body and not in the
        // status line.
        EXPECT_EQ(answer.httpStatus, 200);
        EXPECT_EQ(answer.errorCode(), c.code) << c.body;
        EXPECT_FALSE(answer.json["error"]["message"].get<std::string>().empty());
    }
    // Nesting is bounded, so that no body can exhaust the stack (within the
    // few kilobytes a login may carry).
    auto deep =
        call("POST", "login", "", R"({"email": )" + std::string(4000, '[') + std::string(4000, ']') + "}");
    // The body is well-formed JSON with 4000 arrays inside each other, so the text is compared to
    // make sure that the depth check refused it and not a later check of the member's type.
    EXPECT_EQ(deep.json["error"]["message"], "The request body is nested too deeply.");
    // Brackets inside strings (an escaped quote does not end one) open nothing.
    for (const auto& password : {std::string(100, '['), "x\\\"" + std::string(100, '{')}) {
        // The passwords are 100 and 103 characters long, and that number becomes part of the
        // address. The two attempts therefore count as failures of different accounts.
        const auto body = R"({"email": "nobody)" + std::to_string(password.size()) +
                          R"(@example.org", "password": ")" + password + "\"}";
        // Reaching invalid_credentials proves that the body was parsed and its password checked; a
        // depth count that included brackets in strings would have refused it earlier.
        EXPECT_EQ(call("POST", "login", "", body).errorCode(), "invalid_credentials") << body;
    }
}

// Three failures use up the allowance the fixture gives one address. The fourth attempt is refused
// before its correct password can help, otherwise guessing could go on under the limit.
TEST_P(AccountTest, FailedLoginsAreLimitedUntilTheWindowEnds)
{
    addUser("anna@example.org");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "x"}}).errorCode(),
            "invalid_credentials");
    // Even the right password is refused now, with the client's spelling of the code.
    EXPECT_EQ(
        call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}}).errorCode(),
        "too_may_requests");
    // Sixteen minutes, 960 seconds, on the test clock take the failures out of the window, and the
    // same correct password works again.
    m_now += 16 * 60;
    EXPECT_EQ(
        call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}}).qmtStatus,
        "success");
}

// Tells apart the three token errors: none sent, one that does not verify, and one that verifies
// but has expired.
TEST_P(AccountTest, TokenErrors)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    std::string tampered = token;
    // Picks a letter that differs from the present one, since writing a fixed letter would leave
    // the token unchanged whenever it already ended in it.
    tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
    const auto dot = token.find('.');
    // Keeps the genuine first part and signature and swaps only the payload for one with a far
    // expiry. The signature was made over other text, so it must not carry over to the new claims.
    const std::string forgedPayload =
        token.substr(0, dot + 1) + base64Encode(R"({"exp":9999999999,"jti":"x","persistent":true,"sub":1})") +
        token.substr(token.rfind('.'));
    const struct
    {
        std::string token;
        std::string code;
    } cases[] = {
        {"", "missing_token"},       {"garbage", "invalid_token"},     {"a.b.c.d", "invalid_token"},
        {tampered, "invalid_token"}, {forgedPayload, "invalid_token"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("GET", "user", c.token).errorCode(), c.code) << c.token;
    // One second past the one-day lifetime. The untouched token still has a good signature, hence
    // outdated_token and not invalid_token, and it cannot be traded for a new one through the
    // token login either.
    m_now += 86400 + 1;
    EXPECT_EQ(call("GET", "user", token).errorCode(), "outdated_token");
    EXPECT_EQ(call("GET", "login", token).errorCode(), "outdated_token");
}

// Logging in with a token adds a second one and leaves the first in force, unlike a password
// change, which withdraws both. A client that loses the answer can go on with the token it has.
TEST_P(AccountTest, TokenLoginAnswersFreshTokenAndKeepsThePresentedOne)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org", "secret-1", true);
    auto answer = call("GET", "login", token);
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    const auto fresh = answer.data()["token"].get<std::string>();
    EXPECT_NE(fresh, token);
    // The new token inherits the persistence of the presented one, as this request has no
    // remember_me of its own.
    EXPECT_EQ(tokenPayload(fresh)["persistent"], true);
    EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");
    EXPECT_EQ(call("GET", "user", fresh).qmtStatus, "success");
    EXPECT_EQ(call("GET", "login", "").errorCode(), "missing_token");
}

// A login writes its token as every writer writes: it queues for the
// store's writer lock while another writer holds it, and gets in once that
// writer is done, however long it took (on SQLite a write outside the lock
// waited in SQLite's busy handler and failed as server_maintenance once its
// time-out passed under a long write).
TEST_P(AccountTest, LoginsQueueForTheStoresWriterLock)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const struct
    {
        const char* what;
        std::function<Answer()> login;
    } logins[] = {
        {"with the password",
         [&] {
             return call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}});
         }},
        {"with a token", [&] { return call("GET", "login", token); }},
    };
    // Each attempt takes the writer lock anew, because the transaction of the round before was
    // committed and destroyed at the end of its scope.
    for (const auto& attempt : logins) {
        SCOPED_TRACE(attempt.what);
        auto writer = m_database->acquire();
        std::optional<Transaction> held;
        held.emplace(*writer, Transaction::Kind::Write);
        // The login needs a thread of its own: it blocks until the transaction held here ends, and
        // this thread has to end it.
        auto answer = std::async(std::launch::async, attempt.login);
        // The loop below stops as soon as a writer queues, when the login answers without
        // queueing, or at the time limit, so a broken lock shows as a failed check and not as an
        // endless loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kHangLimitSeconds);
        while (writer->writers()->waiting() == 0 &&
               answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < until) {
        }
        // This must stay an EXPECT. An ASSERT would return here and destroy the future first,
        // whose destructor waits for the login, while the transaction declared before it still
        // holds the lock the login waits for.
        EXPECT_EQ(writer->writers()->waiting(), 1u) << "the login does not queue for the writer lock";
        // The commit has to come before answer.get(), since the login can finish only once the
        // writer lock is free.
        held->commit();
        const auto loggedIn = answer.get();
        EXPECT_EQ(loggedIn.qmtStatus, "success") << loggedIn.body;
    }
}

// Two tokens of one account show that the change withdraws the one that asked for it as well as
// the others; only the token in its answer works afterwards.
TEST_P(AccountTest, PasswordChangeRevokesEveryOtherToken)
{
    addUser("anna@example.org");
    const auto first = login("anna@example.org");
    const auto second = login("anna@example.org");
    // The two refused changes must leave everything as it was: the successful request further down
    // still uses the same token and the old password.
    EXPECT_EQ(
        call("PUT", "user", first, Json{{"authentication", "wrong"}, {"password", "new-secret"}}).errorCode(),
        "invalid_password_confirmation");
    EXPECT_EQ(
        call("PUT", "user", first, Json{{"authentication", "secret-1"}, {"password", "short"}}).errorCode(),
        "invalid_data");
    auto answer =
        call("PUT", "user", first, Json{{"authentication", "secret-1"}, {"password", "new-secret"}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    const auto fresh = answer.data()["token"].get<std::string>();
    EXPECT_EQ(call("GET", "user", first).errorCode(), "invalid_token");
    EXPECT_EQ(call("GET", "user", second).errorCode(), "invalid_token");
    EXPECT_EQ(call("GET", "user", fresh).qmtStatus, "success");
    EXPECT_FALSE(login("anna@example.org", "new-secret").empty());
}

// Settings change without the password, while a new address needs it in "authentication". A
// request names only the members it wants to change.
TEST_P(AccountTest, ProfileUpdate)
{
    addUser("anna@example.org");
    addUser("ben@example.org");
    const auto token = login("anna@example.org");
    auto answer = call("PUT", "user", token,
                       Json{{"allow_collaboration", 0},
                            {"date_format", "d.m.Y"},
                            {"decimal_separator", ","},
                            {"first_day_of_week", 6},
                            {"name", "Anna A."},
                            {"time_format", "H:i"},
                            {"week_numbering_system", "iso8601"}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    EXPECT_EQ(answer.data()["name"], "Anna A.");
    // Sent as the number 0 and answered as a boolean, so clients may write either form but read
    // one.
    EXPECT_EQ(answer.data()["allow_collaboration"], false);
    EXPECT_EQ(answer.data()["first_day_of_week"], 6);

    // The rows mark the borders of what is accepted: 6 is a valid first day and 7 is not, and the
    // separator is a single character. The taken address is written in upper case, so the check
    // for duplicates has to ignore case.
    const struct
    {
        Json body;
        std::string code;
    } refusals[] = {
        {{{"email", "new@example.org"}}, "invalid_password_confirmation"},
        {{{"email", "new@example.org"}, {"authentication", "wrong"}}, "invalid_password_confirmation"},
        {{{"email", "BEN@example.org"}, {"authentication", "secret-1"}}, "forbidden_duplicate"},
        {{{"email", "no-at-sign"}, {"authentication", "secret-1"}}, "invalid_data"},
        {{{"decimal_separator", ",,"}}, "invalid_data"},
        {{{"first_day_of_week", 7}}, "invalid_data"},
        {{{"name", 5}}, "invalid_data"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(call("PUT", "user", token, refusal.body).errorCode(), refusal.code) << refusal.body.dump();

    answer =
        call("PUT", "user", token, Json{{"email", "anna.new@example.org"}, {"authentication", "secret-1"}});
    ASSERT_EQ(answer.qmtStatus, "success") << answer.body;
    EXPECT_EQ(answer.data()["email"], "anna.new@example.org");
    EXPECT_FALSE(login("anna.new@example.org").empty());
}

// Owning a schedule blocks deletion, taking part in another user's schedule does not. The owner
// sends the right password, so the refusal can come only from the ownership.
TEST_P(AccountTest, DeletingAnAccountThatOwnsSchedulesIsRefused)
{
    addUser("anna@example.org");
    addUser("ben@example.org");
    const auto anna = login("anna@example.org");
    const auto ben = login("ben@example.org");
    const auto apiId = createSchedule(anna);
    invite(anna, apiId, "ben@example.org", "full");

    EXPECT_EQ(call("DELETE", "user", anna, Json{{"authentication", "secret-1"}}).errorCode(),
              "forbidden_request");
    EXPECT_EQ(call("DELETE", "user", ben, Json{{"authentication", "wrong"}}).errorCode(),
              "invalid_password_confirmation");
    ASSERT_EQ(call("DELETE", "user", ben, Json{{"authentication", "secret-1"}}).qmtStatus, "success");
    // The deleted user's token stops working together with the account, although its lifetime has
    // not ended.
    EXPECT_EQ(call("GET", "user", ben).errorCode(), "invalid_token");
    auto collaborators = call("GET", "schedules/" + apiId + "/collaborators", anna);
    ASSERT_EQ(collaborators.qmtStatus, "success");
    EXPECT_EQ(collaborators.data().size(), 1u); // only the owner's record is left
}

// The administrator's notification reaches every login token once: with the
// token's first answer of any kind (success, error, data document), and again
// only after a new notification was set.
TEST_P(AccountTest, NotificationReachesEveryTokenOnce)
{
    // Three tokens of the same user, one for each kind of answer, show that delivery is tracked by
    // token and not by user.
    addUser("anna@example.org");
    const std::string first = login("anna@example.org");
    const std::string second = login("anna@example.org");
    const std::string third = login("anna@example.org");
    const std::string apiId = createSchedule(first);
    EXPECT_FALSE(call("GET", "user", first).json.contains("notification")) << "none set yet";

    const Json texts = {{"de", "Wartung"}, {"en", "Maintenance tonight"}};
    // The two flags are, in order, successful_request_only and skip_error_message, as the expected
    // object below shows. With the first one false, error answers carry the notification too.
    const std::string id = m_service->setNotification(texts, "warning", false, true);
    const Answer success = call("GET", "user", first);
    ASSERT_TRUE(success.json.contains("notification")) << success.body;
    EXPECT_EQ(success.json["notification"], (Json{{"id", id},
                                                  {"message", texts},
                                                  {"skip_error_message", true},
                                                  {"successful_request_only", false},
                                                  {"type", "warning"}}));
    EXPECT_FALSE(call("GET", "user", first).json.contains("notification")) << "once per token";

    const Answer error = call("GET", "schedules/unknown", second);
    EXPECT_EQ(error.errorCode(), "schedule_not_found");
    EXPECT_EQ(error.json["notification"]["id"], id);
    EXPECT_FALSE(call("GET", "user", second).json.contains("notification"));

    const Answer document = call("GET", "schedules/" + apiId + "/data", third);
    ASSERT_EQ(document.qmtStatus, "success");
    // The notification is added as a member beside the document's own, which is possible only if
    // the document is a JSON object.
    ASSERT_TRUE(document.json.is_object()) << document.body;
    EXPECT_EQ(document.json["notification"]["id"], id);
    EXPECT_FALSE(call("GET", "schedules/" + apiId + "/data", third).json.contains("notification"));

    // A token error carries nothing: the answer belongs to no valid token.
    EXPECT_FALSE(call("GET", "user", "not.a.token").json.contains("notification"));

    const std::string next = m_service->setNotification({{"en", "Done"}}, "information", true, false);
    EXPECT_NE(next, id);
    // This token has already received the earlier notification, so delivery has to be remembered
    // by notification id and not by a plain "seen" mark.
    EXPECT_EQ(call("GET", "user", first).json["notification"]["id"], next);
    m_service->clearNotification();
    // This token never received the second notification, so its absence here is due to the
    // clearing and not to an earlier delivery.
    EXPECT_FALSE(call("GET", "user", second).json.contains("notification"));

    // Texts must be a non-empty object whose values are non-empty strings, and the type must be a
    // known one; each row breaks one of these rules.
    const struct
    {
        Json texts;
        std::string type;
    } refused[] = {{Json::object(), "warning"},
                   {{{"en", ""}}, "warning"},
                   {{{"en", 5}}, "warning"},
                   {Json::array({"en"}), "warning"},
                   {{{"en", "Text"}}, "urgent"}};
    for (const auto& c : refused)
        EXPECT_THROW(m_service->setNotification(c.texts, c.type, false, false), ApiError)
            << c.texts << c.type;
}

TEST_P(AccountTest, VersionTextAndAccountPages)
{
    httplib::Client client = serviceClient(m_port);
    auto version = client.Get("/version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, "6.0.0");
    // The query holds a script tag in percent encoding. The page must not repeat it, or text from
    // a link would run as code in the reader's browser.
    auto page = client.Get("/resend-activation-email?email=%3Cscript%3E");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("script"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
}

TEST_P(AccountTest, OversizedBodyGetsStatus413)
{
    // The fixture's server is replaced by one with a small body limit. Stopping makes run() return
    // so that the join can end, and the join must precede the assignments below: assigning to a
    // thread that is still joinable terminates the program, and the thread uses the old server.
    m_server->stop();
    m_thread.join();
    ListenOptions listen;
    listen.port = 0;
    listen.logRequests = false;
    listen.maxBodyBytes = 1024;
    m_server = std::make_unique<HttpServer>(*m_service, listen);
    // Port 0 lets the system choose a free port, so m_port has to be taken again from bind()
    // before the next request.
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    auto answer = call("POST", "login", "", std::string(4096, ' '));
    // 4096 bytes exceed the limit of 1024. Here the HTTP status itself reports the error, unlike
    // the API errors, which come with 200.
    EXPECT_EQ(answer.httpStatus, 413);
}

TEST(ListenTest, PlainHttpOnlyOnLoopback)
{
    EXPECT_TRUE(isLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(isLoopbackHost("127.8.9.1"));
    EXPECT_TRUE(isLoopbackHost("::1"));
    EXPECT_TRUE(isLoopbackHost("localhost"));
    EXPECT_FALSE(isLoopbackHost("0.0.0.0"));
    EXPECT_FALSE(isLoopbackHost("192.168.1.2"));
}

VM_ON_BOTH_STORES(AccountTest);

} // namespace
} // namespace vm::server::test

namespace vm::server::test {
namespace {

// The service over TLS, verified by a client that trusts only the test's CA.
TEST(TlsTest, ServesHttpsWithTheGivenCertificate)
{
    // The random suffix keeps test runs in parallel out of each other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vm-server-tls-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto cert = (folder / "cert.pem").string();
    const auto key = (folder / "key.pem").string();
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "openssl is not available";
    }
    {
        // The inner scope makes sure that server, service and database are gone before the second
        // set is built and the folder removed.
        Database database((folder / "service.db").string());
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        Service service(database, options);
        ListenOptions listen;
        listen.port = 0;
        listen.logRequests = false;
        listen.certificateFile = cert;
        listen.keyFile = key;
        HttpServer server(service, listen);
        ASSERT_TRUE(server.tls());
        // Binding on this thread gives the port number before the server thread starts, so the
        // client cannot be built with an unknown port.
        const int port = server.bind();
        std::thread thread([&server] { server.run(); });

        httplib::SSLClient client("127.0.0.1", port);
        waitingForTheService(client);
        // The certificate signed itself, so the same file serves as the client's only authority,
        // and a successful request proves that the server presented exactly this certificate.
        client.set_ca_cert_path(cert.c_str());
        client.enable_server_certificate_verification(true);
        auto version = client.Get("/version");
        ASSERT_TRUE(version) << httplib::to_string(version.error());
        EXPECT_EQ(version->body, "6.0.0");
        auto answer = client.Post("/v1/login?rok=1&lang=en", R"({"email": "a@b.c", "password": "x"})",
                                  "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("QMT-Status"), "error");
        // stop() ends run() in the other thread; without it the join would wait forever.
        server.stop();
        thread.join();
    }
    ListenOptions broken;
    broken.certificateFile = cert;
    broken.keyFile = (folder / "missing.pem").string();
    Database database((folder / "other.db").string());
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    Service service(database, options);
    // A missing key file has to fail in the constructor, before bind(), so that a wrong
    // configuration never ends in a server without TLS.
    EXPECT_THROW(HttpServer(service, broken), std::runtime_error);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vm::server::test

namespace vm::server::test {
namespace {

using TokenCheckTest = ServiceFixture;

// Changes one character at a time at the start, inside and near the end, which would expose a
// comparison that looks at only part of the signature.
TEST_F(TokenCheckTest, EveryCharacterOfTheSignatureCounts)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const auto signature = token.rfind('.') + 1;
    // Characters inside the signature carry whole bits (the last may carry padding).
    for (const auto at : {signature, signature + 10, token.size() - 2}) {
        std::string tampered = token;
        tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
        EXPECT_EQ(call("GET", "user", tampered).errorCode(), "invalid_token") << at;
    }
    // The refused variants must not have withdrawn the genuine token.
    EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");
}

// Expiry is the first second at which the token no longer counts: 86399 seconds after the login it
// works, at 86400 it is outdated.
TEST_F(TokenCheckTest, TokenIsOutdatedExactlyAtItsExpiry)
{
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    m_now += 86400 - 1;
    EXPECT_EQ(call("GET", "user", token).qmtStatus, "success");
    m_now += 1;
    EXPECT_EQ(call("GET", "user", token).errorCode(), "outdated_token");
}

// The hash an unknown address is checked against has the form and the cost
// of a real one, so that checking it costs what a real check costs; it is
// made without hashing, and matches nothing.
TEST(DummyPasswordHashTest, HasTheFormAndCostOfARealHashWithoutBeingMade)
{
    // The parts of a stored hash: algorithm, version, cost, salt, hash.
    const auto parts = [](const std::string& hash) {
        std::vector<std::string> split;
        // Starts behind the leading dollar sign, so no empty first part arises: "$a$b$c" gives a,
        // b and c, the last one added after the loop because no separator follows it.
        std::size_t from = 1;
        for (std::size_t at; (at = hash.find('$', from)) != std::string::npos; from = at + 1)
            split.push_back(hash.substr(from, at - from));
        split.push_back(hash.substr(from));
        return split;
    };
    // Two costs are tried because a dummy with one fixed cost could match a real hash at one
    // setting and differ at the other.
    for (const auto& cost : {PasswordCost::minimal(), PasswordCost::interactive()}) {
        SCOPED_TRACE(cost.memLimit);
        const auto real = parts(hashPassword("secret-1", cost));
        const auto dummy = parts(dummyPasswordHash(cost));
        // These stop the test on a wrong count, as the comparisons below index up to part 4.
        ASSERT_EQ(dummy.size(), 5u);
        ASSERT_EQ(real.size(), 5u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dummy[i], real[i]) << "algorithm, version and cost as libsodium writes them";
        EXPECT_EQ(dummy[3].size(), real[3].size()) << "the salt";
        EXPECT_EQ(dummy[4].size(), real[4].size()) << "the hash";
        const auto text = dummyPasswordHash(cost);
        EXPECT_FALSE(verifyPassword("secret-1", text));
        EXPECT_FALSE(verifyPassword("", text));
        EXPECT_NE(text, dummyPasswordHash(cost)) << "random salt and hash";
    }
}

// The service hashes nothing before it listens: a cost at which no hash can
// be made at all does not keep it from starting.
TEST(DummyPasswordHashTest, ServiceStartsWithoutHashing)
{
    const auto folder = std::filesystem::temp_directory_path() / ("vm-start-" + randomHex(8));
    std::filesystem::create_directories(folder);
    {
        Database database((folder / "service.db").string());
        ServiceOptions options;
        // A memory limit of the largest std::size_t is more than can be allocated, so hashing at
        // this cost has to fail.
        options.passwordCost = {PasswordCost::minimal().opsLimit, std::numeric_limits<std::size_t>::max()};
        options.secretKeyFile = folder / "secret.key";
        // Confirms first that the cost is really unusable; without this the check of the
        // constructor would prove nothing.
        ASSERT_THROW(hashPassword("secret-1", options.passwordCost), std::runtime_error);
        EXPECT_NO_THROW(Service(database, options));
    }
    std::filesystem::remove_all(folder);
}

// The limiter holds at most 10000 entries and must drop some under a flood. Dropping a blocked one
// would let an attempt at that account start over, so blocked entries have to outlast the others.
TEST(LoginLimiterTest, FloodOfAddressesDoesNotUnblockAnEmailAddress)
{
    LoginLimiter limiter(15 * 60, 10000);
    std::int64_t now = 1000;
    for (int i = 0; i < 10; ++i)
        limiter.recordFailure("email:anna@example.org", 10, now);
    ASSERT_TRUE(limiter.blocked("email:anna@example.org", 10, now));
    // 200000 different keys are twenty times the capacity, and each has one failure of its 100, so
    // none is blocked. The clock gains one second per 1000 keys, from 1000 to 1200, well within
    // the 900-second window, so the blocked entry has no reason to expire.
    for (int i = 0; i < 200000; ++i) {
        limiter.recordFailure("address:10." + std::to_string(i), 100, now);
        if (i % 1000 == 0)
            ++now;
    }
    EXPECT_TRUE(limiter.blocked("email:anna@example.org", 10, now));
    EXPECT_LE(limiter.size(), 10000u);
    // Expired entries go, blocked or not.
    now += 15 * 60;
    // The clock is now at 2100, while the failures of second 1000 ran out at 1900.
    EXPECT_FALSE(limiter.blocked("email:anna@example.org", 10, now));
}

// All requests come from the same client address, so that address has the three failures as well,
// and the second user gets in only because its limit is higher.
TEST_P(AccountTest, AddressLimitIsFarAboveTheEmailLimit)
{
    // Users behind one proxy: failures of one do not lock out the others.
    addUser("anna@example.org");
    addUser("ben@example.org");
    for (int i = 0; i < 3; ++i)
        call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "x"}});
    // Shows that the lock-out is in force at this moment; otherwise the second user's success
    // would say nothing about the two limits.
    EXPECT_EQ(
        call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}}).errorCode(),
        "too_may_requests");
    EXPECT_EQ(
        call("POST", "login", "", Json{{"email", "ben@example.org"}, {"password", "secret-1"}}).qmtStatus,
        "success");
}

} // namespace
} // namespace vm::server::test
