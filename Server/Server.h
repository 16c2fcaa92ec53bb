#pragma once
// The HTTP(S) front of the service, asynchronous on Boost.Beast: idle and slow
// connections cost no thread; the handlers run on a bounded worker pool. TLS
// when a certificate and key are given, plain HTTP only on loopback addresses.
// Every request is read within limits known before its body: header size and
// count, the body limit of its route (whatever the framing), and separate
// time-outs for the header, the body, idle keep-alive and writing. One log
// line per request (time, client, method, path, status, error code, duration,
// answer size; never headers, queries or bodies).

#include "Http.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    std::size_t maxBodyBytes = 256u * 1024 * 1024; // the limit of the routes that carry documents
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderCount = 100;
    int headerTimeoutSeconds = 10;
    int bodyTimeoutSeconds = 120;
    int idleTimeoutSeconds = 60;
    int writeTimeoutSeconds = 120;
    int maxConnectionsPerAddress = 512;
    // The bytes of request bodies that all connections together may hold
    // (from the first byte read until the answer has left); an upload that
    // would pass it is refused with RequestHandler::overloaded().
    std::size_t maxUploadBytes = 512u * 1024 * 1024;
    // After stop(): how long requests in flight may still run before their
    // connections are closed.
    int shutdownGraceSeconds = 10;
    int workerThreads = 0; // 0: twice the processors, at least 4
    int networkThreads = 2;
};

bool isLoopbackHost(const std::string& host);

// The service side of the front: the body limit of the route a request goes
// to (known from its header alone), what its header alone refuses, and the
// answer to a complete request.
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;
    virtual std::size_t bodyLimit(const HttpRequest& request) const = 0;
    // Runs on a worker once the header is read, before a byte of a body that
    // has not arrived with it: an answer refuses the request (an unknown
    // route, a token or rights that fail) and its body is never read.
    virtual std::optional<HttpResponse> admit(HttpRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
    // The answer to a request refused because the bodies of all uploads
    // together would pass the front's bound; the client may try again.
    virtual HttpResponse overloaded(const HttpRequest& request);
    virtual HttpResponse handle(HttpRequest& request) = 0;
};

class HttpServer
{
public:
    // Throws std::runtime_error when plain HTTP is asked for on a
    // non-loopback address or the certificate or key cannot be loaded (with
    // OpenSSL's reason).
    HttpServer(RequestHandler& handler, ListenOptions options);
    ~HttpServer();

    // Binds the socket exclusively; returns the port (the chosen one when 0
    // was asked). Throws std::runtime_error with the system's reason.
    int bind();
    // Serves until stop(); bind() must have succeeded.
    void run();
    // Stops accepting, closes idle connections at once and gives requests in
    // flight the shutdown grace; what is still open then is closed and run()
    // returns. May be called from any thread, also before run().
    void stop();
    bool tls() const;

    // What the front has read and holds of request bodies.
    struct Statistics
    {
        std::uint64_t bodyBytesRead = 0;   // into bodies, since the start
        std::size_t uploadBytesHeld = 0;   // now, all connections together
        std::size_t uploadBytesPeak = 0;   // the most held at once since the start
    };
    Statistics statistics() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

} // namespace vm::server
