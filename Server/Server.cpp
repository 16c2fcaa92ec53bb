#include "Server.h"

#include "Service.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace vm::server {

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return (ntohl(address.s_addr) >> 24) == 127;
    return false;
}

HttpServer::HttpServer(Service& service, ListenOptions options) : m_options(std::move(options))
{
    const bool hasCertificate = !m_options.certificateFile.empty() || !m_options.keyFile.empty();
    if (hasCertificate) {
        if (m_options.certificateFile.empty() || m_options.keyFile.empty())
            throw std::runtime_error("TLS needs both --cert and --key");
        auto server = std::make_unique<httplib::SSLServer>(m_options.certificateFile.c_str(),
                                                           m_options.keyFile.c_str());
        if (!server->is_valid())
            throw std::runtime_error("cannot load the certificate " + m_options.certificateFile +
                                     " or its key");
        m_server = std::move(server);
        m_tls = true;
    } else {
        if (!isLoopbackHost(m_options.host))
            throw std::runtime_error("plain HTTP is served only on loopback addresses; give --cert and --key "
                                     "to listen on " +
                                     m_options.host);
        m_server = std::make_unique<httplib::Server>();
    }
    m_server->set_payload_max_length(m_options.maxBodyBytes);
    // Each desktop client keeps one connection open for its whole run, and
    // every open connection holds a worker thread: keep enough of them.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    m_server->set_keep_alive_max_count(1000);
    m_server->set_keep_alive_timeout(30);
    // A client that stops sending or reading holds a worker thread only this long.
    m_server->set_read_timeout(120, 0);
    m_server->set_write_timeout(120, 0);
    if (m_options.logRequests) {
        m_server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::string method = request.method;
            const auto override = request.get_header_value("X-HTTP-Method-Override");
            if (method == "POST" && !override.empty() && override.size() <= 6)
                method += "(" + override + ")";
            const std::time_t now = std::time(nullptr);
            std::tm parts{};
            gmtime_r(&now, &parts);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
            const auto status = response.get_header_value("QMT-Status");
            std::fprintf(stderr, "%s %s %s %s %d %s\n", stamp, request.remote_addr.c_str(), method.c_str(),
                         request.path.c_str(), response.status, status.empty() ? "-" : status.c_str());
        });
    }
    service.install(*m_server, m_options.pathPrefix);
}

HttpServer::~HttpServer() = default;

int HttpServer::bind()
{
    std::string host = m_options.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (m_options.port == 0)
        return m_server->bind_to_any_port(host.c_str());
    return m_server->bind_to_port(host.c_str(), m_options.port) ? m_options.port : -1;
}

void HttpServer::run()
{
    m_runCalled = true;
    if (!m_stopRequested)
        m_server->listen_after_bind();
    m_runReturned = true;
}

void HttpServer::stop()
{
    m_stopRequested = true;
    // The server only notices stop() once it runs: wait for that first.
    while (m_runCalled && !m_runReturned && !m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_server->stop();
}

} // namespace vm::server
