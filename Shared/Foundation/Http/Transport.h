#pragma once
// The seam between the HTTP client and the network. The client decides what
// to send and what an answer means; a transport only moves one request and
// its answer over a kept-open connection. The libcurl transport is the real
// one; tests put in their own to produce time-outs, server errors and short
// bodies without a network.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_http {

// Header lines as name and value, UTF-8, in the order they are sent or came.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct TransportError
{
    enum Stage
    {
        kSetup,    // the request's options could not be set (nothing was sent)
        kHeaders,  // the request's headers could not be added (nothing was sent)
        kExchange, // sending the request or receiving the answer failed
    };
    Stage stage = kExchange;
    int error = 0;       // the transport's own error number (a CURLcode); 0: no failure
    std::string message; // readable text of the failure, UTF-8
    // The whole request had left (its headers and its body) when the
    // exchange failed: the server may have acted on it. False when it could
    // not be sent whole (no connection, a failure while sending), so that
    // the server cannot have acted on it.
    bool requestSent = false;
};

struct TransportRequest
{
    std::string verb;
    std::string target;         // "/" path, then "?" query; already percent-encoded
    HeaderList headers;         // sent as they stand
    std::string acceptEncoding; // encodings to ask for and to decode; empty: no decoding
    std::string userAgent;
    std::string_view body;            // sent as the request body when not empty
    std::uint32_t connectTimeout = 0; // milliseconds; 0: no limit of our own
    std::uint32_t sendTimeout = 0;    // milliseconds without progress while sending; 0: none
    std::uint32_t receiveTimeout = 0; // milliseconds without progress while receiving; 0: none
    std::string caFile;               // PEM file of the trusted certificates; empty: the system's store
};

// Receives one answer. Both calls may stop the exchange by returning false.
class ITransportReceiver
{
public:
    // The final status and every header of the answer, once, before the body.
    virtual bool OnResponse(int status, const HeaderList& headers) = 0;
    // The next stretch of the body, decoded when an encoding was asked for.
    virtual bool OnBody(const char* data, std::size_t length) = 0;

protected:
    ~ITransportReceiver() = default;
};

// One kept-open connection to one server and port.
class ITransportConnection
{
public:
    virtual ~ITransportConnection() = default;
    // Sends the request and streams the answer to the receiver. Returns an
    // error (error != 0) when the exchange failed or a receiver call stopped it.
    virtual TransportError Perform(const TransportRequest& request, ITransportReceiver& receiver) = 0;
};

class ITransport
{
public:
    virtual ~ITransport() = default;
    // Prepares the transport; called once, before the first connection.
    virtual TransportError Open() = 0;
    // A connection to host and port, over TLS when `secure`; null with the
    // reason in `error` when it cannot be set up.
    virtual std::unique_ptr<ITransportConnection> OpenConnection(const std::string& host, std::uint16_t port,
                                                                 bool secure, TransportError& error) = 0;
};

// The transport over libcurl's easy interface: one easy handle per
// connection, so that its connection cache keeps the connection alive.
std::unique_ptr<ITransport> MakeCurlTransport();

} // namespace qmt_http
