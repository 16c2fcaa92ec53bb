// The front's connections: reading a request within its limits, handing it
// to the service, writing the answer (plain or streamed), refusals.
#include "ServerImpl.h"

#include <algorithm>
#include <cstdio>
#include <exception>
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

namespace {

// A declared length beyond any body the service could take is malformed, not
// merely too large.
constexpr std::uint64_t kImpossibleLength = 1ull << 40;

// What the connection's read buffer may hold: a header (at most 16 KB by
// default) and what arrives with it; bodies go on into their own storage.
constexpr std::size_t kReadBufferBytes = 1024 * 1024;

// A body of at most this many bytes is read with its header, without
// asking the service first whether it wants it.
constexpr std::uint64_t kShortBodyBytes = 64 * 1024;

// A streamed answer whose text ends within this many bytes leaves as one
// plain answer; a longer one is streamed in chunks of about this size.
constexpr std::size_t kInlineAnswerBytes = 64 * 1024;

// A request body in a string that never grows past the route's limit and
// never holds two copies of itself: whatever the framing, the bytes beyond
// the limit are refused instead of stored, and the storage is reserved once,
// before the first byte: the declared length, or the route's limit for a
// chunked body. A reservation only takes address space; memory is used as
// the bytes arrive, and each byte counts against the connections' budget.
struct LimitedBody
{
    struct value_type
    {
        std::string text;
        std::size_t limit = 0;
        UploadShare* share = nullptr;
    };

    static std::uint64_t size(const value_type& body) { return body.text.size(); }

    class reader
    {
    public:
        // Made with the parser, before the limit is set: both are read when
        // the body begins.
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : m_body(body)
        {
        }

        void init(const boost::optional<std::uint64_t>& length, beast::error_code& error)
        {
            error = {};
            if (length && *length > m_body.limit) {
                error = http::error::body_limit;
                return;
            }
            m_body.text.reserve(length ? static_cast<std::size_t>(*length) : m_body.limit);
        }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, beast::error_code& error)
        {
            auto& text = m_body.text;
            const auto limit = m_body.limit;
            const auto extra = asio::buffer_size(buffers);
            const auto size = text.size();
            if (size > limit || extra > limit - size || (m_body.share && !m_body.share->take(extra))) {
                error = http::error::body_limit;
                return 0;
            }
            // Within the reservation: no copy (a length that was declared
            // is never passed, the parser refuses that).
            if (size + extra > text.capacity())
                text.reserve(limit);
            text.resize(size + extra);
            error = {};
            return asio::buffer_copy(asio::buffer(&text[size], extra), buffers);
        }

        void finish(beast::error_code& error) { error = {}; }

    private:
        value_type& m_body;
    };
};

using BodyParser = http::request_parser<LimitedBody>;

// The transfer codings of a request's header: empty when it has none, "ok"
// for chunked alone, else the status that refuses it: 501 for a coding this
// service does not implement, 400 when chunked is not the last coding or
// comes twice (the length of the body cannot be known then).
int checkTransferCoding(const http::fields& fields)
{
    bool chunked = false;
    bool other = false;
    bool chunkedNotLast = false;
    for (const auto& field : fields) {
        if (field.name() != http::field::transfer_encoding)
            continue;
        std::string_view list = field.value();
        while (!list.empty()) {
            const auto comma = list.find(',');
            auto coding = list.substr(0, comma);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t'))
                coding.remove_prefix(1);
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t'))
                coding.remove_suffix(1);
            if (coding.empty())
                continue;
            if (chunked)
                chunkedNotLast = true;
            if (beast::iequals(coding, "chunked"))
                chunked = true;
            else
                other = true;
        }
    }
    if (other)
        return 501;
    if (chunkedNotLast)
        return 400;
    return 0;
}

} // namespace

// One client connection, plain or TLS. Every operation runs on the
// connection's strand; handlers run on the worker pool.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(std::shared_ptr<HttpServer::Impl> server, tcp::socket socket, std::string address)
        : m_server(std::move(server)), m_address(std::move(address))
    {
        if (m_server->tls)
            m_tlsStream.emplace(std::move(socket), *m_server->tls);
        else
            m_plainStream.emplace(std::move(socket));
    }
    ~Session() { m_server->leave(m_address); }

    void start()
    {
        if (m_tlsStream) {
            expire(m_server->options.headerTimeoutSeconds);
            m_tlsStream->async_handshake(ssl::stream_base::server,
                                         [self = shared_from_this()](beast::error_code error) {
                                             if (error) {
                                                 self->m_server->logFailedHandshake(self->m_address, error);
                                                 return self->close();
                                             }
                                             self->waitForRequest();
                                         });
        } else {
            waitForRequest();
        }
    }

    // On stop: a connection that waits for (or reads) a request ends now; one
    // that is busy with a request ends after its answer.
    void stopIfIdle()
    {
        asio::dispatch(executor(), [self = shared_from_this()] {
            if (!self->m_busy)
                self->close();
        });
    }

    // Once the shutdown grace has passed: whatever it is doing, the connection ends.
    void stopNow()
    {
        asio::dispatch(executor(), [self = shared_from_this()] { self->close(); });
    }

private:
    beast::tcp_stream& lowest()
    {
        return m_tlsStream ? beast::get_lowest_layer(*m_tlsStream) : *m_plainStream;
    }
    asio::any_io_executor executor() { return lowest().get_executor(); }
    void expire(int seconds) { lowest().expires_after(std::chrono::seconds(seconds)); }

    template <class Operation> void withStream(Operation&& operation)
    {
        if (m_tlsStream)
            operation(*m_tlsStream);
        else
            operation(*m_plainStream);
    }

    void waitForRequest()
    {
        m_busy = false;
        if (m_server->stopping)
            return close();
        if (m_buffer.size() > 0)
            return readHeader();
        // Idle until the first bytes of the next request arrive.
        expire(m_server->options.idleTimeoutSeconds);
        withStream([this](auto& stream) {
            stream.async_read_some(m_buffer.prepare(4096),
                                   [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                       if (error)
                                           return self->close();
                                       self->m_buffer.commit(bytes);
                                       self->readHeader();
                                   });
        });
    }

    void readHeader()
    {
        m_busy = false;
        m_started = Clock::now();
        m_request = HttpRequest();
        m_request.remoteAddress = m_address;
        m_headerParser.emplace();
        m_headerParser->header_limit(static_cast<std::uint32_t>(m_server->options.maxHeaderBytes));
        m_headerParser->body_limit(boost::none); // checked against the route once it is known
        expire(m_server->options.headerTimeoutSeconds);
        withStream([this](auto& stream) {
            http::async_read_header(
                stream, m_buffer, *m_headerParser,
                [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
        });
    }

    void onHeader(beast::error_code error)
    {
        if (error == http::error::header_limit)
            return refuse(431, "The request header is too large.");
        if (error == http::error::end_of_stream || error == beast::error::timeout ||
            error == asio::error::operation_aborted || error == asio::error::eof ||
            error == asio::error::connection_reset || error == ssl::error::stream_truncated)
            return close();
        if (error)
            return refuse(400, "The request is malformed.");
        m_busy = true;
        const auto& header = m_headerParser->get();
        if (static_cast<std::size_t>(std::distance(header.begin(), header.end())) >
            m_server->options.maxHeaderCount)
            return refuse(431, "The request has too many header fields.");
        m_request = HttpRequest();
        m_request.wireMethod = std::string(header.method_string());
        m_request.remoteAddress = m_address;
        for (const auto& field : header)
            m_request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        const std::string_view target = header.target();
        const auto question = target.find('?');
        std::string path(target.substr(0, question));
        if (question != std::string_view::npos)
            m_request.query = parseQuery(target.substr(question + 1));
        const auto& prefix = m_server->options.pathPrefix;
        if (path.compare(0, prefix.size(), prefix) != 0 ||
            (path.size() > prefix.size() && path[prefix.size()] != '/'))
            return refuse(404, "Not found.");
        m_request.path = path.substr(prefix.size());
        m_request.method = m_request.wireMethod;
        if (m_request.method == "POST") {
            const auto override = m_request.header("X-HTTP-Method-Override");
            if (override == "PUT" || override == "DELETE" || override == "GET")
                m_request.method = override;
        }
        m_keepAlive = header.keep_alive();

        // The route's limit is known before a byte of the body is read.
        const auto limit = std::min(m_server->handler.bodyLimit(m_request), m_server->options.maxBodyBytes);
        // Only chunked framing is read; any other coding would leave the body
        // unreadable or its length unknown.
        if (const int refusal = checkTransferCoding(header); refusal == 501)
            return refuse(501, "The request's transfer coding is not implemented.");
        else if (refusal != 0)
            return refuse(400, "The request's transfer codings are malformed.");
        if (const auto length = m_headerParser->content_length()) {
            if (*length > kImpossibleLength)
                return refuse(400, "The declared body length is impossible.");
            if (*length > limit)
                return refuse(413, "The request body is too large.");
        }
        m_bodyParser.emplace(std::move(*m_headerParser));
        m_headerParser.reset();
        m_bodyParser->body_limit(limit);
        m_bodyParser->get().body().limit = limit;
        m_bodyParser->get().body().share = &m_upload;
        if (m_bodyParser->is_done())
            return dispatch();
        // A short body (a change, a login) is read at once, as it comes with
        // its header; for a longer or chunked one the header is judged first,
        // so that a request refused for its route, token or rights costs none
        // of its body.
        const auto length = m_bodyParser->content_length();
        if (length && (*length <= kShortBodyBytes || *length <= m_buffer.size()))
            return readBody();
        admitBeforeBody();
    }

    void admitBeforeBody()
    {
        lowest().expires_never();
        auto work = asio::make_work_guard(executor());
        asio::post(m_server->workers, [self = shared_from_this(), work = std::move(work)]() mutable {
            std::optional<HttpResponse> refusal;
            try {
                refusal = self->m_server->handler.admit(self->m_request);
            } catch (const std::exception& error) {
                refusal = self->failed(error);
            }
            asio::post(self->executor(), [self, refusal = std::move(refusal)]() mutable {
                if (self->m_closed)
                    return;
                if (refusal)
                    return self->refuse(std::make_shared<HttpResponse>(std::move(*refusal)));
                self->readBody();
            });
            work.reset();
        });
    }

    void readBody()
    {
        expire(m_server->options.bodyTimeoutSeconds);
        withStream([this](auto& stream) {
            http::async_read(stream, m_buffer, *m_bodyParser,
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error == http::error::body_limit && self->m_upload.refused())
                                     return self->refuse(std::make_shared<HttpResponse>(
                                         self->m_server->handler.overloaded(self->m_request)));
                                 if (error == http::error::body_limit)
                                     return self->refuse(413, "The request body is too large.");
                                 if (error == beast::error::timeout || error == asio::error::eof ||
                                     error == http::error::partial_message ||
                                     error == asio::error::connection_reset ||
                                     error == asio::error::operation_aborted)
                                     return self->close();
                                 if (error)
                                     return self->refuse(400, "The request body is malformed.");
                                 self->dispatch();
                             });
        });
    }

    void dispatch()
    {
        m_request.body = std::move(m_bodyParser->get().body().text);
        m_bodyParser.reset();
        lowest().expires_never();
        auto work = asio::make_work_guard(executor());
        asio::post(m_server->workers, [self = shared_from_this(), work = std::move(work)]() mutable {
            auto response = std::make_shared<HttpResponse>();
            try {
                *response = self->m_server->handler.handle(self->m_request);
            } catch (const std::exception& error) {
                *response = self->failed(error);
            }
            if (response->deferred) {
                // The answer comes later, from elsewhere; the worker is free now.
                auto deferred = std::move(response->deferred);
                auto guard = std::make_shared<decltype(work)>(std::move(work));
                try {
                    deferred([self, guard](HttpResponse answer) {
                        auto final = std::make_shared<HttpResponse>(std::move(answer));
                        asio::post(self->executor(), [self, final] { self->write(final); });
                        guard->reset();
                    });
                } catch (const std::exception& error) {
                    auto final = std::make_shared<HttpResponse>(self->failed(error));
                    asio::post(self->executor(), [self, final] { self->write(final); });
                    guard->reset();
                }
                return;
            }
            if (response->stream && !response->streamExecutor)
                self->startStream(*response);
            asio::post(self->executor(), [self, response] { self->write(response); });
            work.reset();
        });
    }

    // The first pieces of a streamed answer are made at once, on the worker
    // that made the answer: an answer that ends within them (the answer to a
    // change, a refresh) leaves as one plain answer in one write, without
    // going back and forth between the worker and the connection per piece.
    // A longer one is streamed from there, these pieces first.
    void startStream(HttpResponse& response)
    {
        std::string text;
        try {
            while (text.size() < kInlineAnswerBytes) {
                if (!response.stream(text)) {
                    response.stream = nullptr;
                    response.body = std::move(text);
                    return;
                }
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "streamed answer failed on %s %s: %s\n", m_request.method.c_str(),
                         m_request.path.c_str(), error.what());
            response = failed(error);
            return;
        }
        m_firstPiece = std::make_shared<std::string>(std::move(text));
    }

    HttpResponse failed(const std::exception& error)
    {
        std::fprintf(stderr, "internal error on %s %s: %s\n", m_request.method.c_str(),
                     m_request.path.c_str(), error.what());
        HttpResponse response;
        response.status = 500;
        response.body = "The service failed to handle the request.\n";
        return response;
    }

    void fillHeader(http::response_header<>& header, const HttpResponse& response)
    {
        header.result(static_cast<unsigned>(response.status));
        header.version(11);
        for (const auto& [name, value] : response.headers)
            header.insert(name, value);
        header.set(http::field::content_type, response.contentType);
        if (!m_keepAlive || m_server->stopping)
            header.set(http::field::connection, "close");
    }

    void write(std::shared_ptr<HttpResponse> response)
    {
        m_response = std::move(response);
        m_sentBytes = 0;
        expire(m_server->options.writeTimeoutSeconds);
        if (m_response->stream)
            return writeStreamHeader();
        auto message = std::make_shared<http::response<http::string_body>>();
        fillHeader(message->base(), *m_response);
        message->body() = std::move(m_response->body);
        message->prepare_payload();
        m_sentBytes = message->body().size();
        // Header and body leave in one gather write.
        withStream([this, message](auto& stream) {
            http::async_write(stream, *message,
                              [self = shared_from_this(), message](beast::error_code error, std::size_t) {
                                  self->finished(!error);
                              });
        });
    }

    void writeStreamHeader()
    {
        auto message = std::make_shared<http::response<http::empty_body>>();
        fillHeader(message->base(), *m_response);
        message->chunked(true);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*message);
        withStream([this, message, serializer](auto& stream) {
            http::async_write_header(
                stream, *serializer,
                [self = shared_from_this(), message, serializer](beast::error_code error, std::size_t) {
                    if (error)
                        return self->finished(false);
                    if (self->m_firstPiece)
                        return self->writeChunk(std::exchange(self->m_firstPiece, nullptr), true);
                    self->produceChunk();
                });
        });
    }

    // Pieces of a streamed answer are made on the worker pool (they read the
    // database) and written from the connection's strand.
    void produceChunk()
    {
        auto work = std::make_shared<asio::executor_work_guard<asio::any_io_executor>>(executor());
        auto job = [self = shared_from_this(), work]() mutable {
            auto piece = std::make_shared<std::string>();
            bool more = false;
            bool failed = false;
            try {
                more = self->m_response->stream(*piece);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "streamed answer failed on %s %s: %s\n", self->m_request.method.c_str(),
                             self->m_request.path.c_str(), error.what());
                failed = true;
            }
            asio::post(self->executor(), [self, piece, more, failed] {
                if (failed)
                    return self->finished(false);
                self->writeChunk(piece, more);
            });
            work->reset();
        };
        if (!m_response->streamExecutor) {
            asio::post(m_server->workers, std::move(job));
            return;
        }
        bool taken = false;
        try {
            taken = m_response->streamExecutor(job);
        } catch (const std::exception&) {
        }
        if (!taken)
            finished(false);
    }

    void writeChunk(std::shared_ptr<std::string> piece, bool more)
    {
        expire(m_server->options.writeTimeoutSeconds);
        m_sentBytes += piece->size();
        if (piece->empty())
            return afterChunk(more);
        withStream([&](auto& stream) {
            asio::async_write(stream, http::make_chunk(asio::buffer(*piece)),
                              [self = shared_from_this(), piece, more](beast::error_code error, std::size_t) {
                                  if (error)
                                      return self->finished(false);
                                  self->afterChunk(more);
                              });
        });
    }

    void afterChunk(bool more)
    {
        if (more)
            return produceChunk();
        withStream([&](auto& stream) {
            asio::async_write(stream, http::make_chunk_last(),
                              [self = shared_from_this()](beast::error_code error, std::size_t) {
                                  self->finished(!error);
                              });
        });
    }

    void finished(bool complete)
    {
        m_server->log(m_request, m_response->status, m_response->logCode, m_started, m_sentBytes);
        if (complete && m_response->onSent) {
            auto onSent = std::move(m_response->onSent);
            asio::post(m_server->workers, [onSent = std::move(onSent)] {
                try {
                    onSent();
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "after the answer: %s\n", error.what());
                }
            });
        }
        m_response.reset();
        // The body is done with: its memory goes back to the budget.
        std::string().swap(m_request.body);
        m_upload.release();
        if (complete && m_refused && m_plainStream)
            return linger();
        if (!complete || !m_keepAlive || m_server->stopping)
            return close();
        waitForRequest();
    }

    // After a refusal the client may still be sending the body: read and
    // drop it for a moment, so that closing does not reset the connection
    // before the client has read the answer.
    void linger()
    {
        if (!m_lingering) {
            m_lingering = true;
            beast::error_code ignored;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            expire(2);
        }
        m_buffer.clear();
        lowest().async_read_some(m_buffer.prepare(64 * 1024),
                                 [self = shared_from_this()](beast::error_code error, std::size_t) {
                                     if (error)
                                         return self->close();
                                     self->linger();
                                 });
    }

    // Answers a request the front refuses itself and ends the connection.
    void refuse(int status, const char* message)
    {
        auto response = std::make_shared<HttpResponse>();
        response->status = status;
        response->body = std::string(message) + "\n";
        refuse(std::move(response));
    }

    // The same with an answer of the service; what the client still sends is
    // never read into a body.
    void refuse(std::shared_ptr<HttpResponse> response)
    {
        m_busy = true;
        m_refused = true;
        m_keepAlive = false;
        m_headerParser.reset();
        m_bodyParser.reset();
        m_upload.release();
        if (m_request.wireMethod.empty())
            m_request.wireMethod = m_request.method = "-";
        write(std::move(response));
    }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        // Every answer is framed, so a TLS connection also ends without a
        // close_notify exchange that a silent peer could drag out.
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().socket().close(ignored);
    }

    std::shared_ptr<HttpServer::Impl> m_server;
    std::string m_address;
    std::optional<beast::tcp_stream> m_plainStream;
    std::optional<beast::ssl_stream<beast::tcp_stream>> m_tlsStream;
    beast::flat_buffer m_buffer{kReadBufferBytes};
    std::optional<http::request_parser<http::empty_body>> m_headerParser;
    std::optional<BodyParser> m_bodyParser;
    UploadShare m_upload{m_server->uploads};
    HttpRequest m_request;
    std::shared_ptr<HttpResponse> m_response;
    Clock::time_point m_started;
    std::uint64_t m_sentBytes = 0;
    std::shared_ptr<std::string> m_firstPiece; // of a streamed answer, made with the answer
    bool m_keepAlive = false;
    bool m_busy = false;
    bool m_closed = false;
    bool m_refused = false;
    bool m_lingering = false;
};

std::shared_ptr<Session> newSession(std::shared_ptr<HttpServer::Impl> server, tcp::socket socket,
                                    std::string address)
{
    return std::make_shared<Session>(std::move(server), std::move(socket), std::move(address));
}

void start(Session& session)
{
    session.start();
}

void stopIfIdle(Session& session)
{
    session.stopIfIdle();
}

void stopNow(Session& session)
{
    session.stopNow();
}

} // namespace vm::server
