#include "Endpoints.h"

#include <sodium.h>

namespace vm::server {

using namespace endpoints;

// ---- connection test of a self-hosted database server -----------------------------

namespace {

// The settings of the test, checked before anything connects: a host name or
// address without blanks or control characters, a port, an account name.
MariaDbAddress testedServer(const Json& body)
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

} // namespace

void Service::testConnection(Call& call)
{
    const Json body = call.objectBody();
    if (!call.request.pathParameters.empty())
        requireOwnerOrAdmin(openSchedule(call.db(), call.parameter(0), call.userId, Inactive::NobodyMay));
    auto server = testedServer(body);
    // Schedules here keep no stored password yet: an empty one is tested as given.
    server.password = optionalText(body, "sh_server_password").value_or("");
    Json answer;
    try {
        auto connection = openMariaDbServer(server);
        Json grants = Json::array();
        auto row = connection->query("SHOW GRANTS");
        while (row.step())
            grants.push_back(std::string(row.getTextView(0)));
        answer = {{"grants", grants}};
    } catch (const StoreError& failure) {
        // A failed test is a successful request that says why.
        answer = {{"connection_error", failure.what()}};
    }
    sodium_memzero(server.password.data(), server.password.size());
    sendData(call.response, answer);
}

} // namespace vm::server
