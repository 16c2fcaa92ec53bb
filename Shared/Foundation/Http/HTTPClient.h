#pragma once
// The synchronous HTTPS client of the application. It keeps one connection
// per server and port for the whole run, merges default and per-request
// headers, adds bearer authorisation, has gzip and deflate answers decoded,
// captures chosen answer headers, applies connect, send and receive
// time-outs, and reads the body in blocks with a progress callback. Every
// failure, a status outside 200-299 included, raises CHTTPException.
//
// Certificates are always verified (against the system's store, or against
// `caFile` when it names a PEM file) and redirects are never followed: a
// 3xx answer is an error like any other status outside 200-299, so that a
// bearer token never travels to a host the caller did not name.

#include "HTTPException.h"
#include "ReceiveBuffer.h"
#include "Transport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_http {

// Called after each block of the body with the block and its length.
using ProgressCallback = void (*)(void* context, const char* block, std::uint32_t length);

// A URL split into its parts (see CHTTPClient::ParseUrl). Parts not present
// are empty.
struct CUrl
{
    std::u16string url;
    std::u16string scheme;
    std::u16string user;
    std::u16string password;
    std::u16string host;
    std::u16string port;
    std::u16string path;
    std::u16string query;
    std::u16string fragment;
};

class CHTTPClient;

// A connection kept open to one server and port; owned by the client.
class CHTTPConnection
{
public:
    ~CHTTPConnection();
    const std::u16string& Server() const { return m_server; }
    std::uint16_t Port() const { return m_port; }
    bool Secure() const { return m_secure; }

private:
    friend class CHTTPClient;
    CHTTPConnection(std::u16string server, std::uint16_t port, bool secure,
                    std::unique_ptr<ITransportConnection> transport);

    std::u16string m_server;
    std::uint16_t m_port;
    bool m_secure;
    std::unique_ptr<ITransportConnection> m_transport;
};

// One request opened on a connection; valid while its client lives.
class CHTTPRequest
{
public:
    const std::string& Verb() const { return m_verb; }
    // The request target as sent: "/" with the encoded path, "?" and the query.
    const std::string& Target() const { return m_target; }

private:
    friend class CHTTPClient;
    CHTTPConnection* m_connection = nullptr;
    std::string m_verb;
    std::string m_target;
};

class CHTTPClient
{
public:
    // The largest block handed to a progress callback.
    static constexpr std::uint32_t kReadBlockSize = 102400;
    // The default of maxBodySize: far above the largest schedule document
    // that the service sends, far below what would exhaust the memory.
    static constexpr std::uint64_t kDefaultMaxBodySize = std::uint64_t{512} * 1024 * 1024;

    // `transport` null: libcurl. Presets the default headers "Content-Type"
    // = "application/json; charset=utf-8" and "Accept-Encoding" = "gzip, deflate".
    explicit CHTTPClient(std::u16string agent, std::unique_ptr<ITransport> transport = nullptr);
    ~CHTTPClient();
    CHTTPClient(const CHTTPClient&) = delete;
    CHTTPClient& operator=(const CHTTPClient&) = delete;

    // Adds a header name (compared without regard to case) whose value is
    // read from every answer into `capturedHeaders`.
    void CaptureResponseHeader(std::u16string_view name);

    // The connection to server and port, opened on first use and kept for
    // every later request; over TLS unless `secure` is false. Raises code 0
    // when the transport cannot be prepared, code 1 when the connection
    // cannot be set up (a server name that is no host name, or the same
    // server and port asked for with the other scheme).
    CHTTPConnection* Connect(const std::u16string& server, std::uint16_t port, bool secure = true);

    // A request for `verb` on the connection. Every segment of `path` is
    // percent-encoded (only unreserved characters stay; "/" separates the
    // segments); `query`, built with BuildQuery, follows a "?" when not empty.
    // Raises code 2 for a missing connection or a verb that is not an HTTP token.
    CHTTPRequest OpenRequest(CHTTPConnection* connection, std::u16string_view path, std::u16string_view query,
                             std::u16string_view verb);

    // Sends the request with `requestBody` and reads the answer into `body`.
    // Headers: the default headers, each replaced or joined by a per-request
    // header (which are then emptied), and "Authorization: Bearer <token>"
    // when the token is not empty; a header replaces one of the same name
    // written in another case. The body arrives in blocks of at most
    // kReadBlockSize bytes, each handed to `progress` when given. Returns
    // true; every failure raises CHTTPException (see HTTPException.h). An
    // exception thrown by `progress` ends the request and is passed on.
    bool SendRequest(CReceiveBuffer& body, CHTTPRequest& request, std::string_view requestBody,
                     std::u16string_view token, ProgressCallback progress, void* context);
    // The same without keeping the body: each block goes to `consume` only,
    // which reads it as it arrives (a document that is loaded while it is
    // transferred); the answer's bytes are never held here. Every failure,
    // a transfer cut short included, raises CHTTPException as above.
    void StreamRequest(CHTTPRequest& request, std::string_view requestBody, std::u16string_view token,
                       ProgressCallback consume, void* context);
    // The same with the body copied into a string, for answers known to be small.
    bool SendRequest(std::string& body, CHTTPRequest& request, std::string_view requestBody,
                     std::u16string_view token, ProgressCallback progress, void* context);

    // GET over HTTPS on port 443 with the default headers; the body bytes.
    std::string Get(const std::u16string& server, std::u16string_view path, std::u16string_view query,
                    std::u16string_view token);

    // Splits a URL, in this order: fragment after the first "#", query after
    // the first "?", scheme before "://", path after the next "/" (without
    // it), user and password before "@" (split at ":"), host and port split
    // at ":". A host in brackets ("[::1]:8443") is an IPv6 address.
    static CUrl ParseUrl(std::u16string_view url);

    // The value percent-encoded as RFC 3986 says: unreserved characters
    // (letters, digits, "-", ".", "_", "~") stay, every other UTF-8 byte is
    // written as "%XX".
    static std::u16string EscapeQueryValue(std::u16string_view text);

    // "name=value" pairs, both escaped, joined by "&" in list order.
    static std::u16string BuildQuery(const std::vector<std::pair<std::u16string, std::u16string>>& pairs);

    // Sent with every request.
    std::map<std::u16string, std::u16string> defaultHeaders;
    // Sent with the next request only.
    std::map<std::u16string, std::u16string> requestHeaders;
    // Lower-case names of the answer headers to capture.
    std::set<std::u16string> capturedHeaderNames;
    // Lower-case name to the value in the last answer (empty when absent).
    std::map<std::u16string, std::u16string> capturedHeaders;
    // Milliseconds; 0 means no limit. Send and receive time-outs are idle
    // limits (time without any progress), so a long download that keeps
    // moving is never cut off.
    std::uint32_t sendTimeout = 0;
    std::uint32_t connectTimeout = 0;
    std::uint32_t receiveTimeout = 0;
    // The most bytes an answer's body may have, counted after decoding (so a
    // small compressed answer cannot unpack into an unbounded one). A larger
    // answer ends the request with CHTTPException code 7; 0 means no limit.
    std::uint64_t maxBodySize = kDefaultMaxBodySize;
    // A PEM file of the certificates to trust instead of the system's store
    // (for a service with a certificate of its own CA); empty: the system's store.
    std::u16string caFile;

private:
    // Sends the request; the body goes into `body` unless it is null.
    void Exchange(CHTTPRequest& request, std::string_view requestBody, std::u16string_view token,
                  ProgressCallback progress, void* context, CReceiveBuffer* body);

    std::u16string m_agent;
    std::unique_ptr<ITransport> m_transport;
    bool m_transportOpen = false;
    std::map<std::pair<std::u16string, std::uint16_t>, std::unique_ptr<CHTTPConnection>> m_connections;
};

} // namespace qmt_http
