#include "HTTPClient.h"

#include "Unicode.h"
#include "UrlEncoding.h"

#include <algorithm>
#include <exception>

namespace qmt_http {
namespace {

using qmt_unicode_lib::Utf8ToWide;
using qmt_unicode_lib::WideToUtf8;

std::u16string Wide(std::string_view utf8)
{
    return Utf8ToWide(utf8.data(), utf8.size(), false);
}

char16_t LowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(static_cast<unsigned char>(x)) == LowerAscii(static_cast<unsigned char>(y));
           });
}

// An HTTP token (RFC 9110): the characters a method or a header name may hold.
bool IsToken(std::string_view text)
{
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
               kSymbols.find(c) != std::string_view::npos;
    });
}

// A header value must not end its line early: a CR, LF or NUL would let the
// value add headers or a body of its own.
bool IsHeaderValue(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A host name or address that cannot change which server a URL names.
bool IsHostName(std::string_view host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
               c == '-' || c == '.' || c == '_' || c == ':';
    });
}

// Collects one answer for SendRequest: captured headers, status, body.
class AnswerReceiver final : public ITransportReceiver
{
public:
    // `keep` false: the body is handed to `progress` only, never held.
    AnswerReceiver(CHTTPClient& client, ProgressCallback progress, void* context, bool keep)
        : m_client(client), m_progress(progress), m_context(context), m_keep(keep)
    {
    }

    bool OnResponse(int status, const HeaderList& headers) override
    {
        m_responded = true;
        m_status = status;
        for (const auto& name : m_client.capturedHeaderNames) {
            const std::string wanted = WideToUtf8(name, false);
            const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
                return EqualsIgnoringCase(header.first, wanted);
            });
            m_client.capturedHeaders[name] = found == headers.end() ? std::u16string() : Wide(found->second);
        }
        // The body of an error answer is not read.
        return StatusIsSuccess();
    }

    bool OnBody(const char* data, std::size_t length) override
    {
        const std::uint64_t limit = m_client.maxBodySize;
        if (limit != 0 && (length > limit || m_received > limit - length)) {
            // Stop before the body grows past the limit; the bytes received
            // so far are dropped with the request.
            m_tooLarge = true;
            return false;
        }
        try {
            while (length > 0) {
                const auto block =
                    static_cast<std::uint32_t>(std::min<std::size_t>(length, CHTTPClient::kReadBlockSize));
                if (m_keep)
                    m_body.Append(data, block);
                m_received += block;
                if (m_progress) {
                    m_progress(m_context, data, block);
                }
                data += block;
                length -= block;
            }
            return true;
        } catch (...) {
            // Nothing may unwind through the transport's C code: keep the
            // exception and pass it on once the transport has returned.
            m_callbackFailure = std::current_exception();
            return false;
        }
    }

    bool StatusIsSuccess() const { return m_status >= 200 && m_status < 300; }

    bool m_responded = false;
    bool m_tooLarge = false;
    int m_status = 0;
    CReceiveBuffer m_body;
    std::uint64_t m_received = 0;
    std::exception_ptr m_callbackFailure;

private:
    CHTTPClient& m_client;
    ProgressCallback m_progress;
    void* m_context;
    bool m_keep;
};

} // namespace

CHTTPConnection::CHTTPConnection(std::u16string server, std::uint16_t port, bool secure,
                                 std::unique_ptr<ITransportConnection> transport)
    : m_server(std::move(server)), m_port(port), m_secure(secure), m_transport(std::move(transport))
{
}

CHTTPConnection::~CHTTPConnection() = default;

CHTTPClient::CHTTPClient(std::u16string agent, std::unique_ptr<ITransport> transport)
    : m_agent(std::move(agent)), m_transport(transport ? std::move(transport) : MakeCurlTransport())
{
    defaultHeaders[u"Content-Type"] = u"application/json; charset=utf-8";
    defaultHeaders[u"Accept-Encoding"] = u"gzip, deflate";
}

CHTTPClient::~CHTTPClient()
{
    // Connections go before the transport that made them.
    m_connections.clear();
}

void CHTTPClient::CaptureResponseHeader(std::u16string_view name)
{
    capturedHeaderNames.insert(Lower(name));
}

CHTTPConnection* CHTTPClient::Connect(const std::u16string& server, std::uint16_t port, bool secure)
{
    if (!m_transportOpen) {
        const TransportError error = m_transport->Open();
        if (error.error != 0) {
            throw CHTTPException(0, error.error, Wide(error.message));
        }
        m_transportOpen = true;
    }
    const auto key = std::make_pair(server, port);
    if (const auto found = m_connections.find(key); found != m_connections.end()) {
        if (found->second->Secure() != secure) {
            throw CHTTPException(1, 0,
                                 u"A connection to " + server +
                                     u" on this port is already open with "
                                     u"another scheme.");
        }
        return found->second.get();
    }
    const std::string host = WideToUtf8(server, false);
    if (!IsHostName(host)) {
        throw CHTTPException(1, 0, u"\"" + server + u"\" is not a server name.");
    }
    TransportError error;
    auto transport = m_transport->OpenConnection(host, port, secure, error);
    if (!transport) {
        throw CHTTPException(1, error.error, Wide(error.message));
    }
    auto& connection = m_connections[key];
    connection.reset(new CHTTPConnection(server, port, secure, std::move(transport)));
    return connection.get();
}

CHTTPRequest CHTTPClient::OpenRequest(CHTTPConnection* connection, std::u16string_view path,
                                      std::u16string_view query, std::u16string_view verb)
{
    CHTTPRequest request;
    request.m_verb = WideToUtf8(verb, false);
    if (!connection) {
        throw CHTTPException(2, 0, u"The request has no connection.");
    }
    if (!IsToken(request.m_verb)) {
        throw CHTTPException(2, 0, u"\"" + std::u16string(verb) + u"\" is not a request method.");
    }
    request.m_connection = connection;
    // The path's own leading "/" is the one every target starts with.
    if (!path.empty() && path.front() == u'/') {
        path.remove_prefix(1);
    }
    request.m_target = "/" + detail::PercentEncode(WideToUtf8(path, false), "/");
    if (!query.empty()) {
        // The query comes escaped (BuildQuery); only what may not stand in a
        // query at all (blanks, "#", control and non-ASCII characters) is
        // encoded here, so that it cannot end the query or the request line.
        request.m_target += "?" + detail::PercentEncode(WideToUtf8(query, false), "!$&'()*+,;=:@/?%");
    }
    return request;
}

bool CHTTPClient::SendRequest(std::string& body, CHTTPRequest& request, std::string_view requestBody,
                              std::u16string_view token, ProgressCallback progress, void* context)
{
    CReceiveBuffer received;
    SendRequest(received, request, requestBody, token, progress, context);
    body.assign(received.data(), received.size());
    return true;
}

bool CHTTPClient::SendRequest(CReceiveBuffer& body, CHTTPRequest& request, std::string_view requestBody,
                              std::u16string_view token, ProgressCallback progress, void* context)
{
    Exchange(request, requestBody, token, progress, context, &body);
    return true;
}

void CHTTPClient::StreamRequest(CHTTPRequest& request, std::string_view requestBody, std::u16string_view token,
                                ProgressCallback consume, void* context)
{
    Exchange(request, requestBody, token, consume, context, nullptr);
}

void CHTTPClient::Exchange(CHTTPRequest& request, std::string_view requestBody, std::u16string_view token,
                           ProgressCallback progress, void* context, CReceiveBuffer* body)
{
    if (!request.m_connection) {
        throw CHTTPException(2, 0, u"The request was not opened.");
    }
    std::map<std::u16string, std::u16string> headers = defaultHeaders;
    // Header names do not depend on case: a header replaces every header of
    // the same name however it is written, so that only one of them is sent.
    const auto replace = [&headers](const std::u16string& name, std::u16string value) {
        const std::u16string lower = Lower(name);
        std::erase_if(headers, [&lower](const auto& header) { return Lower(header.first) == lower; });
        headers[name] = std::move(value);
    };
    for (auto& [name, value] : requestHeaders) {
        replace(name, std::move(value));
    }
    requestHeaders.clear();
    if (!token.empty()) {
        replace(u"Authorization", u"Bearer " + std::u16string(token));
    }

    TransportRequest wire;
    wire.verb = request.m_verb;
    wire.target = request.m_target;
    wire.userAgent = WideToUtf8(m_agent, false);
    wire.body = requestBody;
    wire.connectTimeout = connectTimeout;
    wire.sendTimeout = sendTimeout;
    wire.receiveTimeout = receiveTimeout;
    wire.caFile = WideToUtf8(caFile, false);
    const bool acceptGiven = std::any_of(headers.begin(), headers.end(),
                                         [](const auto& header) { return Lower(header.first) == u"accept"; });
    if (!acceptGiven) {
        wire.headers.emplace_back("Accept", "application/json");
    }
    for (const auto& [name, value] : headers) {
        std::string wireName = WideToUtf8(name, false);
        std::string wireValue = WideToUtf8(value, false);
        if (!IsToken(wireName) || !IsHeaderValue(wireValue)) {
            throw CHTTPException(4, 0, u"The header \"" + name + u"\" cannot be sent.");
        }
        // The transport asks for these encodings itself and decodes the
        // answer; sent as a plain header, the body would arrive compressed.
        if (EqualsIgnoringCase(wireName, "Accept-Encoding")) {
            wire.acceptEncoding = std::move(wireValue);
        } else {
            wire.headers.emplace_back(std::move(wireName), std::move(wireValue));
        }
    }

    capturedHeaders.clear();
    AnswerReceiver receiver(*this, progress, context, body != nullptr);
    const TransportError error = request.m_connection->m_transport->Perform(wire, receiver);
    if (receiver.m_callbackFailure) {
        std::rethrow_exception(receiver.m_callbackFailure);
    }
    const auto failed = [&](std::int32_t code, std::int32_t lastError, std::u16string description,
                            std::int32_t status = 0) {
        CHTTPException exception(code, lastError, std::move(description), status);
        exception.requestSent = receiver.m_responded || error.requestSent;
        return exception;
    };
    if (receiver.m_responded && !receiver.StatusIsSuccess()) {
        throw failed(8, 0, u"Response status code: " + Wide(std::to_string(receiver.m_status)), receiver.m_status);
    }
    if (receiver.m_tooLarge) {
        throw failed(7, error.error,
                     u"The answer is larger than the limit of " + Wide(std::to_string(maxBodySize)) + u" bytes.");
    }
    if (error.error != 0) {
        const int code = error.stage == TransportError::kSetup     ? 3
                         : error.stage == TransportError::kHeaders ? 4
                         : receiver.m_responded                    ? 6
                                                                   : 5;
        throw failed(code, error.error, Wide(error.message));
    }
    if (!receiver.m_responded) {
        // The transport ended without an error and without an answer: what
        // it sent is not known.
        CHTTPException exception(5, 0, u"The server sent no answer.");
        exception.requestSent = true;
        throw exception;
    }
    if (body)
        *body = std::move(receiver.m_body);
}

std::string CHTTPClient::Get(const std::u16string& server, std::u16string_view path,
                             std::u16string_view query, std::u16string_view token)
{
    CHTTPRequest request = OpenRequest(Connect(server, 443), path, query, u"GET");
    std::string body;
    SendRequest(body, request, {}, token, nullptr, nullptr);
    return body;
}

} // namespace qmt_http
