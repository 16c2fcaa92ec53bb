// CRestAPI: set-up, the service settings and the small services the
// resource files share.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <ctime>

using namespace qmt_json;

namespace qmt_rest {

// ------------------------------------------------------------------ set-up

CRestAPI::CRestAPI(RestEnvironment environment) : m_env(std::move(environment))
{
    // The fallback fills the stored member itself, so Language() and all other readers of m_env
    // see "en" instead of an empty code.
    if (m_env.languageCode.empty())
        m_env.languageCode = u"en";
    if (m_env.data) {
        // The lambdas capture nothing, because the data module takes plain function pointers; the
        // client travels as the context pointer instead. That pointer stays registered until the
        // destructor takes it back.
        m_env.data->SetMetaDataHandler(
            [](void* context, const char16_t* key, const char16_t* json, qmt_data::IData*) {
                return static_cast<CRestAPI*>(context)->OnMetaData(qmt::TextOrEmpty(key), qmt::TextOrEmpty(json));
            },
            this);
        m_env.data->SetLoadedHandler([](void* context) { static_cast<CRestAPI*>(context)->OnDataLoaded(); },
                                     this);
    }
    // The transport is moved out of m_env, so m_env.transport is null from here on.
    m_http = std::make_unique<qmt_http::CHTTPClient>(u"QMT-HTTPClient", std::move(m_env.transport));
    m_http->defaultHeaders[u"X-Anti-CSRF"] = u"1";
    m_http->defaultHeaders[u"X-Client-Version"] = u"1.0.0";
    m_http->CaptureResponseHeader(u"QMT-Status");
    m_http->CaptureResponseHeader(u"QMT-Server-Version");
    m_http->CaptureResponseHeader(u"QMT-JSON-Sorted");
    m_http->CaptureResponseHeader(u"QMT-Change-Repeated");
    // Has to come after m_http is created, since it writes the CA file into the client.
    ApplyServiceSettings();
}

CRestAPI::~CRestAPI()
{
    // The data module is not owned here and may outlive the client, so both handlers are withdrawn
    // before the members they use are destroyed.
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
        url = qmt::TextOrEmpty(m_env.settings->GetSetting("ServiceUrl", false)->GetString(kDefaultServiceUrl));
        m_http->caFile = qmt::TextOrEmpty(m_env.settings->GetSetting("ServiceCaFile", false)->GetString(u""));
    }
    // The address is replaced even when the setting cannot be used: the old one is not kept, and
    // m_address.valid is then false.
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
    // 946684800 is 2000-01-01 00:00 UTC in Unix time: 10957 days of 86400 seconds. A clock reading
    // of 946684860 therefore gives 60.
    return static_cast<std::int64_t>(std::time(nullptr)) - 946684800;
}

} // namespace qmt_rest
