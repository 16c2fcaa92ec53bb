/*
 * Opens the listening socket, accepts connections on a Boost.Asio loop, caps them per client
 * address and winds down within a grace period. The constructor checks the options and loads TLS,
 * then bind() takes the port and run() blocks in the loop until no work is left. The server lists
 * its sessions by weak reference only; one mutex guards that list, the address counts and the
 * grace timer. stop() sets a flag and posts the shutdown to the loop, so run() returns once
 * acceptor, sessions and timer are done.
 */
#include "ServerImpl.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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

// ---- the front -----------------------------------------------------------------

void HttpServer::Impl::accept()
{
    // One accept is pending at a time, and its handler starts the next. The strand given here
    // becomes the new socket's executor, so handlers run through it do not overlap although
    // several threads run the loop.
    acceptor.async_accept(
        asio::make_strand(io), [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
            // Closing the acceptor completes the pending accept with an error; returning here ends
            // the chain and drops its reference to the server.
            if (self->stopping || !self->acceptor.is_open())
                return;
            if (!error) {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                const auto remote = socket.remote_endpoint(ignored);
                const std::string address = ignored ? std::string("-") : remote.address().to_string();
                if (self->admit(address)) {
                    auto session = newSession(self, std::move(socket), address);
                    {
                        std::lock_guard lock(self->mutex);
                        self->sessions.insert(session);
                    }
                    start(*session);
                } else {
                    socket.close(ignored);
                }
            } else if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space) {
                // Out of file descriptors: try again shortly instead of spinning.
                auto timer = std::make_shared<asio::steady_timer>(self->io, std::chrono::milliseconds(50));
                // The handler holds its own timer, which would otherwise be destroyed, and the
                // wait cancelled, on return.
                timer->async_wait([self, timer](beast::error_code) { self->accept(); });
                return;
            }
            self->accept();
        });
}

std::vector<std::shared_ptr<Session>> HttpServer::Impl::openSessions()
{
    std::vector<std::shared_ptr<Session>> open;
    // Strong references are taken under the lock and used by the callers after it is released: the
    // mutex is not recursive, and leave() takes it too.
    std::lock_guard lock(mutex);
    for (const auto& weak : sessions)
        if (auto session = weak.lock())
            open.push_back(std::move(session));
    return open;
}

bool HttpServer::Impl::admit(const std::string& address)
{
    std::lock_guard lock(mutex);
    // operator[] creates a missing entry with 0, which a limit of 0 or less must remove again.
    // With a limit of 2, the connections that find 0 and 1 are counted and the one that finds 2 is
    // refused.
    auto& count = perAddress[address];
    if (count >= options.maxConnectionsPerAddress) {
        if (count == 0)
            perAddress.erase(address);
        return false;
    }
    ++count;
    return true;
}

void HttpServer::Impl::leave(const std::string& address)
{
    std::lock_guard lock(mutex);
    auto found = perAddress.find(address);
    if (found != perAddress.end() && --found->second <= 0)
        perAddress.erase(found);
    // Sweeps out every session already destroyed, not just the caller's; one still referenced at
    // this moment stays listed until a later call. owner_less orders by control block, so expired
    // entries keep their place in the set.
    for (auto it = sessions.begin(); it != sessions.end();)
        it = it->expired() ? sessions.erase(it) : std::next(it);
    // The last connection to go cancels the grace timer, so that run() need not wait out the
    // grace.
    if (stopping && sessions.empty())
        graceTimer.cancel();
}

namespace {

// The time of a log line: UTC, to the second.
std::string logStamp()
{
    const std::time_t now = std::time(nullptr);
    // gmtime_r fills a local structure, since several threads may log at once; the stamp takes 20
    // characters and a terminator.
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return stamp;
}

} // namespace

void HttpServer::Impl::logFailedHandshake(const std::string& address, const beast::error_code& error) const
{
    // A connection closed by the stop is no failure of its client.
    if (!options.logRequests || (stopping && error == asio::error::operation_aborted))
        return;
    std::fprintf(stderr, "%s %s TLS handshake failed: %s\n", logStamp().c_str(), address.c_str(),
                 error.message().c_str());
}

void HttpServer::Impl::log(const HttpRequest& request, int status, const std::string& code,
                           Clock::time_point start, std::uint64_t bytes) const
{
    if (!options.logRequests)
        return;
    // A request sent as POST but treated as DELETE is logged as POST(DELETE).
    std::string method = request.wireMethod;
    if (method != request.method)
        method += "(" + request.method + ")";
    const auto stamp = logStamp();
    const auto milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(stderr, "%s %s %s %s %d %s %.1fms %llub\n", stamp.c_str(), request.remoteAddress.c_str(),
                 method.c_str(), request.path.empty() ? "-" : request.path.c_str(), status,
                 code.empty() ? "-" : code.c_str(), milliseconds, static_cast<unsigned long long>(bytes));
}

HttpServer::HttpServer(RequestHandler& handler, ListenOptions options)
    : m_impl(std::make_shared<Impl>(handler, std::move(options)))
{
    auto& o = m_impl->options;
    for (char ch : o.pathPrefix)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '/' && ch != '_' && ch != '-')
            throw std::invalid_argument("path prefix may hold only letters, digits, '/', '_' and '-'");
    // Either file alone already asks for TLS, so a forgotten second one is an error and not a fall
    // back to plain HTTP.
    const bool hasCertificate = !o.certificateFile.empty() || !o.keyFile.empty();
    if (hasCertificate) {
        if (o.certificateFile.empty() || o.keyFile.empty())
            throw std::runtime_error("TLS needs both --cert and --key");
        ssl::context context(ssl::context::tls_server);
        context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                            ssl::context::single_dh_use);
        try {
            context.use_certificate_chain_file(o.certificateFile);
        } catch (const boost::system::system_error& error) {
            throw std::runtime_error("cannot load the certificate " + o.certificateFile + ": " +
                                     error.what());
        }
        try {
            context.use_private_key_file(o.keyFile, ssl::context::pem);
        } catch (const boost::system::system_error& error) {
            throw std::runtime_error("cannot load the key " + o.keyFile + ": " + error.what());
        }
        if (SSL_CTX_check_private_key(context.native_handle()) != 1)
            throw std::runtime_error("the key " + o.keyFile + " does not belong to the certificate " +
                                     o.certificateFile);
        m_impl->tls.emplace(std::move(context));
    } else if (!isLoopbackHost(o.host)) {
        throw std::runtime_error("plain HTTP is served only on loopback addresses; give --cert and --key "
                                 "to listen on " +
                                 o.host);
    }
}

HttpServer::~HttpServer()
{
    // If run() was called, it must have returned by now. If it never was, nothing has executed the
    // handler posted by stop(), so the loop runs here to close the acceptor. Joining the pool then
    // waits for the work handed to it.
    stop();
    if (!m_impl->ran)
        m_impl->io.run(); // the closing of the acceptor
    m_impl->workers.join();
}

HttpResponse RequestHandler::overloaded(const HttpRequest&)
{
    HttpResponse response;
    response.status = 503;
    response.setHeader("Retry-After", "10");
    response.body = "The service is receiving too many uploads at once; try again shortly.\n";
    return response;
}

HttpServer::Statistics HttpServer::statistics() const
{
    const auto& uploads = m_impl->uploads;
    return {uploads.read(), uploads.held(), uploads.peak()};
}

bool HttpServer::tls() const
{
    return m_impl->tls.has_value();
}

int HttpServer::bind()
{
    auto& o = m_impl->options;
    std::string host = o.host;
    // The resolver takes an IPv6 address without brackets: [::1] becomes ::1.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string where = o.host + ":" + std::to_string(o.port);
    beast::error_code error;
    tcp::resolver resolver(m_impl->io);
    auto endpoints = resolver.resolve(host, std::to_string(o.port), tcp::resolver::passive, error);
    if (error || endpoints.empty())
        throw std::runtime_error("cannot listen on " + where + ": " + error.message());
    // Only the first result is bound, so a name with both an IPv4 and an IPv6 address listens on
    // one of them.
    const tcp::endpoint endpoint = *endpoints.begin();
    auto& acceptor = m_impl->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // SO_REUSEADDR only (never SO_REUSEPORT): a restart finds the port free,
    // a second service on the same address is refused.
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        beast::error_code ignored;
        acceptor.close(ignored);
        throw std::runtime_error("cannot listen on " + where + ": " + error.message());
    }
    return acceptor.local_endpoint().port();
}

void HttpServer::run()
{
    // Set first, so that the destructor leaves the loop alone. After an earlier stop() no accept
    // starts, and the loop only carries out the posted shutdown.
    m_impl->ran = true;
    if (!m_impl->stopping)
        m_impl->accept();
    std::vector<std::thread> threads;
    // The calling thread is one of the network threads: 2 starts one more, and 1 or less none.
    for (int i = 1; i < m_impl->options.networkThreads; ++i)
        threads.emplace_back([impl = m_impl] { impl->io.run(); });
    m_impl->io.run();
    for (auto& thread : threads)
        thread.join();
}

void HttpServer::stop()
{
    if (m_impl->stopping.exchange(true))
        return;
    // The handlers hold the service weakly: a handler left in the queue or
    // in the timer when the loop ends must not keep alive the service that
    // owns that queue and timer (a cycle nothing would ever free).
    asio::post(m_impl->io, [weak = std::weak_ptr<Impl>(m_impl)] {
        const std::shared_ptr<Impl> impl = weak.lock();
        if (!impl)
            return;
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& session : impl->openSessions())
            stopIfIdle(*session);
        // Requests still running when the grace ends lose their connections;
        // the timer goes as soon as the last connection has ended.
        std::lock_guard lock(impl->mutex);
        impl->graceTimer.expires_after(std::chrono::seconds(std::max(0, impl->options.shutdownGraceSeconds)));
        impl->graceTimer.async_wait([weak](beast::error_code error) {
            const std::shared_ptr<Impl> impl = weak.lock();
            if (error || !impl)
                return;
            for (auto& session : impl->openSessions())
                stopNow(*session);
        });
        // Without connections nobody will call leave() to cancel the timer, and run() would sit
        // out the whole grace, 10 seconds by default.
        bool anyOpen = false;
        for (const auto& weak : impl->sessions)
            anyOpen = anyOpen || !weak.expired();
        if (!anyOpen)
            impl->graceTimer.cancel();
    });
}

} // namespace vm::server
