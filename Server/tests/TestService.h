#pragma once
// A real service on a free loopback port with a temporary database, and a
// small client that speaks the protocol to it.

#include "Server.h"
#include "Service.h"
#include "Store.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace vm::server::test {

using Json = nlohmann::json;

struct Answer
{
    int httpStatus = 0;
    std::string qmtStatus;
    std::string sorted;
    std::string body;
    Json json;

    // The error code of an error envelope, or "" for a success.
    std::string errorCode() const;
    const Json& data() const { return json.at("data"); }
};

class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a request; `method` is the protocol's method (GET, POST, PUT,
    // DELETE) and goes on the wire as the client sends it (POST + override).
    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const std::string& body = "");
    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const Json& body)
    {
        return call(method, path, token, body.dump());
    }

    std::int64_t addUser(const std::string& email, const std::string& password = "secret-1");
    std::string login(const std::string& email, const std::string& password = "secret-1",
                      bool remember = false);
    // Creates a schedule owned by the holder of `token`; returns its api id.
    std::string createSchedule(const std::string& token, const std::string& name = "Plan");
    // Invites `email` with `rights` and returns the collaborator id.
    std::int64_t invite(const std::string& ownerToken, const std::string& apiId, const std::string& email,
                        const std::string& rights, bool admin = false);
    // The update query of a client that holds the markers of `document`.
    static Json updateQuery(const Json& document, bool admin, const std::string& rights,
                            const Json& restricted = Json());

    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::int64_t m_now = 1'800'000'000;
};

} // namespace vm::server::test
