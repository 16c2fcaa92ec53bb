#pragma once
// The HTTP(S) front of the service: TLS when a certificate and key are given,
// plain HTTP only on loopback addresses, bounded request bodies, one log line
// per request (method, path, status; never headers, queries or bodies).

#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace vm::server {

class Service;

struct ListenOptions
{
    std::string host = "127.0.0.1";
    int port = 8443; // 0: any free port
    std::string certificateFile;
    std::string keyFile;
    std::string pathPrefix;
    bool logRequests = true;
    std::size_t maxBodyBytes = 256u * 1024 * 1024;
};

bool isLoopbackHost(const std::string& host);

class HttpServer
{
public:
    // Throws std::runtime_error when plain HTTP is asked for on a
    // non-loopback address or the certificate cannot be loaded.
    HttpServer(Service& service, ListenOptions options);
    ~HttpServer();

    // Binds the socket; returns the port (the chosen one when 0 was asked).
    int bind();
    // Serves until stop(); bind() must have succeeded.
    void run();
    // Ends run(), also when run() is only about to start in another thread.
    void stop();
    bool tls() const { return m_tls; }

private:
    ListenOptions m_options;
    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    std::atomic<bool> m_runCalled{false};
    std::atomic<bool> m_runReturned{false};
    std::atomic<bool> m_stopRequested{false};
};

} // namespace vm::server
