// The transport of the HTTP client over libcurl's easy interface.

#include "Transport.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <curl/curl.h>
#include <exception>
#include <mutex>

namespace qmt_http {
namespace {

constexpr long kReadBufferSize = 102400;

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

TransportError Failure(TransportError::Stage stage, CURLcode code, const char* detail)
{
    TransportError error;
    error.stage = stage;
    error.error = static_cast<int>(code);
    error.message = curl_easy_strerror(code);
    if (detail && *detail) {
        error.message += ": ";
        error.message += Trim(detail);
    }
    return error;
}

// What the callbacks of one exchange share.
struct Exchange
{
    explicit Exchange(ITransportReceiver& receiver) : receiver(receiver) {}

    ITransportReceiver& receiver;
    int status = 0;
    bool responded = false;
    HeaderList headers;
    std::exception_ptr failure;
};

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user)
{
    auto& exchange = *static_cast<Exchange*>(user);
    const size_t length = size * count;
    if (exchange.responded) {
        return length; // trailers of a chunked body
    }
    try {
        const std::string_view line(data, length);
        if (line.rfind("HTTP/", 0) == 0) {
            // A status line starts the headers of an answer; interim answers
            // (100 Continue) are followed by the final one.
            exchange.headers.clear();
            exchange.status = 0;
            const auto space = line.find(' ');
            if (space != std::string_view::npos) {
                const auto digits = line.substr(space + 1);
                std::from_chars(digits.data(), digits.data() + digits.size(), exchange.status);
            }
        } else if (Trim(line).empty()) {
            if (exchange.status >= 200 || exchange.status < 100) {
                exchange.responded = true;
                if (!exchange.receiver.OnResponse(exchange.status, exchange.headers)) {
                    return 0;
                }
            }
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            exchange.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                          std::string(Trim(line.substr(colon + 1))));
        }
        return length;
    } catch (...) {
        exchange.failure = std::current_exception();
        return 0;
    }
}

size_t OnBodyData(char* data, size_t size, size_t count, void* user)
{
    auto& exchange = *static_cast<Exchange*>(user);
    const size_t length = size * count;
    try {
        return exchange.receiver.OnBody(data, length) ? length : 0;
    } catch (...) {
        exchange.failure = std::current_exception();
        return 0;
    }
}

// Send and receive time-outs are idle limits: the exchange fails when no
// byte has moved for that long, however long the whole transfer takes.
// curl's own low-speed limit is not used for this because it averages the
// speed over several seconds, so a stall after some data arrived would only
// be noticed seconds late.
struct IdleWatch
{
    using Clock = std::chrono::steady_clock;

    CURL* curl = nullptr;
    std::uint32_t sendLimit = 0;
    std::uint32_t receiveLimit = 0;
    Clock::time_point lastMove = Clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    std::uint32_t exceeded = 0; // the limit that ran out; 0: none
    bool whileSending = false;
};

int OnProgress(void* user, curl_off_t, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto& watch = *static_cast<IdleWatch*>(user);
    const auto now = IdleWatch::Clock::now();
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(watch.curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    // Until the request goes out, the connect time-out is the one that counts.
    if (pretransfer == 0 || downNow != watch.lastDown || upNow != watch.lastUp) {
        watch.lastMove = now;
        watch.lastDown = downNow;
        watch.lastUp = upNow;
        return 0;
    }
    const bool sending = upTotal > 0 && upNow < upTotal;
    const std::uint32_t limit = sending ? watch.sendLimit : watch.receiveLimit;
    if (limit > 0 && now - watch.lastMove >= std::chrono::milliseconds(limit)) {
        watch.exceeded = limit;
        watch.whileSending = sending;
        return 1;
    }
    return 0;
}

// Whether the request of the last transfer on `curl` left whole: its headers
// were written and every byte of its body.
bool RequestLeftWhole(CURL* curl, std::size_t bodySize)
{
    long headerBytes = 0;
    curl_off_t bodyBytes = 0;
    if (curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &headerBytes) != CURLE_OK ||
        curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &bodyBytes) != CURLE_OK)
        return true; // not known: the server may have it
    return headerBytes > 0 && bodyBytes >= static_cast<curl_off_t>(bodySize);
}

class CurlConnection final : public ITransportConnection
{
public:
    CurlConnection(CURL* curl, std::string origin, bool secure)
        : m_curl(curl), m_origin(std::move(origin)), m_secure(secure)
    {
    }
    ~CurlConnection() override { curl_easy_cleanup(m_curl); }

    TransportError Perform(const TransportRequest& request, ITransportReceiver& receiver) override
    {
        // Resetting the options keeps the live connection of the handle.
        curl_easy_reset(m_curl);
        char errorText[CURL_ERROR_SIZE] = "";
        Exchange exchange(receiver);
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
        const std::string url = m_origin + request.target;

        CURLcode setup = CURLE_OK;
        const auto set = [&](CURLoption option, auto value) {
            if (setup == CURLE_OK) {
                setup = curl_easy_setopt(m_curl, option, value);
            }
        };
        set(CURLOPT_ERRORBUFFER, errorText);
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PROTOCOLS_STR, m_secure ? "https" : "http");
        set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        set(CURLOPT_NOSIGNAL, 1L);
        // A proxy's answer to CONNECT is not the server's answer.
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        // Redirects are not followed: the caller sees the 3xx status.
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) {
            // The named file replaces the system's store: the store's
            // certificate folder, which this libcurl also searches by
            // default, must not stay trusted beside it.
            set(CURLOPT_CAINFO, request.caFile.c_str());
            set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
        if (!request.userAgent.empty()) {
            set(CURLOPT_USERAGENT, request.userAgent.c_str());
        }
        if (!request.acceptEncoding.empty()) {
            set(CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
        }
        if (request.connectTimeout > 0) {
            set(CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout));
        }
        IdleWatch idle;
        idle.curl = m_curl;
        idle.sendLimit = request.sendTimeout;
        idle.receiveLimit = request.receiveTimeout;
        if (idle.sendLimit > 0 || idle.receiveLimit > 0) {
            set(CURLOPT_NOPROGRESS, 0L);
            set(CURLOPT_XFERINFOFUNCTION, OnProgress);
            set(CURLOPT_XFERINFODATA, &idle);
        }
        set(CURLOPT_BUFFERSIZE, kReadBufferSize);

        if (request.verb == "GET" && request.body.empty()) {
            set(CURLOPT_HTTPGET, 1L);
        } else if (request.verb == "HEAD" && request.body.empty()) {
            set(CURLOPT_NOBODY, 1L);
        } else {
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            set(CURLOPT_POSTFIELDS, request.body.empty() ? "" : request.body.data());
            if (request.verb != "POST") {
                set(CURLOPT_CUSTOMREQUEST, request.verb.c_str());
            }
        }

        bool headersFit = true;
        const auto add = [&](const std::string& line) {
            curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
            if (!grown) {
                headersFit = false;
                return;
            }
            headers.release();
            headers.reset(grown);
        };
        for (const auto& [name, value] : request.headers) {
            // "Name:" would tell curl to drop the header; "Name;" sends it empty.
            add(value.empty() ? name + ";" : name + ": " + value);
        }
        if (!request.body.empty()) {
            // Without this curl waits for "100 Continue" before larger bodies.
            add("Expect:");
        }
        if (!headersFit) {
            return Failure(TransportError::kHeaders, CURLE_OUT_OF_MEMORY, "the request headers do not fit");
        }
        set(CURLOPT_HTTPHEADER, headers.get());
        set(CURLOPT_HEADERFUNCTION, OnHeaderLine);
        set(CURLOPT_HEADERDATA, &exchange);
        set(CURLOPT_WRITEFUNCTION, OnBodyData);
        set(CURLOPT_WRITEDATA, &exchange);
        if (setup != CURLE_OK) {
            return Failure(TransportError::kSetup, setup, errorText);
        }

        const CURLcode result = curl_easy_perform(m_curl);
        // The header list dies with this call: the handle must not keep it.
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
        if (exchange.failure) {
            std::rethrow_exception(exchange.failure);
        }
        TransportError failure;
        if (result == CURLE_ABORTED_BY_CALLBACK && idle.exceeded > 0) {
            const std::string detail = std::string(idle.whileSending ? "nothing sent" : "nothing received") +
                                       " for " + std::to_string(idle.exceeded) + " ms";
            failure = Failure(TransportError::kExchange, CURLE_OPERATION_TIMEDOUT, detail.c_str());
        } else if (result != CURLE_OK) {
            failure = Failure(TransportError::kExchange, result, errorText);
        } else {
            return {};
        }
        failure.requestSent = exchange.responded || RequestLeftWhole(m_curl, request.body.size());
        return failure;
    }

private:
    CURL* m_curl;
    std::string m_origin;
    bool m_secure;
};

class CurlTransport final : public ITransport
{
public:
    TransportError Open() override
    {
        // curl_global_init is not thread-safe and is done once per process;
        // it is never undone, as other clients may still be running.
        static std::once_flag once;
        static CURLcode result = CURLE_OK;
        std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
        if (result != CURLE_OK) {
            return Failure(TransportError::kSetup, result, nullptr);
        }
        return {};
    }

    std::unique_ptr<ITransportConnection> OpenConnection(const std::string& host, std::uint16_t port,
                                                         bool secure, TransportError& error) override
    {
        CURL* curl = curl_easy_init();
        if (!curl) {
            error = Failure(TransportError::kSetup, CURLE_FAILED_INIT, nullptr);
            return nullptr;
        }
        // An IPv6 address goes into brackets, its colons not being the port's.
        const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        const std::string origin = (secure ? "https://" : "http://") + name + ":" + std::to_string(port);
        return std::make_unique<CurlConnection>(curl, origin, secure);
    }
};

} // namespace

std::unique_ptr<ITransport> MakeCurlTransport()
{
    return std::make_unique<CurlTransport>();
}

} // namespace qmt_http
