// The request pipeline: path and query, transfer on a worker thread, status
// header, answer envelope, notification, error handling, and the actions
// that wait until the request in flight has ended.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <HTTPException.h>
#include <JSONException.h>
#include <MessageBox.h>
#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace qmt_json;
using qmt_platform::ToQString;

namespace qmt_rest {

namespace {

// CURLcode values that the error handling tells apart.
constexpr int kCurlMalformedUrl = 3;
constexpr int kCurlUnknownHost = 6;
constexpr int kCurlCannotConnect = 7;
constexpr int kCurlTimedOut = 28;
constexpr int kCurlCertificateRefused = 60;
// The status of a gateway that gave up waiting for the service.
constexpr int kGatewayTimeout = 504;
// The status the service gives a login it refuses while busy, beside the
// code it gives for too many failed logins.
constexpr int kServiceUnavailable = 503;
// Messages of the transport and of the service beyond its codes.
constexpr int kMsgCertificateNotTrusted = 604;
constexpr int kMsgServiceBusy = 646;

struct ServiceMapping
{
    const char16_t* code;
    int message;
    int result;
};

// How the service's error codes turn into messages and result codes.
constexpr ServiceMapping kServiceErrors[] = {
    {u"activation_pending", 622, 5},
    {u"invalid_credentials", 603, 5},
    {u"missing_credentials", 603, 5},
    {u"invalid_password_confirmation", 615, 5},
    {u"invalid_token", 605, 1},
    {u"missing_token", 605, 1},
    {u"outdated_token", 605, 1},
    {u"email_address_blocked", 631, 5},
    {u"schedule_not_found", 606, 2},
    {u"schedule_not_active", 632, 5},
    {u"schedule_suspended", 630, 7},
    {u"schedule_purged", 642, 3},
    {u"schedule_restored", 643, 3},
    {u"no_collaborator", 644, 5},
    {u"schedule_change_log_not_enabled", 633, 5},
    {u"forbidden_duplicate", 0, 4},
    {u"server_error", 690, 5},
    {u"server_maintenance", 602, 7},
    {u"self_hosted_server_error", 692, 5},
    {u"invalid_data", 652, 5},
    {u"missing_data", 652, 5},
    // Spelled as the service sends it.
    {u"too_may_requests", 639, 7},
    {u"user_role_changed", 640, 3},
    {u"forbidden_request", 635, 5},
    {u"missing_user_rights", 635, 5},
    {u"resource_not_found", 638, 5},
    {u"referenced_resource_not_found", 634, 5},
    {u"collaboration_refused", 629, 5},
};

// Well-formed UTF-8 (no stray or missing continuation byte, no overlong
// form, no encoded surrogate, nothing above U+10FFFF): exactly the bytes
// that the decoder takes without a U+FFFD of its own, so the UTF-8 answers
// fail where the widened ones do, without a UTF-16 copy.
bool IsValidUtf8(std::string_view bytes)
{
    return Utf8OpenTail(bytes) == 0;
}

// The decoder turns every invalid sequence into U+FFFD: more of them in the
// text than the bytes spell out means the answer was no valid UTF-8.
bool HasInvalidUtf8(std::string_view bytes, std::u16string_view text)
{
    if (text.find(u'\xFFFD') == std::u16string_view::npos)
        return false;
    std::size_t spelled = 0;
    for (std::size_t at = bytes.find("\xEF\xBF\xBD"); at != std::string_view::npos;
         at = bytes.find("\xEF\xBF\xBD", at + 3))
        ++spelled;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\xFFFD')) > spelled;
}

} // namespace

int Utf8OpenTail(std::string_view bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end) {
        // Runs of ASCII sixteen bytes at a time where the processor allows,
        // then eight.
#if defined(__SSE2__)
        while (end - at >= 16 && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) == 0)
            at += 16;
#endif
        std::uint64_t block = 0;
        while (end - at >= 8 && (std::memcpy(&block, at, 8), (block & 0x8080808080808080ull) == 0))
            at += 8;
        if (at == end)
            break;
        const unsigned lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const std::ptrdiff_t continuation = lead >= 0xC2 && lead <= 0xDF   ? 1
                                            : lead >= 0xE0 && lead <= 0xEF ? 2
                                            : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                                           : 0;
        if (continuation == 0)
            return -1;
        const std::ptrdiff_t present = std::min(continuation, end - at - 1);
        const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (present >= 1 && (at[1] < low || at[1] > high))
            return -1;
        for (std::ptrdiff_t k = 2; k <= present; ++k)
            if ((at[k] & 0xC0) != 0x80)
                return -1;
        if (present < continuation)
            return static_cast<int>(end - at); // cut: well-formed so far
        at += continuation + 1;
    }
    return 0;
}

bool CUtf8Stream::Feed(const char* bytes, std::size_t length)
{
    std::size_t from = 0;
    if (m_pendingLength > 0) {
        // The cut sequence with at most three bytes of this piece.
        const std::size_t joined = std::min<std::size_t>(3, length);
        std::memcpy(m_pending + m_pendingLength, bytes, joined);
        const int open = Utf8OpenTail({m_pending, m_pendingLength + joined});
        if (open < 0)
            return false;
        if (static_cast<std::size_t>(open) > joined) {
            // Still cut (a piece of one or two bytes).
            m_pendingLength += joined;
            return true;
        }
        from = joined - static_cast<std::size_t>(open);
        m_pendingLength = 0;
    }
    const int open = Utf8OpenTail({bytes + from, length - from});
    if (open < 0)
        return false;
    std::memcpy(m_pending, bytes + length - open, static_cast<std::size_t>(open));
    m_pendingLength = static_cast<std::size_t>(open);
    return true;
}

std::int64_t CountOpeningBraces(const char* block, std::size_t length)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    std::int64_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each byte of `counts` counts the braces of
    // its column for up to 255 blocks, then the columns are summed.
    const __m128i brace = _mm_set1_epi8('{');
    while (length - at >= 16) {
        const std::size_t blocks = std::min<std::size_t>((length - at) / 16, 255);
        __m128i counts = _mm_setzero_si128();
        for (std::size_t i = 0; i < blocks; ++i, at += 16)
            counts = _mm_sub_epi8(
                counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at)), brace));
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, block + at, 8);
        const std::uint64_t x = word ^ (kOnes * '{'); // a zero byte where a brace was
        // The high bit of each byte that is zero, exactly (no carries across bytes).
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += static_cast<std::int64_t>(((zero >> 7) * kOnes) >> 56); // the bytes' ones summed in the top byte
    }
    for (; at < length; ++at)
        count += block[at] == '{';
    return count;
}

// ------------------------------------------------------------------ pipeline

void CRestAPI::Transfer(Request& request, qmt_http::CReceiveBuffer& answer)
{
    if (!m_address.valid)
        throw qmt_http::CHTTPException(1, kCurlMalformedUrl, u"The service address is not valid.");
    qmt_http::CHTTPConnection* connection = m_http->Connect(m_address.host, m_address.port, m_address.secure);
    QueryPairs pairs = request.pairs;
    pairs.emplace_back(u"rok", u"1");
    pairs.emplace_back(u"lang", Language());
    const std::u16string query = qmt_http::CHTTPClient::BuildQuery(pairs);
    qmt_http::CHTTPRequest wire = m_http->OpenRequest(connection, m_address.prefix + request.path, query,
                                                      request.post ? u"POST" : u"GET");
    if (!request.override.empty())
        m_http->requestHeaders[u"X-HTTP-Method-Override"] = request.override;
    if (!request.changeId.empty())
        m_http->requestHeaders[u"QMT-Change-Id"] = request.changeId;
    const std::u16string token = request.useToken ? (m_login ? m_login->GetToken() : u"") : request.token;
    if (request.stream) {
        request.stream->headers = &m_http->capturedHeaders;
        m_http->StreamRequest(wire, request.body, token, &CRestAPI::ConsumeAnswer, request.stream);
        return;
    }
    qmt_http::ProgressCallback progress = nullptr;
    if (request.progress) {
        progress = [](void* context, const char* block, std::uint32_t length) {
            auto* state = static_cast<LoadProgress*>(context);
            state->braces += CountOpeningBraces(block, length);
        };
    }
    m_http->SendRequest(answer, wire, request.body, token, progress, request.progress);
}

void CRestAPI::ConsumeAnswer(void* context, const char* block, std::uint32_t length)
{
    auto* stream = static_cast<AnswerStream*>(context);
    if (stream->progress)
        stream->progress->braces += CountOpeningBraces(block, length);
    if (!stream->decided) {
        stream->decided = true;
        const auto status = stream->headers->find(u"qmt-status");
        stream->loading = status != stream->headers->end() && status->second == u"success";
        if (stream->loading) {
            if (!stream->data)
                throw CDataProcessingException(3000, u"No data module is loaded.");
            const auto sorted = stream->headers->find(u"qmt-json-sorted");
            const auto onLoad = [](void* state, std::uint32_t processed, std::uint32_t) {
                static_cast<LoadProgress*>(state)->records = processed;
            };
            stream->load.reset(stream->data->BeginLoadUtf8(
                sorted != stream->headers->end() && sorted->second == u"1", onLoad, stream->progress));
            if (!stream->load)
                throw CDataProcessingException(stream->data);
        }
    }
    if (!stream->loading) {
        stream->kept.append(block, length);
        return;
    }
    // Only whole characters go on to the data module: a body that ends
    // inside one fails as UTF-8, whatever the document around it.
    char held[4];
    const std::string_view before = stream->utf8.Pending();
    std::memcpy(held, before.data(), before.size());
    const std::size_t heldLength = before.size();
    if (!stream->utf8.Feed(block, length))
        throw CServerException(u"bad_data_in_payload", u"The answer is not valid UTF-8.");
    const std::size_t after = stream->utf8.Pending().size();
    if (after >= heldLength + length)
        return; // still inside one character
    const auto feed = [stream](const char* bytes, std::size_t count) {
        if (count > 0 && !stream->load->Feed(bytes, count))
            throw CDataProcessingException(stream->load->GetErrorCode(), stream->load->GetErrorMessage());
    };
    feed(held, heldLength);
    feed(block, length - after);
}

int CRestAPI::RunRequest(Request& request, const std::function<void(Answer&)>& handle)
{
    request.path = u"v1";
    for (const auto& segment : request.segments)
        request.path += u"/" + segment;
    if (request.needsLogin && !m_login) {
        requestErrorHandler = nullptr;
        return qmt_rest_api::RestNotLoggedIn;
    }
    if (m_busy) {
        // Something that ran while a request waited (a timer, a hand-over)
        // asked for another one: it is not sent on top of the first.
        Log(u"Endpoint " + request.path +
            u" refused - another request to the schedule service is still running.");
        return qmt_rest_api::RestFailed;
    }
    m_busy = true;
    int result = 0;
    try {
        ClearPendingMetaData();
        Answer answer;
        // The answer is also decoded off the GUI thread: a schedule's data
        // document can be large.
        RunWithoutFreezing(
            [&] {
                qmt_http::CReceiveBuffer bytes;
                Transfer(request, bytes);
                if (request.stream) {
                    // Read while it arrived: only an answer that is no
                    // success was kept, and it is small.
                    if (request.stream->loading && !request.stream->utf8.Finish())
                        throw CServerException(u"bad_data_in_payload", u"The answer is not valid UTF-8.");
                    const std::string& kept = request.stream->kept;
                    answer.text = qmt_unicode_lib::Utf8ToWide(kept.data(), kept.size(), true);
                    return;
                }
                if (request.utf8Answer) {
                    // The data module reads the service's UTF-8 as it is: no
                    // UTF-16 copy of a document that can be large.
                    if (!IsValidUtf8(bytes.view()))
                        throw CServerException(u"bad_data_in_payload", u"The answer is not valid UTF-8.");
                    answer.bytes = std::move(bytes);
                    // The receive buffer grew by doubling: up to twice the
                    // body stays reserved beside the loaded schedule otherwise.
                    // Shrinking gives the heap's pages back without a copy (a
                    // block of huge pages stays whole; its unused tail was
                    // never touched).
                    answer.bytes.ShrinkToFit();
                    return;
                }
                answer.text = qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), true);
                if (HasInvalidUtf8(bytes.view(), answer.text))
                    throw CServerException(u"bad_data_in_payload", u"The answer is not valid UTF-8.");
            },
            [&] {
                if (request.progress)
                    request.progress->Show();
            });
        // An error envelope is small: a UTF-8 answer is read as text for it.
        if (request.utf8Answer && m_http->capturedHeaders[u"qmt-status"] != u"success")
            answer.text = qmt_unicode_lib::Utf8ToWide(answer.bytes.data(), answer.bytes.size(), true);
        CheckStatusHeader(answer.text);
        answer.sorted = m_http->capturedHeaders[u"qmt-json-sorted"] == u"1";
        handle(answer);
        // The data requests show the notification of their document
        // themselves, once it has been applied.
        if (answer.showAnswerNotification) {
            const auto notification = GetAnswerNotification(answer.text);
            DisplayServerNotification(notification.get());
        }
        requestErrorHandler = nullptr;
        requestErrorContext = 0;
    } catch (...) {
        std::unique_ptr<CRequestError> error;
        try {
            throw;
        } catch (const qmt_http::CHTTPException& e) {
            error = std::make_unique<CRequestError>(e);
        } catch (const qmt_unicode_lib::CUnicodeException& e) {
            error = std::make_unique<CRequestError>(CServerException(e));
        } catch (const CJSONException& e) {
            error = std::make_unique<CRequestError>(CServerException(e));
        } catch (const CServerException& e) {
            error = std::make_unique<CRequestError>(e);
        } catch (const CDataProcessingException& e) {
            error = std::make_unique<CRequestError>(e);
        } catch (...) {
            error = std::make_unique<CRequestError>(u"Request to " + request.path + u" failed.");
        }
        error->email = request.email;
        m_busy = false;
        result = HandleRequestError(request.path, request.defaultMessage, *error);
    }
    m_busy = false;
    if (m_operations == 0)
        RunDeferred();
    return result;
}

int CRestAPI::WholeOperation(const std::function<int()>& work)
{
    ++m_operations;
    int result = 0;
    try {
        result = work();
    } catch (...) {
        --m_operations;
        throw;
    }
    if (--m_operations == 0 && !m_busy)
        RunDeferred();
    return result;
}

bool CRestAPI::DeferWhileBusy(DeferredAction action)
{
    // Whatever waits for the request in flight may hold the login or the
    // open schedule: they go once it has ended (RunDeferred).
    if (m_busy)
        m_deferred.Push(action);
    return m_busy;
}

void CRestAPI::RunDeferred()
{
    DeferredAction action;
    while (m_deferred.Pop(action)) {
        if (action == DeferredAction::Logout)
            DoLogout();
        else
            DoCloseSchedule();
    }
}

void CRestAPI::CheckStatusHeader(std::u16string_view answer)
{
    const std::u16string status = m_http->capturedHeaders[u"qmt-status"];
    if (status == u"success")
        return;
    if (status == u"error")
        throw CServerException(answer);
    throw CServerException(u"missing_or_invalid_header", u"Missing status header in response.");
}

JsonPtr CRestAPI::ReadAnswerData(std::u16string_view answer, std::int32_t type)
{
    JsonPtr root = ParseJson(answer);
    const CJSONObject* object = AsObject(root.get());
    CJSONValue* data = object ? object->Find(u"data") : nullptr;
    if (!data || data->type != type)
        ThrowInvalidResponse();
    data->detached = true;
    root.reset();
    data->parent = nullptr;
    return JsonPtr(data);
}

// ------------------------------------------------------------------ errors

int CRestAPI::HandleRequestError(std::u16string_view path, int defaultMessage, const CRequestError& error)
{
    bool show = SettingBool("ShowRequestErrorMessage", true);
    if (error.notification && !error.notification->successfulRequestOnly &&
        SettingBool("ShowServerNotification", true)) {
        DisplayServerNotification(error.notification.get());
        if (error.notification->skipErrorMessage)
            show = false;
    }
    int message = defaultMessage;
    int result = qmt_rest_api::RestFailed;
    std::u16string link;
    switch (error.kind) {
    case RequestErrorHttpClient:
        if (defaultMessage == MsgPostData &&
            ((error.requestSent && error.httpStatus == 0) || error.httpStatus == kGatewayTimeout)) {
            // The change left whole and no answer came (a gateway that gave
            // up waiting counts as none): the service may have stored it.
            // It is not "not taken": a job that sends it again would store
            // it twice.
            message = MsgPostOutcomeUnknown;
            result = qmt_rest_api::RestOutcomeUnknown;
        } else if (error.errorCode == kCurlUnknownHost || error.errorCode == kCurlMalformedUrl)
            message = 600;
        else if (error.errorCode == kCurlCannotConnect)
            message = 611;
        else if (error.errorCode == kCurlCertificateRefused)
            message = kMsgCertificateNotTrusted;
        else if (error.errorCode == kCurlTimedOut || error.httpStatus == kGatewayTimeout)
            message = 601;
        break;
    case RequestErrorService:
        for (const auto& mapping : kServiceErrors) {
            if (error.serviceCode == mapping.code) {
                message = mapping.message;
                result = mapping.result;
                break;
            }
        }
        if (error.serviceCode == u"activation_pending")
            link = BuildWebAppUrl(u"resend-activation-email", {{u"email", error.email}});
        if (error.serviceCode == u"too_may_requests" && error.serviceStatus == kServiceUnavailable)
            message = kMsgServiceBusy;
        break;
    case RequestErrorDataProcessing:
        // An open that fails leaves the schedule open before it as it was:
        // there is nothing to load again.
        if (m_openSchedule && defaultMessage != MsgOpenSchedule) {
            message = 609;
            result = qmt_rest_api::RestReloadSchedule;
        } else {
            message = 608;
        }
        break;
    default:
        break;
    }
    const std::u16string text = message != 0 ? qmt_platform::ResStringOrEmpty(message) : std::u16string();
    if (requestErrorHandler) {
        const RequestErrorHandler handler = requestErrorHandler;
        const std::uint64_t context = requestErrorContext;
        requestErrorHandler = nullptr;
        requestErrorContext = 0;
        if (handler(&error, context))
            show = false;
    }
    LogRequestError(path, error);
    if (show && !text.empty())
        qmt_platform::MessageBoxById(message, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                                     QApplication::activeWindow(), {ToQString(link)});
    return result;
}

void CRestAPI::LogRequestError(std::u16string_view path, const CRequestError& error)
{
    if (!SettingBool("LogRequestErrorMessage", true))
        return;
    std::u16string line = u"Endpoint " + std::u16string(path) + u" failed - " + error.description;
    std::erase(line, u'\r');
    std::replace(line.begin(), line.end(), u'\n', u' ');
    Log(line);
}

void CRestAPI::DisplayServerNotification(const CServerNotification* notification)
{
    if (!notification)
        return;
    const std::u16string text = ChooseNotificationText(*notification, Language());
    if (text.empty())
        return;
    const auto icon = notification->type == u"warning" ? qmt_platform::MessageIcon::Warning
                      : notification->type == u"error" ? qmt_platform::MessageIcon::Error
                                                       : qmt_platform::MessageIcon::Information;
    // Shown as plain text: the service's texts are never read as markup.
    qmt_platform::MessageBoxText(ToQString(text), icon, qmt_platform::MessageButtons::Ok,
                                 QApplication::activeWindow());
    Log(u"Notification: " + notification->text);
}

int CRestAPI::CheckScheduleRequest(std::u16string_view apiId)
{
    if (!m_login) {
        // Nothing is sent: the handler was meant for this request only.
        requestErrorHandler = nullptr;
        return qmt_rest_api::RestNotLoggedIn;
    }
    if (!IsValidApiId(apiId))
        return RefuseApiId(u"schedules", apiId);
    return 0;
}

int CRestAPI::RefuseApiId(std::u16string_view what, std::u16string_view apiId)
{
    // Never sent: an id outside the service's alphabet could name another
    // resource once it is part of a path.
    Log(u"Endpoint v1/" + std::u16string(what) + u" refused - the schedule id \"" + std::u16string(apiId) +
        u"\" is not valid.");
    requestErrorHandler = nullptr;
    return qmt_rest_api::RestFailed;
}

} // namespace qmt_rest
