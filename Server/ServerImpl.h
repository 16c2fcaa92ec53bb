#pragma once
// What the front's listener (Server.cpp) and its connections (Session.cpp)
// share: the server's state and the few calls between them.

#include "Server.h"
#include "Uploads.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vm::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// One client connection, plain or TLS (Session.cpp).
class Session;
std::shared_ptr<Session> newSession(std::shared_ptr<HttpServer::Impl> server, tcp::socket socket,
                                    std::string address);
void start(Session& session);
// Closes the connection when it waits for a request; otherwise it closes
// once its answer has left.
void stopIfIdle(Session& session);
void stopNow(Session& session);

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl>
{
    Impl(RequestHandler& handler, ListenOptions options)
        : handler(handler), options(std::move(options)),
          workers(static_cast<std::size_t>(this->options.workerThreads > 0
                                               ? this->options.workerThreads
                                               : std::max(4u, 2 * std::thread::hardware_concurrency()))),
          uploads(this->options.maxUploadBytes)
    {
    }

    void accept();
    std::vector<std::shared_ptr<Session>> openSessions();
    bool admit(const std::string& address);
    void leave(const std::string& address);
    void log(const HttpRequest& request, int status, const std::string& code, Clock::time_point start,
             std::uint64_t bytes) const;
    // A TLS handshake that failed (the client refused the certificate, spoke
    // plain HTTP, went away or timed out): one line, as the requests get.
    void logFailedHandshake(const std::string& address, const beast::error_code& error) const;

    RequestHandler& handler;
    ListenOptions options;
    asio::io_context io;
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor{io};
    asio::thread_pool workers;
    UploadBudget uploads;
    asio::steady_timer graceTimer{io}; // used under `mutex`
    std::atomic<bool> stopping{false};
    std::atomic<bool> ran{false};
    std::mutex mutex;
    std::map<std::string, int> perAddress;
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> sessions;
};

} // namespace vm::server
