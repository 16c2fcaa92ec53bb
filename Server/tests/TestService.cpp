#include "TestService.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <thread>

namespace vm::server::test {

std::string Answer::errorCode() const
{
    if (qmtStatus != "error")
        return "";
    return json.at("error").at("code").get<std::string>();
}

bool waitUntil(const std::function<bool()>& reached)
{
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(kHangLimitSeconds);
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= hung)
            return reached();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

httplib::Client serviceClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    waitingForTheService(client);
    return client;
}

std::string storeName(const ::testing::TestParamInfo<StoreKind>& info)
{
    switch (info.param) {
    case StoreKind::Sqlite:
        return "SQLite";
    case StoreKind::MariaDb:
        return "MariaDB";
    case StoreKind::SelfHosted:
        break;
    }
    return "SelfHosted";
}

std::string testMariaDbServer(std::string& why)
{
    if (const char* address = std::getenv("VM_TEST_MARIADB"); address && *address)
        return address;
    const char* file = std::getenv("VM_TEST_MARIADB_FILE");
    if (!file || !*file) {
        why = "no MariaDB test server: set VM_TEST_MARIADB=mysql://user@host:port or run the tests "
              "through ctest, which starts one";
        return "";
    }
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.starts_with("mysql://") && text.find('\n') == std::string::npos)
        return text;
    why = "the MariaDB test server could not start: " +
          (text.empty() ? std::string("(no reason given)") : text);
    return "";
}

TestStore::TestStore(StoreKind kind) : m_kind(kind)
{
    std::random_device random;
    const auto tag = std::to_string(random()) + std::to_string(random());
    m_folder = std::filesystem::temp_directory_path() / ("vm-server-test-" + tag);
    std::filesystem::create_directories(m_folder);
    if (kind == StoreKind::Sqlite) {
        m_location = (m_folder / "service.db").string();
        return;
    }
    std::string why;
    m_server = testMariaDbServer(why);
    if (m_server.empty()) {
        m_skipReason = why;
        return;
    }
    if (kind == StoreKind::SelfHosted) {
        m_location = (m_folder / "service.db").string();
        return;
    }
    m_schema = "vm_test_" + tag;
    m_location = m_server + "/" + m_schema;
}

TestStore::~TestStore()
{
    if (m_kind == StoreKind::MariaDb && !m_server.empty()) {
        try {
            auto server = openMariaDbServer(parseMariaDbAddress(m_location));
            server->exec(("DROP DATABASE IF EXISTS `" + m_schema + "`").c_str());
        } catch (const StoreError& failure) {
            ADD_FAILURE() << "the test schema stays: " << failure.what();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void ServiceFixture::SetUp()
{
    m_store = std::make_unique<TestStore>(storeKind());
    if (!m_store->ready())
        GTEST_SKIP() << m_store->skipReason();
    m_folder = m_store->folder();
    startService();
}

void ServiceFixture::startService()
{
    m_database = std::make_unique<Database>(m_store->location());
    m_service = makeService(*m_database);
    m_server = makeServer(*m_service);
    m_port = m_server->bind();
    ASSERT_GT(m_port, 0);
    m_thread = std::thread([this] { m_server->run(); });
}

void ServiceFixture::reopenStore()
{
    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_service.reset();
    m_database.reset();
    startService();
}

std::unique_ptr<Service> ServiceFixture::makeService(Database& database)
{
    ServiceOptions options;
    options.passwordCost = PasswordCost::minimal();
    options.maxFailedLogins = 3;
    options.clock = [this] { return m_now; };
    options.secretKeyFile = m_folder / "secret.key";
    options.whileCheckingChanges = [this] {
        if (m_whileCheckingChanges)
            m_whileCheckingChanges();
    };
    options.sliceTime = m_sliceTime;
    options.betweenSlices = [this] {
        if (m_betweenSlices)
            m_betweenSlices();
    };
    options.whileAnswering = [this] {
        if (m_whileAnswering)
            m_whileAnswering();
    };
    return std::make_unique<Service>(database, options);
}

std::unique_ptr<HttpServer> ServiceFixture::makeServer(Service& service)
{
    ListenOptions listen;
    listen.host = "127.0.0.1";
    listen.port = 0;
    listen.logRequests = false;
    return std::make_unique<HttpServer>(service, listen);
}

void ServiceFixture::TearDown()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    m_service.reset();
    // The schemas that self-hosted schedules got on the test server go again.
    std::set<std::string> schemas = m_selfHostedSchemas;
    for (const auto& [schema, store] : m_dataStores)
        schemas.insert(schema);
    m_dataStores.clear();
    if (m_database && storeKind() == StoreKind::SelfHosted) {
        {
            auto c = m_database->acquire();
            auto row = c->query("SELECT schema_name FROM schedules WHERE schema_name <> ''");
            while (row.step())
                schemas.insert(row.getText(0));
        }
        try {
            auto server = openMariaDbServer(parseMariaDbAddress(m_store->server() + "/x"));
            for (const auto& schema : schemas)
                if (isPlainIdentifier(schema))
                    server->exec(("DROP DATABASE IF EXISTS `" + schema + "`").c_str());
        } catch (const StoreError& failure) {
            ADD_FAILURE() << "the self-hosted schemas stay: " << failure.what();
        }
    }
    m_database.reset();
    m_store.reset();
}

Json ServiceFixture::selfHostedSettings() const
{
    const auto server = parseMariaDbAddress(m_store->server() + "/x");
    return {
        {"sh_server_address", server.host},  {"sh_server_port", server.port},
        {"sh_server_username", server.user}, {"sh_server_password", ""},
        {"sh_server_name", "Test server"},   {"sh_server_description", "the throw-away server of the tests"}};
}

PooledConnection ServiceFixture::dataOf(const std::string& apiId)
{
    std::string schema;
    {
        auto c = m_database->acquire();
        auto row = c->query("SELECT schema_name FROM schedules WHERE api_id = ?");
        row.bind(1, apiId);
        if (row.step())
            schema = row.getText(0);
    }
    if (schema.empty())
        return m_database->acquire();
    auto& store = m_dataStores[schema];
    if (!store) {
        auto address = parseMariaDbAddress(m_store->server() + "/" + schema);
        store = std::make_unique<Database>(address, Database::Missing::Refuse);
    }
    return store->acquire();
}

std::int64_t ServiceFixture::scheduleIdOf(const std::string& apiId)
{
    auto records = m_database->acquire();
    auto row = records->query("SELECT id FROM schedules WHERE api_id = ?");
    row.bind(1, apiId);
    return row.step() ? row.getInt(0) : -1;
}

Answer ServiceFixture::call(const std::string& method, const std::string& path, const std::string& token,
                            const std::string& body, const httplib::Headers& extra)
{
    httplib::Client client = serviceClient(m_port);
    httplib::Headers headers = {
        {"X-Anti-CSRF", "1"}, {"X-Client-Version", "1.0.0"}, {"Accept", "application/json"}};
    headers.insert(extra.begin(), extra.end());
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // The client reads the data resource with POST and the GET override, also
    // without a body.
    const bool dataResource = path.size() >= 5 && path.compare(path.size() - 5, 5, "/data") == 0;
    const bool asPost = method != "GET" || !body.empty() || dataResource;
    if (method != "POST" && asPost)
        headers.emplace("X-HTTP-Method-Override", method);
    const std::string target =
        "/v1/" + path + (path.find('?') == std::string::npos ? "?" : "&") + "rok=1&lang=en";
    httplib::Result result =
        asPost ? client.Post(target.c_str(), headers, body, "application/json; charset=utf-8")
               : client.Get(target.c_str(), headers);
    Answer answer;
    if (!result)
        return answer;
    answer.httpStatus = result->status;
    answer.qmtStatus = result->get_header_value("QMT-Status");
    answer.sorted = result->get_header_value("QMT-JSON-Sorted");
    answer.headers = result->headers;
    answer.body = result->body;
    answer.json = Json::parse(answer.body, nullptr, false);
    return answer;
}

std::int64_t ServiceFixture::addUser(const std::string& email, const std::string& password)
{
    return m_service->addUser(email, "Name of " + email, password);
}

std::string ServiceFixture::login(const std::string& email, const std::string& password, bool remember)
{
    auto answer =
        call("POST", "login", "", Json{{"email", email}, {"password", password}, {"remember_me", remember}});
    EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
    if (answer.qmtStatus != "success")
        return "";
    return answer.data().at("token").get<std::string>();
}

std::string ServiceFixture::createSchedule(const std::string& token, const std::string& name, bool sampleData)
{
    Json body = {{"active", true}, {"change_log", false}, {"description", ""},        {"language_code", "en"},
                 {"link", ""},     {"name", name},        {"sample_data", sampleData}};
    if (storeKind() == StoreKind::SelfHosted)
        body.update(selfHostedSettings());
    auto answer = call("POST", "schedules", token, body);
    EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
    // Remembered for the end of the test, also when the test deletes the schedule.
    if (answer.qmtStatus == "success" && storeKind() == StoreKind::SelfHosted) {
        auto c = m_database->acquire();
        auto row = c->query("SELECT schema_name FROM schedules WHERE api_id = ?");
        row.bind(1, answer.data().at("api_id").get<std::string>());
        if (row.step())
            m_selfHostedSchemas.insert(row.getText(0));
    }
    return answer.qmtStatus == "success" ? answer.data().at("api_id").get<std::string>() : "";
}

std::int64_t ServiceFixture::invite(const std::string& ownerToken, const std::string& apiId,
                                    const std::string& email, const std::string& rights, bool admin)
{
    Json invitation = {
        {"email", email}, {"initial_user_rights", rights}, {"note", ""}, {"send_email", false}};
    if (admin)
        invitation["admin"] = true;
    auto answer =
        call("POST", "schedules/" + apiId + "/collaborators", ownerToken, Json::array({invitation}));
    EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
    return answer.qmtStatus == "success" ? answer.data().at(0).at("id").get<std::int64_t>() : -1;
}

Json ServiceFixture::updateQuery(const Json& document, bool admin, const std::string& rights,
                                 const Json& restricted)
{
    Json query = {{"admin", admin},
                  {"rights", rights},
                  {"tsadb", document.at("timestamps").at("adb")},
                  {"tssdb", document.at("timestamps").at("sdb")}};
    if (!restricted.is_null())
        query["restricted_access"] = restricted;
    return query;
}

} // namespace vm::server::test
