/*
 * Builds the service's state at the start: a constructor that returns has read the token secret,
 * dropped expired records and set up both job pools, and one that throws leaves no service. One
 * database connection serves the reading and the clean-up, and now() supplies the time for both
 * clean-ups.
 */
#include "Endpoints.h"

#include <ctime>
#include <filesystem>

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
    m_dummyHash = dummyPasswordHash(m_options.passwordCost);
    // A key file that is there is checked now, so that the operator learns
    // of a problem at the start; a missing one is made when the first
    // self-hosted schedule needs it.
    std::error_code error;
    // The error_code overload reports no failure by exception: a path that cannot be examined
    // counts as absent here.
    if (!m_options.secretKeyFile.empty() && std::filesystem::exists(m_options.secretKeyFile, error))
        selfHostedProblem();
    // The cutoff lies the keep time in the past: at time 10000 with 3600 to keep, it is 6400.
    dropExpiredDeletions(*c, now() - m_options.deletionKeepTime);
    Transaction transaction(*c, Transaction::Kind::Write);
    dropExpiredRestores(*c, now());
    transaction.commit();
    const std::chrono::seconds outboundWait(std::max(1, m_options.outboundWaitSeconds));
    m_hashPool = std::make_unique<JobPool>(passwordHashLimits(m_options));
    // Both kinds of outbound work share this pool, so its third limit takes the larger of their
    // two settings.
    m_outboundPool = std::make_unique<JobPool>(JobPool::Limits{m_options.outboundThreads, m_options.outboundQueue,
                                                               std::max(m_options.selfHostedRequestsPerServer,
                                                                        std::size_t(m_options.connectionTestsPerAccount)),
                                                               outboundWait});
}

JobPool::Limits passwordHashLimits(const ServiceOptions& options)
{
    // The third limit is one less than the threads, but at least 1: 4 threads give 3, 1 gives 1.
    return {options.passwordHashThreads, options.passwordHashQueue,
            static_cast<std::size_t>(std::max(1, options.passwordHashThreads - 1)),
            std::chrono::seconds(std::max(1, options.outboundWaitSeconds))};
}

std::int64_t Service::now() const
{
    return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace vm::server
