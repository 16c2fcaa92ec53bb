// The login resource: log in with a token or with e-mail and password, log
// out, and the stored login (protected token, last-opened times, web pages).

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

#include <Secrets.h>
#include <StringToolkit.h>
#include <Time.h>

using namespace qmt_json;

namespace qmt_rest {

// ------------------------------------------------------------------ login

void CRestAPI::ReplaceLogin(std::unique_ptr<CApiLogin> login)
{
    // Without a new login the current one stays, together with its open schedule.
    if (!login || login.get() == m_login.get())
        return;
    // Closes the old login's schedule before the new login is in place. If there was a login,
    // listeners get the change event twice: once with none set, once with the new one.
    DoLogout();
    m_login = std::move(login);
    Fire(qmt_app_api::AppEventLoginChanged, true);
}

int CRestAPI::LoginWithToken(const char16_t* token)
{
    // WholeOperation holds deferred actions back until the new login is installed. If Logout is
    // called during the transfer, RunRequest ends without running it, ReplaceLogin installs the
    // login, and only then does the outermost operation log out again.
    return WholeOperation([&] {
        Request request;
        request.segments = {u"login"};
        // RunRequest would otherwise refuse the call with RestNotLoggedIn. With useToken off,
        // Transfer sends the token given here and not that of the current login.
        request.needsLogin = false;
        request.useToken = false;
        request.token = qmt::TextOrEmpty(token);
        request.defaultMessage = MsgLoginWithToken;
        // Filled by the handler but installed only after RunRequest has returned 0: during the
        // handler the request still counts as busy, and a later error must leave the current login
        // alone.
        std::unique_ptr<CApiLogin> login;
        const int result = RunRequest(request, [&](Answer& answer) {
            // ReadAnswerData throws unless "data" is an object, so the result of AsObject can be
            // dereferenced.
            const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
            login = std::make_unique<CApiLogin>(*AsObject(data.get()));
        });
        if (result == 0)
            ReplaceLogin(std::move(login));
        return result;
    });
}

int CRestAPI::Login(const char16_t* email, const char16_t* password, bool rememberMe)
{
    return WholeOperation([&] {
        CJSONObject body;
        body.AddString(u"email", qmt::TextOrEmpty(email));
        body.AddString(u"password", qmt::TextOrEmpty(password));
        body.AddBool(u"remember_me", rememberMe);
        Request request;
        request.post = true;
        request.segments = {u"login"};
        request.needsLogin = false;
        request.useToken = false;
        request.body = Utf8(CompactText(body));
        request.defaultMessage = MsgLogin;
        // Not part of what is sent: RunRequest copies it into the error record, where
        // activation_pending needs it for the link to the resend page.
        request.email = qmt::TextOrEmpty(email);
        std::unique_ptr<CApiLogin> login;
        const int result = RunRequest(request, [&](Answer& answer) {
            const JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
            login = std::make_unique<CApiLogin>(*AsObject(data.get()));
        });
        // The body has to stay intact until RunRequest returns, because Transfer sends it from
        // this buffer.
        std::fill(request.body.begin(), request.body.end(), '\0');
        if (result == 0)
            ReplaceLogin(std::move(login));
        return result;
    });
}

void CRestAPI::Logout()
{
    // While a request is in flight the action is only queued, since that request may be using the
    // login; RunDeferred calls DoLogout later.
    if (!DeferWhileBusy(DeferredAction::Logout))
        DoLogout();
}

void CRestAPI::DoLogout()
{
    // Without a login nothing happens and no event is fired, which lets ReplaceLogin call this for
    // a first login too.
    if (!m_login)
        return;
    // The schedule goes while its login still exists; the event comes after the reset, so
    // listeners already find no login.
    DoCloseSchedule();
    m_login.reset();
    Fire(qmt_app_api::AppEventLoginChanged, true);
    // Otherwise SaveLoginSettings, finding no login, would go on marking the stored token to be
    // saved after a logout.
    if (m_env.settings)
        m_env.settings->SetBool("ReSaveEncryptedAutoLogin", false);
}

// ------------------------------------------------------------------ stored login

std::u16string CRestAPI::BuildWebAppUrl(std::u16string_view page, const QueryPairs& pairs)
{
    std::u16string base = m_address.base;
    if (m_env.settings) {
        const std::u16string configured =
            qmt::TextOrEmpty(m_env.settings->GetSetting("WebAppUrl", false)->GetString(u""));
        if (!configured.empty()) {
            const ServiceAddress web = ServiceAddress::Parse(configured);
            // A configured address that does not parse gives an empty result, not a fallback to
            // the service address.
            base = web.valid ? web.base : std::u16string();
        }
    }
    if (base.empty())
        return {};
    // The page is appended without a separator, so the base has to bring its own trailing slash.
    std::u16string url = base + std::u16string(page);
    if (!pairs.empty())
        url += u"?" + qmt_http::CHTTPClient::BuildQuery(pairs);
    return url;
}

std::u16string CRestAPI::EncryptProtectedString(std::u16string_view text)
{
    std::u16string error;
    std::u16string sealed = qmt_platform::CSecretStore(secretFolder).Protect(text, &error);
    // An empty result is the only sign of failure the caller gets; the reason goes to the log.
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
            // No login now, but a stored one is to be kept: its keys are marked with the values
            // they already have, as there is no token here to encrypt anew.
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
        // A negative limit becomes 0 before the cast below, which would turn it into a huge count
        // and switch the limit off.
        const int most =
            std::max(0, settings->GetSetting("SchedulesLastOpenedAtMaxItemCount", false)->GetInt(100));
        if (entries.size() > static_cast<std::size_t>(most)) {
            // Newest first, then cut: with a limit of 2, the times 50, 90 and 70 leave 90 and 70.
            // Only this copy shrinks; m_lastOpened keeps its entries.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            entries.resize(static_cast<std::size_t>(most));
        }
        // The list is rebuilt by appending, so the old elements must go first or they would be
        // stored again beside the new ones.
        settings->Remove("SchedulesLastOpenedAt");
        for (const auto& [key, seconds] : entries) {
            // User id, schedule id and seconds, for example "12,345,90061";
            // LoadScheduleLastOpenedTimes expects exactly these three parts in this order.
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
        qmt::TextOrEmpty(m_env.settings->GetSetting("SchedulesLastOpenedAt", false)->GetString(u""));
    std::vector<std::u16string> elements;
    stk::SplitString(elements, list, qmt_settings::ListSeparator);
    for (const auto& element : elements) {
        std::vector<std::u16string> parts;
        stk::SplitString(parts, element, u',');
        // Reading stops at the first malformed element: those before it stay loaded, those after
        // it are ignored.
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
    // The key includes the user id, so times stored for another user are not found. The output
    // arguments are written only when the result is true.
    const auto found = m_lastOpened.find({m_login->User().GetID(), scheduleId});
    if (found == m_lastOpened.end())
        return false;
    const std::int32_t total = found->second;
    // The stored value is split into days and a rest: 90061 seconds are 1 day and 3661 seconds,
    // which gives day 2451546, 61 minutes and 1 second, before the shift to local time.
    DayNumber date = 2451545 + static_cast<std::uint32_t>(total / 86400);
    qmt_date_time::TTime time;
    time.minutes = (total % 86400) / 60;
    time.empty = false;
    qmt_date_time::UtcToLocalDateTime(date, time);
    // Copied after the conversion, because the shift to local time can move the date across
    // midnight. Seconds come from the stored value, as only the minutes were passed through the
    // conversion.
    day = date;
    minutes = time.minutes;
    seconds = total % 60;
    return true;
}

} // namespace qmt_rest
