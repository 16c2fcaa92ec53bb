// The connection test against a real MariaDB server: the grants of an
// account, or why it cannot connect; the password appears in no answer.

#include "TestService.h"

#include <random>

namespace vm::server::test {
namespace {

// Creates a MariaDB account with known grants, then asks the service, as a signed-in user, to test
// a connection with it.
class ServerConnectionTest : public MariaDbFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked before m_store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_server = parseMariaDbAddress(m_store->location());
        m_account = "vm_planner_" + std::to_string(std::random_device{}());
        auto root = openMariaDbServer(m_server);
        root->exec(("CREATE USER `" + m_account + "`@'%' IDENTIFIED BY '" + kPassword + "'").c_str());
        root->exec(("GRANT SELECT, INSERT ON `vm_sh_plans`.* TO `" + m_account + "`@'%'").c_str());
        addUser("anna@example.org");
        m_token = login("anna@example.org");
    }

    void TearDown() override
    {
        // m_account stays empty when SetUp stopped early; then there is nothing to drop and no
        // server address to use.
        if (!m_account.empty())
            openMariaDbServer(m_server)->exec(("DROP USER IF EXISTS `" + m_account + "`@'%'").c_str());
        ServiceFixture::TearDown();
    }

    // The token signs in to the service; the account and password in the body are those it tries
    // on the MariaDB server.
    Answer test(const std::string& password)
    {
        return call("POST", "schedules/test-connection", m_token,
                    Json{{"sh_server_address", m_server.host},
                         {"sh_server_port", m_server.port},
                         {"sh_server_username", m_account},
                         {"sh_server_password", password}});
    }

    static constexpr const char* kPassword = "Pw-7f3e9c-only-here";
    MariaDbAddress m_server;
    std::string m_account, m_token;
};

// A refused connection is still a successful request: the reason arrives as connection_error in
// place of grants.
TEST_F(ServerConnectionTest, AnswersTheGrantsOrTheConnectionError)
{
    const auto granted = test(kPassword);
    ASSERT_EQ(granted.qmtStatus, "success") << granted.body;
    ASSERT_FALSE(granted.data().contains("connection_error")) << granted.body;
    const auto& grants = granted.data().at("grants");
    // MariaDB lists a USAGE row besides the grant made in SetUp, which makes two.
    ASSERT_EQ(grants.size(), 2u) << granted.body;
    EXPECT_EQ(grants[0].get<std::string>().rfind("GRANT USAGE ON *.* TO `" + m_account + "`@`%`", 0), 0u)
        << granted.body;
    EXPECT_EQ(grants[1].get<std::string>(),
              "GRANT SELECT, INSERT ON `vm_sh_plans`.* TO `" + m_account + "`@`%`");

    const auto refused = test("wrong-password");
    ASSERT_EQ(refused.qmtStatus, "success") << refused.body;
    EXPECT_NE(refused.data().at("connection_error").get<std::string>().find("Access denied"),
              std::string::npos)
        << refused.body;
    EXPECT_FALSE(refused.data().contains("grants"));

    // Both answers are searched for both passwords, so neither the grants nor the error text may
    // repeat one.
    for (const auto* answer : {&granted, &refused}) {
        EXPECT_EQ(answer->body.find(kPassword), std::string::npos);
        EXPECT_EQ(answer->body.find("wrong-password"), std::string::npos);
    }
}

} // namespace
} // namespace vm::server::test
