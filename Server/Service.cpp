#include "Endpoints.h"

#include <ctime>

namespace vm::server {

using namespace endpoints;

// ---- service -----------------------------------------------------------------

Service::Service(Database& database, ServiceOptions options)
    : m_database(database), m_options(std::move(options)), m_limiter(m_options.failedLoginWindow),
      m_routes(buildRoutes())
{
    initialiseCrypto();
    if (m_database.kind() == Connection::Kind::MariaDb)
        m_sharedLimiter.emplace(m_database, m_options.failedLoginWindow);
    auto c = m_database.acquire();
    auto row = c->query("SELECT value FROM meta WHERE `key` = 'token_secret'");
    if (!row.step())
        throw StoreError("the token secret is missing");
    m_secret = row.getText(0);
    m_dummyHash = hashPassword(randomHex(16), m_options.passwordCost);
    if (m_options.secretKeyFile.empty()) {
        m_secretKeyProblem = "no key file for database passwords is set";
    } else {
        try {
            m_secretKey.emplace(SecretKey::loadOrCreate(m_options.secretKeyFile));
        } catch (const std::runtime_error& failure) {
            m_secretKeyProblem = failure.what();
        }
    }
    dropExpiredDeletions(*c, now() - m_options.deletionKeepTime);
    Transaction transaction(*c, Transaction::Kind::Write);
    dropExpiredRestores(*c, now());
    transaction.commit();
}

std::int64_t Service::now() const
{
    return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace vm::server
