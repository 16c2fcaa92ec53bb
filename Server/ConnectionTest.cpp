#include "Endpoints.h"

#include <sodium.h>

namespace vm::server {

using namespace endpoints;

// ---- connection test of a self-hosted database server -----------------------------

// The settings of a self-hosted server, checked before anything connects: a
// host name or address without blanks or control characters, a port, an
// account name.
MariaDbAddress endpoints::checkedServer(const Json& body)
{
    MariaDbAddress server;
    server.host = optionalText(body, "sh_server_address").value_or("");
    server.user = optionalText(body, "sh_server_username").value_or("");
    if (server.host.empty())
        throw missingData("The server address is missing.");
    if (server.user.empty())
        throw missingData("The user name is missing.");
    if (server.host.size() > 255)
        throw invalidData("The server address is too long.");
    if (server.user.size() > 128)
        throw invalidData("The user name is too long.");
    for (const unsigned char c : server.host)
        if (c <= ' ' || c == 0x7f || c == '/')
            throw invalidData("The server address holds a character that no host name has.");
    const auto port = optionalInteger(body, "sh_server_port").value_or(3306);
    if (port < 1 || port > 65535)
        throw invalidData("The port must be a number from 1 to 65535.");
    server.port = static_cast<unsigned>(port);
    return server;
}

void Service::testConnection(Call& call)
{
    const Json body = call.objectBody();
    std::optional<ScheduleRow> schedule;
    if (!call.request.pathParameters.empty()) {
        auto access = openSchedule(call.db(), call.parameter(0), call.userId, Inactive::NobodyMay);
        requireOwnerOrAdmin(access);
        schedule = std::move(access.schedule);
    }
    auto server = checkedServer(body);
    server.password = optionalText(body, "sh_server_password").value_or("");
    // Without a new password the schedule's stored one is tested, but only
    // against the server and account it was given for: it never goes to a
    // host that the caller names.
    if (server.password.empty() && schedule && schedule->selfHosted() &&
        server.host == schedule->server.address && server.port == schedule->server.port &&
        server.user == schedule->server.username)
        server.password = openPassword(schedule->server);
    // The test waits on a server of the caller's choice: on the threads of
    // outbound waits, a few at once per account, each wait bounded.
    const auto seconds = static_cast<unsigned>(std::max(1, m_options.connectionTestSeconds));
    // The password is wiped when the last copy of the settings goes, also
    // when the test never runs.
    auto secret = std::shared_ptr<MariaDbAddress>(new MariaDbAddress(server), [](MariaDbAddress* address) {
        sodium_memzero(address->password.data(), address->password.size());
        delete address;
    });
    sodium_memzero(server.password.data(), server.password.size());
    answerLater(
        call, *m_outboundPool, "account:" + std::to_string(call.userId),
        static_cast<std::size_t>(std::max(1, m_options.connectionTestsPerAccount)),
        [secret, seconds](HttpResponse& response) {
            Json answer;
            try {
                auto connection = openMariaDbServer(*secret, true, seconds);
                Json grants = Json::array();
                auto row = connection->query("SHOW GRANTS");
                while (row.step())
                    grants.push_back(std::string(row.getTextView(0)));
                answer = {{"grants", grants}};
            } catch (const StoreError& failure) {
                // A failed test is a successful request that says why.
                answer = {{"connection_error", failure.what()}};
            }
            sendData(response, answer);
        },
        ApiError(429, "too_may_requests",
                 "Other connection tests of this account are still running; try again when they have "
                 "finished."));
}

} // namespace vm::server
