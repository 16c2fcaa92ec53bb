#include "RestAPI.h"

#include "JsonRead.h"
#include "RequestWait.h"
#include "RestRequest.h"

#include <HTTPException.h>
#include <JSONException.h>
#include <MessageBox.h>
#include <QApplication>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Secrets.h>
#include <StringToolkit.h>
#include <Time.h>
#include <Unicode.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

using namespace qmt_json;
using qmt_platform::ToQString;

namespace qmt_rest {

namespace {

// Default messages of the endpoints.
enum DefaultMessage : int
{
    MsgGetSchedules = 607,
    MsgUpdateUser = 613,
    MsgUpdatePassword = 614,
    MsgGetCollaborators = 616,
    MsgDeleteSchedule = 617,
    MsgDeleteCollaborator = 618,
    MsgUpdateSchedule = 619,
    MsgLogin = 620,
    MsgLoginWithToken = 621,
    MsgRefreshUser = 623,
    MsgCreateSchedule = 624,
    MsgUpdateCollaborator = 627,
    MsgAddCollaborators = 628,
    MsgTransferSchedule = 636,
    MsgGetSchedule = 637,
    MsgRefreshData = 641,
    MsgOpenSchedule = 645,
    MsgUpdateCollaborators = 647,
    MsgPurgeSchedule = 648,
    MsgDeleteUser = 649,
    MsgPostData = 653,
    MsgGetChangeLog = 660,
    MsgTestConnection = 626,
};

constexpr int kProgressCaption = 700;
constexpr int kProgressText = 701;
constexpr int kProgressTextNamed = 702;

// CURLcode values that the error handling tells apart.
constexpr int kCurlMalformedUrl = 3;
constexpr int kCurlUnknownHost = 6;
constexpr int kCurlCannotConnect = 7;
constexpr int kCurlTimedOut = 28;

std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

std::string Utf8(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

std::u16string StringResource(int id)
{
    const QString text = qmt_platform::LoadResString(id);
    if (text.isEmpty() || text == QStringLiteral("#%1").arg(id))
        return {};
    return qmt_platform::FromQString(text);
}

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

// ------------------------------------------------------------------ set-up

CRestAPI::CRestAPI(RestEnvironment environment) : m_env(std::move(environment))
{
    if (m_env.languageCode.empty())
        m_env.languageCode = u"en";
    if (m_env.data) {
        m_env.data->SetMetaDataHandler(
            [](void* context, const char16_t* key, const char16_t* json, qmt_data::IData*) {
                return static_cast<CRestAPI*>(context)->OnMetaData(Text(key), Text(json));
            },
            this);
        m_env.data->SetLoadedHandler([](void* context) { static_cast<CRestAPI*>(context)->OnDataLoaded(); },
                                     this);
    }
    m_http = std::make_unique<qmt_http::CHTTPClient>(u"QMT-HTTPClient", std::move(m_env.transport));
    m_http->defaultHeaders[u"X-Anti-CSRF"] = u"1";
    m_http->defaultHeaders[u"X-Client-Version"] = u"1.0.0";
    m_http->CaptureResponseHeader(u"QMT-Status");
    m_http->CaptureResponseHeader(u"QMT-Server-Version");
    m_http->CaptureResponseHeader(u"QMT-JSON-Sorted");
    ApplyServiceSettings();
}

CRestAPI::~CRestAPI()
{
    if (m_env.data) {
        m_env.data->SetMetaDataHandler(nullptr, nullptr);
        m_env.data->SetLoadedHandler(nullptr, nullptr);
    }
    ClearPendingMetaData();
}

void CRestAPI::ApplyServiceSettings()
{
    std::u16string url = kDefaultServiceUrl;
    if (m_env.settings) {
        url = Text(m_env.settings->GetSetting("ServiceUrl", false)->GetString(kDefaultServiceUrl));
        m_http->caFile = Text(m_env.settings->GetSetting("ServiceCaFile", false)->GetString(u""));
    }
    m_address = ServiceAddress::Parse(url);
    if (!m_address.valid)
        Log(u"The setting ServiceUrl is not a usable https address (plain http only on a loopback "
            u"address): " +
            url);
}

void CRestAPI::SetTimeouts(std::uint32_t send, std::uint32_t connect, std::uint32_t receive)
{
    m_http->sendTimeout = send;
    m_http->connectTimeout = connect;
    m_http->receiveTimeout = receive;
}

std::u16string CRestAPI::Language() const
{
    return m_env.languageCode;
}

void CRestAPI::Log(std::u16string_view line) const
{
    if (m_env.log)
        m_env.log(line);
}

bool CRestAPI::SettingBool(const char* key, bool fallback) const
{
    return m_env.settings ? m_env.settings->GetSetting(key, false)->GetBool(fallback) : fallback;
}

void CRestAPI::Fire(int event, bool chain)
{
    if (m_env.events)
        m_env.events->Fire(event, chain);
}

std::int64_t CRestAPI::SecondsSince2000()
{
    return static_cast<std::int64_t>(std::time(nullptr)) - 946684800;
}

// ------------------------------------------------------------------ pipeline

void CRestAPI::Transfer(Request& request, std::string& answer)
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
    const std::u16string token = request.useToken ? (m_login ? m_login->GetToken() : u"") : request.token;
    qmt_http::ProgressCallback progress = nullptr;
    if (request.progress) {
        progress = [](void* context, const char* block, std::uint32_t length) {
            auto* state = static_cast<LoadProgress*>(context);
            state->braces += std::count(block, block + length, '{');
        };
    }
    m_http->SendRequest(answer, wire, request.body, token, progress, request.progress);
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
                std::string bytes;
                Transfer(request, bytes);
                answer.text = qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), true);
                if (HasInvalidUtf8(bytes, answer.text))
                    throw CServerException(u"bad_data_in_payload", u"The answer is not valid UTF-8.");
            },
            [&] {
                if (request.progress)
                    request.progress->ShowDownload();
            });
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
    RunDeferred();
    return result;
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
        if (error.errorCode == kCurlUnknownHost || error.errorCode == kCurlMalformedUrl)
            message = 600;
        else if (error.errorCode == kCurlCannotConnect)
            message = 611;
        else if (error.errorCode == kCurlTimedOut || error.httpStatus == 504)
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
        break;
    case RequestErrorDataProcessing:
        if (m_openSchedule) {
            message = 609;
            result = qmt_rest_api::RestReloadSchedule;
        } else {
            message = 608;
        }
        break;
    default:
        break;
    }
    const std::u16string text = message != 0 ? StringResource(message) : std::u16string();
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
        qmt_platform::MessageBoxById(message, qmt_platform::MessageIcon::Error,
                                     qmt_platform::MessageButtons::Ok, QApplication::activeWindow(),
                                     {ToQString(link)});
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

// ------------------------------------------------------------------ login

void CRestAPI::ReplaceLogin(std::unique_ptr<CApiLogin> login)
{
    if (!login || login.get() == m_login.get())
        return;
    DoLogout();
    m_login = std::move(login);
    Fire(qmt_app_api::AppEventLoginChanged, true);
}

int CRestAPI::LoginWithToken(const char16_t* token)
{
    Request request;
    request.segments = {u"login"};
    request.needsLogin = false;
    request.useToken = false;
    request.token = Text(token);
    request.defaultMessage = MsgLoginWithToken;
    std::unique_ptr<CApiLogin> login;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        login = std::make_unique<CApiLogin>(*AsObject(data.get()));
    });
    if (result == 0)
        ReplaceLogin(std::move(login));
    return result;
}

int CRestAPI::Login(const char16_t* email, const char16_t* password, bool rememberMe)
{
    CJSONObject body;
    body.AddString(u"email", Text(email));
    body.AddString(u"password", Text(password));
    body.AddBool(u"remember_me", rememberMe);
    Request request;
    request.post = true;
    request.segments = {u"login"};
    request.needsLogin = false;
    request.useToken = false;
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgLogin;
    request.email = Text(email);
    std::unique_ptr<CApiLogin> login;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        login = std::make_unique<CApiLogin>(*AsObject(data.get()));
    });
    std::fill(request.body.begin(), request.body.end(), '\0');
    if (result == 0)
        ReplaceLogin(std::move(login));
    return result;
}

void CRestAPI::Logout()
{
    if (!DeferWhileBusy(m_logoutDeferred))
        DoLogout();
}

bool CRestAPI::DeferWhileBusy(bool& deferred)
{
    // Whatever waits for the request in flight may hold the login or the
    // open schedule: they go once it has ended (RunDeferred).
    if (m_busy)
        deferred = true;
    return m_busy;
}

void CRestAPI::DoLogout()
{
    if (!m_login)
        return;
    DoCloseSchedule();
    m_login.reset();
    Fire(qmt_app_api::AppEventLoginChanged, true);
    if (m_env.settings)
        m_env.settings->SetBool("ReSaveEncryptedAutoLogin", false);
}

void CRestAPI::RunDeferred()
{
    if (m_logoutDeferred) {
        m_logoutDeferred = false;
        m_closeDeferred = false;
        DoLogout();
    }
    if (m_closeDeferred) {
        m_closeDeferred = false;
        DoCloseSchedule();
    }
}

int CRestAPI::RefreshUser()
{
    Request request;
    request.segments = {u"user"};
    request.defaultMessage = MsgRefreshUser;
    const int result = RunRequest(request, [&](Answer& answer) {
        JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        if (!m_login || !m_login->User().FromJSON(data.get()))
            ThrowInvalidResponse();
    });
    if (result == 0)
        Fire(qmt_app_api::AppEventUserChanged, true);
    return result;
}

int CRestAPI::UpdateUser(const char16_t* userJson)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    CWaitCursor wait;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"user"};
    request.body = Utf8(Text(userJson));
    request.defaultMessage = MsgUpdateUser;
    const int result = RunRequest(request, [&](Answer& answer) {
        JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        if (!m_login || !m_login->User().FromJSON(data.get()))
            ThrowInvalidResponse();
    });
    if (result == 0)
        Fire(qmt_app_api::AppEventUserChanged, true);
    return result;
}

int CRestAPI::UpdatePassword(const char16_t* currentPassword, const char16_t* newPassword)
{
    CJSONObject body;
    body.AddString(u"authentication", Text(currentPassword));
    body.AddString(u"password", Text(newPassword));
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"user"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgUpdatePassword;
    std::unique_ptr<CApiLogin> login;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        login = std::make_unique<CApiLogin>(*AsObject(data.get()));
    });
    std::fill(request.body.begin(), request.body.end(), '\0');
    if (result == 0 && login) {
        // A new token without a logout: the open schedule stays open.
        m_login = std::move(login);
        Fire(qmt_app_api::AppEventLoginChanged, true);
    }
    return result;
}

int CRestAPI::DeleteUser(const char16_t* password)
{
    CJSONObject body;
    body.AddString(u"authentication", Text(password));
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"user"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgDeleteUser;
    // The account is gone: the logout belongs to this request's answer.
    const int result = RunRequest(request, [&](Answer&) { DoLogout(); });
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

// ------------------------------------------------------------------ schedules

int CRestAPI::GetSchedules(ApiObjectList& list, bool ownSchedulesOnly, bool withCollaboratorCount)
{
    Request request;
    request.segments = {u"schedules"};
    if (ownSchedulesOnly)
        request.pairs.emplace_back(u"roso", u"1");
    if (withCollaboratorCount)
        request.pairs.emplace_back(u"rscc", u"1");
    request.defaultMessage = MsgGetSchedules;
    const std::int32_t userId = m_login ? m_login->User().GetID() : -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Array);
        for (const CJSONValue* element : AsArray(data.get())->elements)
            list.items.push_back(new CApiSchedule(element, userId));
    });
    if (result != 0)
        list.Clear();
    return result;
}

int CRestAPI::GetSchedules(qmt_rest_api::IApiSchedule** schedules, bool ownSchedulesOnly,
                           bool withCollaboratorCount, std::int32_t* count)
{
    ApiObjectList list;
    const int result = GetSchedules(list, ownSchedulesOnly, withCollaboratorCount);
    if (result != 0)
        return result;
    if (!schedules) {
        if (count)
            *count = static_cast<std::int32_t>(list.items.size());
        return result;
    }
    const std::size_t capacity = count && *count > 0 ? static_cast<std::size_t>(*count) : 0;
    const std::size_t written = std::min(capacity, list.items.size());
    for (std::size_t i = 0; i < written; ++i)
        schedules[i] = list.items[i];
    list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(written));
    if (count)
        *count = static_cast<std::int32_t>(written);
    return result;
}

int CRestAPI::GetSchedule(const char16_t* apiId, bool withCollaboratorCount, bool withRecordCount,
                          bool withSelfHostedServer, qmt_rest_api::IApiSchedule** schedule)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.segments = {u"schedules", id};
    if (withCollaboratorCount)
        request.pairs.emplace_back(u"rscc", u"1");
    if (withRecordCount)
        request.pairs.emplace_back(u"rsrc", u"1");
    if (withSelfHostedServer)
        request.pairs.emplace_back(u"rshd", u"1");
    request.defaultMessage = MsgGetSchedule;
    std::unique_ptr<CApiSchedule> record;
    const std::int32_t userId = m_login->User().GetID();
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiSchedule>(data.get(), userId);
    });
    if (result == 0 && schedule)
        *schedule = record.release();
    return result;
}

int CRestAPI::CreateSchedule(std::u16string_view body, qmt_rest_api::IApiSchedule** created)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    CWaitCursor wait;
    Request request;
    request.post = true;
    request.segments = {u"schedules"};
    request.body = Utf8(body);
    request.defaultMessage = MsgCreateSchedule;
    std::unique_ptr<CApiSchedule> record;
    const std::int32_t userId = m_login->User().GetID();
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiSchedule>(data.get(), userId);
    });
    if (result == 0 && created)
        *created = record.release();
    return result;
}

int CRestAPI::CreateSchedule(const char16_t* scheduleJson, char16_t* newApiId)
{
    qmt_rest_api::IApiSchedule* created = nullptr;
    const int result = CreateSchedule(Text(scheduleJson), &created);
    if (result == 0 && created) {
        if (newApiId) {
            // Valid ids have at most 100 characters (checked when read).
            const std::u16string id = created->GetApiId();
            std::copy(id.begin(), id.end(), newApiId);
            newApiId[id.size()] = u'\0';
        }
        created->Release();
    }
    return result;
}

int CRestAPI::UpdateSchedule(const char16_t* apiId, const char16_t* scheduleJson)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CWaitCursor wait;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", id};
    request.body = Utf8(Text(scheduleJson));
    request.defaultMessage = MsgUpdateSchedule;
    std::unique_ptr<CApiSchedule> record;
    const std::int32_t userId = m_login->User().GetID();
    const int result = RunRequest(request, [&](Answer& answer) {
        if (!m_openSchedule || id != m_openSchedule->GetApiId())
            return;
        // The service has applied the change: an answer whose record cannot
        // be read does not turn that into a failure. The open record stays
        // and is read again.
        try {
            const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
            record = std::make_unique<CApiSchedule>(data.get(), userId);
        } catch (const std::exception&) {
            Log(u"Endpoint " + request.path +
                u" - the schedule was updated, but the answer holds no valid schedule record.");
        }
    });
    if (request.body.find("sh_server_password") != std::string::npos)
        std::fill(request.body.begin(), request.body.end(), '\0');
    if (result != 0 || !m_openSchedule || id != m_openSchedule->GetApiId())
        return result;
    if (!record) {
        qmt_rest_api::IApiSchedule* fresh = nullptr;
        if (GetSchedule(id.c_str(), false, false, false, &fresh) == 0 && fresh)
            record.reset(static_cast<CApiSchedule*>(fresh));
    }
    if (record) {
        m_openSchedule = std::move(record);
        Fire(qmt_app_api::AppEventScheduleChanged, false);
    }
    return result;
}

int CRestAPI::UpdateOpenSchedule(const char16_t* scheduleJson)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    const std::u16string id = m_openSchedule->GetApiId();
    return UpdateSchedule(id.c_str(), scheduleJson);
}

int CRestAPI::DeleteSchedule(const char16_t* apiId, const char16_t* password)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CJSONObject body;
    body.AddString(u"authentication", Text(password));
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"schedules", id};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgDeleteSchedule;
    const int result = RunRequest(request, [](Answer&) {});
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

int CRestAPI::PurgeSchedule(const char16_t* apiId)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", id, u"purge"};
    request.defaultMessage = MsgPurgeSchedule;
    return RunRequest(request, [](Answer&) {});
}

int CRestAPI::TransferSchedule(const char16_t* apiId, const char16_t* email, const char16_t* password,
                               bool keepCurrentOwnerAsCollaborator)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    CJSONObject body;
    body.AddString(u"authentication", Text(password));
    body.AddString(u"email", Text(email));
    body.AddBool(u"keep_current_owner_as_collaborator", keepCurrentOwnerAsCollaborator);
    Request request;
    request.post = true;
    request.segments = {u"schedules", id, u"transfer"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgTransferSchedule;
    const int result = RunRequest(request, [](Answer&) {});
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

// ------------------------------------------------------------------ collaborators

int CRestAPI::GetCollaborators(std::u16string_view apiId, CollaboratorList& list, bool includeCurrentUser,
                               std::int32_t filter)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators"};
    if (includeCurrentUser)
        request.pairs.emplace_back(u"rcu", u"1");
    if (filter == 0)
        request.pairs.emplace_back(u"ureg", u"1");
    else if (filter == 1)
        request.pairs.emplace_back(u"reg", u"1");
    request.defaultMessage = MsgGetCollaborators;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data =
            ReadAnswerData(answer.text, includeCurrentUser ? CJSONValue::Object : CJSONValue::Array);
        const CJSONArray* array =
            includeCurrentUser ? AsArray(AsObject(data.get())->Find(u"collaborators")) : AsArray(data.get());
        CJSONValue* user = includeCurrentUser ? AsObject(data.get())->Find(u"user") : nullptr;
        if (!array || (includeCurrentUser && !AsObject(user)))
            ThrowInvalidResponse();
        for (const CJSONValue* element : array->elements) {
            const CJSONObject* object = AsObject(element);
            if (!object)
                ThrowInvalidResponse();
            list.items.push_back(new CApiScheduleCollaborator(*object));
        }
        if (includeCurrentUser && (!m_login || !m_login->User().FromJSON(user)))
            ThrowInvalidResponse();
    });
    if (result != 0)
        list.Clear();
    return result;
}

int CRestAPI::GetCollaborators(const char16_t* apiId, qmt_rest_api::IApiScheduleCollaborator** collaborators,
                               std::int32_t* count, std::int32_t filter)
{
    CollaboratorList list;
    const int result = GetCollaborators(Text(apiId), list, false, filter);
    if (result != 0)
        return result;
    const auto number = static_cast<std::int32_t>(list.items.size());
    const std::int32_t capacity = count ? *count : 0;
    if (count)
        *count = number;
    if (!collaborators || capacity == 0)
        return 0;
    if (capacity < number)
        return qmt_rest_api::RestArrayTooSmall;
    std::copy(list.items.begin(), list.items.end(), collaborators);
    list.items.clear();
    return 0;
}

int CRestAPI::AddCollaborators(std::u16string_view apiId, std::u16string_view body, CollaboratorList& list)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.post = true;
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators"};
    request.body = Utf8(body);
    request.defaultMessage = MsgAddCollaborators;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Array);
        for (const CJSONValue* element : AsArray(data.get())->elements) {
            const CJSONObject* object = AsObject(element);
            if (!object)
                ThrowInvalidResponse();
            list.items.push_back(new CApiScheduleCollaborator(*object));
        }
    });
    if (result != 0)
        list.Clear();
    return result;
}

int CRestAPI::AddCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson)
{
    CollaboratorList list;
    return AddCollaborators(Text(apiId), Text(collaboratorsJson), list);
}

int CRestAPI::UpdateCollaborator(std::u16string_view apiId, std::int32_t collaboratorId,
                                 std::u16string_view body, qmt_rest_api::IApiScheduleCollaborator** updated)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", std::u16string(apiId), u"collaborators", Number(collaboratorId)};
    request.body = Utf8(body);
    request.defaultMessage = MsgUpdateCollaborator;
    std::unique_ptr<CApiScheduleCollaborator> record;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        record = std::make_unique<CApiScheduleCollaborator>(*AsObject(data.get()));
    });
    if (result == 0 && updated)
        *updated = record.release();
    return result;
}

int CRestAPI::UpdateCollaborator(const char16_t* apiId, std::int32_t collaboratorId,
                                 const char16_t* collaboratorJson)
{
    qmt_rest_api::IApiScheduleCollaborator* updated = nullptr;
    const int result = UpdateCollaborator(Text(apiId), collaboratorId, Text(collaboratorJson), &updated);
    if (updated)
        updated->Release();
    return result;
}

int CRestAPI::UpdateCollaborators(const char16_t* apiId, const char16_t* collaboratorsJson)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    Request request;
    request.post = true;
    request.override = u"PUT";
    request.segments = {u"schedules", id, u"collaborators"};
    request.body = Utf8(Text(collaboratorsJson));
    request.defaultMessage = MsgUpdateCollaborators;
    return RunRequest(request, [](Answer&) {});
}

int CRestAPI::DeleteCollaborator(const char16_t* apiId, std::int32_t collaboratorId, const char16_t* password)
{
    const std::u16string id = Text(apiId);
    if (const int refused = CheckScheduleRequest(id))
        return refused;
    const std::u16string secret = Text(password);
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"schedules", id, u"collaborators"};
    if (!secret.empty()) {
        request.segments.push_back(Number(collaboratorId));
        CJSONObject body;
        body.AddString(u"authentication", secret);
        request.body = Utf8(CompactText(body));
    } else {
        CJSONObject body;
        auto* ids = new CJSONArray();
        ids->Add(new CJSONNumber(collaboratorId));
        body.Add(u"id", ids);
        request.body = Utf8(CompactText(body));
        ids->Delete();
    }
    request.defaultMessage = MsgDeleteCollaborator;
    const int result = RunRequest(request, [](Answer&) {});
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

// ------------------------------------------------------------------ change log

int CRestAPI::GetChangeLog(std::int32_t offset, std::int32_t limit, ChangeLogList& list, std::int32_t* total)
{
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    Request request;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"change-log"};
    request.pairs = {{u"offset", Number(offset)}, {u"limit", Number(limit)}};
    request.defaultMessage = MsgGetChangeLog;
    const std::int32_t scheduleId = m_openSchedule->GetID();
    std::int32_t answerTotal = -1;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        const CJSONObject* object = AsObject(data.get());
        const CJSONArray* records = AsArray(object->Find(u"records"));
        if (!records)
            ThrowInvalidResponse();
        for (const CJSONValue* element : records->elements) {
            if (!AsObject(element))
                ThrowInvalidResponse();
            list.items.push_back(new CChangeLogRecord(element, scheduleId));
        }
        answerTotal = object->GetInt(u"total_record_count", -1);
    });
    if (result != 0) {
        list.Clear();
        return result;
    }
    if (total)
        *total = answerTotal;
    return result;
}

int CRestAPI::GetChangeLog(std::int32_t offset, std::int32_t limit,
                           qmt_rest_api::IApiScheduleChangeLogRecord** records, std::int32_t* count,
                           std::int32_t* total)
{
    ChangeLogList list;
    const int result = GetChangeLog(offset, limit, list, total);
    if (result != 0)
        return result;
    // The caller's array has room for `limit` records: an answer with more
    // never writes past it.
    const std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    const std::size_t written = records ? std::min(room, list.items.size()) : 0;
    for (std::size_t i = 0; i < written; ++i)
        records[i] = list.items[i];
    if (count)
        *count = static_cast<std::int32_t>(records ? written : list.items.size());
    list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(written));
    return result;
}

// ------------------------------------------------------------------ schedule data

void CRestAPI::ClearPendingMetaData()
{
    m_pendingAdb.clear();
    m_pendingSdb.clear();
    m_pendingUser.reset();
    m_pendingSchedule.reset();
    m_pendingNotification.reset();
}

bool CRestAPI::OnMetaData(std::u16string_view key, std::u16string_view json)
{
    if (json.empty())
        return false;
    const JsonPtr root = ParseObjectOrNull(json);
    const CJSONObject* object = AsObject(root.get());
    if (!object)
        return false;
    if (key == u"timestamps") {
        const std::u16string adb = ReadText(*object, u"adb");
        const std::u16string sdb = ReadText(*object, u"sdb");
        if (adb.empty() || sdb.empty())
            return false;
        m_pendingAdb = adb;
        m_pendingSdb = sdb;
        return true;
    }
    if (key == u"user") {
        m_pendingUser = std::make_unique<CApiUser>();
        return m_pendingUser->FromJSON(root.get());
    }
    if (key == u"schedule") {
        const std::int32_t userId = m_pendingUser ? m_pendingUser->GetID()
                                    : m_login     ? m_login->User().GetID()
                                                  : -1;
        try {
            auto schedule = std::make_unique<CApiSchedule>(root.get(), userId);
            // Without the caller's own collaborator entry only the owner has
            // rights; for anyone else the document grants nothing and fails.
            if (!schedule->GetCollaborator() && !schedule->IsOwnedByCurrentUser())
                return false;
            m_pendingSchedule = std::move(schedule);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    if (key == u"notification") {
        auto notification = std::make_unique<CServerNotification>();
        if (notification->Parse(json))
            m_pendingNotification = std::move(notification);
        return true;
    }
    return false;
}

void CRestAPI::OnDataLoaded()
{
    m_adb = m_pendingAdb;
    m_sdb = m_pendingSdb;
    if (m_pendingUser && m_login)
        m_login->ReplaceUser(std::move(m_pendingUser));
    m_pendingUser.reset();
    if (m_pendingSchedule)
        m_openSchedule = std::move(m_pendingSchedule);
    if (!m_openSchedule || !m_env.data)
        return;
    qmt_rest_api::IApiScheduleCollaborator* own = m_openSchedule->GetCollaborator();
    std::int32_t rights = 0;
    std::int32_t collaboratorId = -1;
    if (own) {
        const std::u16string text = own->GetInitialUserRights();
        rights = text == u"full" ? 0 : text == u"read-only" ? 1 : 2;
        collaboratorId = own->GetID();
    }
    m_env.data->SetCurrentUser(collaboratorId, m_openSchedule->IsCurrentUserOwnerOrAdmin(), rights);
}

void CRestAPI::AddUpdateQuery(CJSONObject& body)
{
    CJSONObject query;
    query.AddString(u"tsadb", m_adb);
    query.AddString(u"tssdb", m_sdb);
    query.AddBool(u"admin", m_openSchedule && m_openSchedule->IsCurrentUserOwnerOrAdmin());
    std::u16string rights;
    if (m_env.data && m_env.data->GetCurrentCollaboratorID() >= 0) {
        rights = m_env.data->IsCurrentUserRestricted()       ? u"restricted"
                 : m_env.data->IsCurrentUserReadOnlyRights() ? u"read-only"
                 : m_env.data->IsCurrentUserFull()           ? u"full"
                                                             : u"";
    } else if (m_openSchedule) {
        // The owner without a collaborator entry runs with full rights.
        rights = m_openSchedule->IsCurrentUserOwnerOrAdmin() ? u"full" : u"";
    }
    query.AddString(u"rights", rights);
    if (m_env.data && m_env.data->IsCurrentUserRestricted()) {
        std::u16string readWrite, readOnly, none;
        const auto append = [](std::u16string& list, std::int32_t id) {
            list += (list.empty() ? u"" : u", ") + Number(id);
        };
        if (qmt_data::IEmployees* employees = m_env.data->GetEmployees()) {
            for (std::int32_t i = 0, n = employees->GetCount(); i < n; ++i) {
                qmt_data::IEmployee* employee = employees->GetAt(i);
                const std::int32_t level = m_env.data->GetEmployeeAccessLevel(employee);
                append(level == 2 ? readWrite : level == 1 ? readOnly : none, employee->GetID());
            }
        }
        CJSONObject access;
        if (!none.empty())
            access.AddLiteral(u"none", u"[" + none + u"]");
        if (!readOnly.empty())
            access.AddLiteral(u"read-only", u"[" + readOnly + u"]");
        if (!readWrite.empty())
            access.AddLiteral(u"read-and-write", u"[" + readWrite + u"]");
        query.AddLiteral(u"restricted_access", CompactText(access));
    }
    body.AddLiteral(u"update_query", CompactText(query));
}

void CRestAPI::StoreLastUpdateTime()
{
    lastUpdateTime = static_cast<std::int32_t>(SecondsSince2000());
}

void CRestAPI::CloseSchedule()
{
    if (!DeferWhileBusy(m_closeDeferred))
        DoCloseSchedule();
}

void CRestAPI::DoCloseSchedule()
{
    if (!m_openSchedule)
        return;
    Fire(qmt_app_api::AppEventScheduleClosing, false);
    m_openSchedule.reset();
    if (m_env.clearUndo)
        m_env.clearUndo();
    if (m_env.data)
        m_env.data->Clear();
    Fire(qmt_app_api::AppEventScheduleClosed, false);
    Fire(qmt_app_api::AppEventScheduleChanged, false);
}

int CRestAPI::OpenSchedule(const char16_t* apiId, const char16_t* name, std::int32_t expectedRecords)
{
    return OpenScheduleData(Text(apiId), Text(name), expectedRecords);
}

int CRestAPI::OpenScheduleData(std::u16string apiId, std::u16string name, std::int32_t expectedRecords)
{
    if (const int refused = CheckScheduleRequest(apiId))
        return refused;
    LoadProgress progress;
    if (expectedRecords >= 0) {
        progress.expected = expectedRecords;
        std::u16string text = StringResource(kProgressText);
        if (!name.empty())
            text = qmt_platform::FromQString(
                qmt_platform::FormatResString(kProgressTextNamed, {ToQString(name)}));
        progress.window = std::make_unique<CProgressWindow>(StringResource(kProgressCaption), text);
    }
    Request request;
    request.post = true;
    request.override = u"GET";
    request.segments = {u"schedules", apiId, u"data"};
    request.defaultMessage = MsgOpenSchedule;
    request.progress = &progress;
    const int result = RunRequest(request, [&](Answer& answer) {
        answer.showAnswerNotification = false;
        DoCloseSchedule();
        if (!m_env.data)
            throw CDataProcessingException(3000, u"No data module is loaded.");
        const auto onLoad = [](void* context, std::uint32_t processed, std::uint32_t) {
            auto* state = static_cast<LoadProgress*>(context);
            if (state->window) {
                state->window->SetPosition(
                    static_cast<int>(static_cast<double>(processed) / (state->expected + 5) * 50.0) + 50);
                PumpEvents();
            }
        };
        if (!m_env.data->Load(answer.text.c_str(), answer.sorted, onLoad, &progress))
            throw CDataProcessingException(m_env.data);
        if (!m_openSchedule) {
            // A document without a usable schedule record opens nothing.
            m_env.data->Clear();
            throw CDataProcessingException(3002, u"The data answer holds no schedule record.");
        }
    });
    progress.window.reset();
    if (result != 0)
        return result;
    StoreLastUpdateTime();
    Log(u"Schedule \"" + std::u16string(m_openSchedule->GetName()) + u"\" with ID " +
        Number(m_openSchedule->GetID()) + u" opened.");
    if (m_login) {
        const std::int64_t now = SecondsSince2000();
        if (now >= 0)
            m_lastOpened[{m_login->User().GetID(), m_openSchedule->GetID()}] = static_cast<std::int32_t>(now);
    }
    Fire(qmt_app_api::AppEventScheduleOpened, false);
    if (m_pendingNotification)
        DisplayServerNotification(m_pendingNotification.get());
    return 0;
}

int CRestAPI::DataRequest(Request& request, qmt_data::ITransactionLog** log)
{
    const int result = RunRequest(request, [&](Answer& answer) {
        answer.showAnswerNotification = false;
        if (!m_env.data)
            throw CDataProcessingException(3000, u"No data module is loaded.");
        qmt_data::ITransactionLog* applied =
            m_env.data->Apply(answer.text.c_str(), answer.sorted, nullptr, nullptr);
        if (!applied)
            throw CDataProcessingException(m_env.data);
        if (log)
            *log = applied;
        else
            applied->Release();
        StoreLastUpdateTime();
    });
    if (result == 0 && m_pendingNotification)
        DisplayServerNotification(m_pendingNotification.get());
    return result;
}

int CRestAPI::RefreshScheduleData()
{
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    CJSONObject body;
    AddUpdateQuery(body);
    Request request;
    request.post = true;
    request.override = u"GET";
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"data"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgRefreshData;
    return DataRequest(request, nullptr);
}

int CRestAPI::PostScheduleData(CJSONObject& body, qmt_data::ITransactionLog** log)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    AddUpdateQuery(body);
    Request request;
    request.post = true;
    request.segments = {u"schedules", m_openSchedule->GetApiId(), u"data"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgPostData;
    return DataRequest(request, log);
}

int CRestAPI::PostScheduleData(const char16_t* changes, const char16_t* description,
                               qmt_data::ITransactionLog** log)
{
    if (!m_openSchedule)
        return qmt_rest_api::RestFailed;
    CJSONObject body;
    const std::u16string text = Text(changes);
    if (!text.empty())
        body.AddLiteral(u"schedule_data", text);
    qmt_data::ITransactionLog* applied = nullptr;
    const int result = PostScheduleData(body, &applied);
    if (result != 0)
        return result;
    if (log)
        *log = applied;
    const std::u16string what = Text(description);
    if (!what.empty() && m_env.pushUndo) {
        m_env.pushUndo(what, applied);
    } else if (!log && applied) {
        applied->Release();
    }
    return result;
}

int CRestAPI::RestoreBackup(const char16_t* path, std::int32_t minimumDate, std::int32_t* outcome)
{
    int restResult = qmt_rest_api::RestFailed;
    const int result = RestoreBackup(Text(path), &minimumDate, &restResult, 0);
    if (outcome)
        *outcome = result;
    return restResult;
}

// ------------------------------------------------------------------ self-hosted server

int CRestAPI::TestSelfHostedConnection(std::u16string_view address, std::int32_t port,
                                       std::u16string_view user, std::u16string_view password,
                                       std::u16string& connectionError, std::vector<std::u16string>& grants,
                                       std::u16string_view apiId)
{
    if (!m_login)
        return qmt_rest_api::RestNotLoggedIn;
    if (!apiId.empty() && !IsValidApiId(apiId))
        return RefuseApiId(u"schedules", apiId);
    CJSONObject body;
    body.AddString(u"sh_server_address", address);
    body.AddString(u"sh_server_password", password);
    body.AddNumber(u"sh_server_port", port);
    body.AddString(u"sh_server_username", user);
    Request request;
    request.post = true;
    request.segments = {u"schedules"};
    if (!apiId.empty())
        request.segments.emplace_back(apiId);
    request.segments.emplace_back(u"test-connection");
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgTestConnection;
    const int result = RunRequest(request, [&](Answer& answer) {
        const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        const CJSONObject* object = AsObject(data.get());
        const CJSONValue* error = object->Find(u"connection_error");
        if (error && error->type == CJSONValue::String) {
            connectionError = static_cast<const CJSONString*>(error)->text;
            return;
        }
        const CJSONArray* list = AsArray(object->Find(u"grants"));
        if (!list)
            ThrowInvalidResponse();
        connectionError.clear();
        for (const CJSONValue* element : list->elements) {
            if (element->type != CJSONValue::String)
                ThrowInvalidResponse();
            grants.push_back(static_cast<const CJSONString*>(element)->text);
        }
    });
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

// ------------------------------------------------------------------ stored login

std::u16string CRestAPI::BuildWebAppUrl(std::u16string_view page, const QueryPairs& pairs)
{
    std::u16string base = m_address.base;
    if (m_env.settings) {
        const std::u16string configured =
            Text(m_env.settings->GetSetting("WebAppUrl", false)->GetString(u""));
        if (!configured.empty()) {
            const ServiceAddress web = ServiceAddress::Parse(configured);
            base = web.valid ? web.base : std::u16string();
        }
    }
    if (base.empty())
        return {};
    std::u16string url = base + std::u16string(page);
    if (!pairs.empty())
        url += u"?" + qmt_http::CHTTPClient::BuildQuery(pairs);
    return url;
}

std::u16string CRestAPI::EncryptProtectedString(std::u16string_view text)
{
    std::u16string error;
    std::u16string sealed = qmt_platform::CSecretStore(secretFolder).Protect(text, &error);
    if (sealed.empty())
        Log(u"CryptProtectData failed. - Error: " + error);
    return sealed;
}

bool CRestAPI::DecryptProtectedString(std::u16string_view text, std::u16string& out)
{
    std::u16string error;
    if (qmt_platform::CSecretStore(secretFolder).Unprotect(text, out, &error))
        return true;
    Log(u"CryptUnprotectData failed. - Error: " + error);
    return false;
}

void CRestAPI::SaveLoginSettings(qmt_settings::ISettings* settings)
{
    if (!settings)
        return;
    const auto on = [settings](const char* key, bool fallback) {
        return settings->GetSetting(key, false)->GetBool(fallback);
    };
    if (on("SaveLogin", true)) {
        if (!m_login) {
            if (on("ReSaveEncryptedAutoLogin", false)) {
                settings->MarkKeyToSave("EncLToken");
                if (on("SaveLastOpenScheduleApiID", true))
                    settings->MarkKeyToSave("LastOpenScheduleApiID");
                if (on("SaveLastUserID", true))
                    settings->MarkKeyToSave("LastUserID");
            }
        } else if (m_login->IsPersistent()) {
            settings->SetString("EncLToken", EncryptProtectedString(m_login->GetToken()).c_str());
            settings->MarkKeyToSave("EncLToken");
        }
    }
    if (on("SaveLastUserID", true) && m_login) {
        settings->SetInt("LastUserID", m_login->User().GetID());
        settings->MarkKeyToSave("LastUserID");
    }
    if (on("SaveSchedulesLastOpenedAt", true)) {
        std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> entries(
            m_lastOpened.begin(), m_lastOpened.end());
        const int most =
            std::max(0, settings->GetSetting("SchedulesLastOpenedAtMaxItemCount", false)->GetInt(100));
        if (entries.size() > static_cast<std::size_t>(most)) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            entries.resize(static_cast<std::size_t>(most));
        }
        settings->Remove("SchedulesLastOpenedAt");
        for (const auto& [key, seconds] : entries) {
            const std::u16string element =
                Number(key.first) + u"," + Number(key.second) + u"," + Number(seconds);
            settings->AppendToList("SchedulesLastOpenedAt", element.c_str());
        }
        settings->MarkKeyToSave("SchedulesLastOpenedAt");
    }
    if (on("SaveLastOpenScheduleApiID", true) && m_openSchedule) {
        settings->SetString("LastOpenScheduleApiID", m_openSchedule->GetApiId());
        settings->MarkKeyToSave("LastOpenScheduleApiID");
    }
}

void CRestAPI::LoadScheduleLastOpenedTimes()
{
    if (!m_env.settings)
        return;
    const std::u16string list =
        Text(m_env.settings->GetSetting("SchedulesLastOpenedAt", false)->GetString(u""));
    std::vector<std::u16string> elements;
    stk::SplitString(elements, list, qmt_settings::ListSeparator);
    for (const auto& element : elements) {
        std::vector<std::u16string> parts;
        stk::SplitString(parts, element, u',');
        if (parts.size() != 3)
            break;
        m_lastOpened[{stk::LeadingInt32(parts[0]), stk::LeadingInt32(parts[1])}] =
            stk::LeadingInt32(parts[2]);
    }
}

bool CRestAPI::GetScheduleLastOpenedAt(std::int32_t scheduleId, std::uint32_t& day, std::int32_t& minutes,
                                       std::int32_t& seconds)
{
    if (!m_login)
        return false;
    const auto found = m_lastOpened.find({m_login->User().GetID(), scheduleId});
    if (found == m_lastOpened.end())
        return false;
    const std::int32_t total = found->second;
    DayNumber date = 2451545 + static_cast<std::uint32_t>(total / 86400);
    qmt_date_time::TTime time;
    time.minutes = (total % 86400) / 60;
    time.empty = false;
    qmt_date_time::UtcToLocalDateTime(date, time);
    day = date;
    minutes = time.minutes;
    seconds = total % 60;
    return true;
}

} // namespace qmt_rest
