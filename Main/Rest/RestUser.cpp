// The user resource: read, update, change the password, delete the account.

#include "JsonRead.h"
#include "RestAPI.h"
#include "RestRequest.h"

using namespace qmt_json;

namespace qmt_rest {

// Shared by RefreshUser and UpdateUser. The answer is read into the user object inside the current
// login, so the login itself is kept, and the event is fired after the request has ended
// successfully.
int CRestAPI::RunUserRequest(Request& request)
{
    const int result = RunRequest(request, [&](Answer& answer) {
        JsonPtr data = ReadAnswerData(answer.text, CJSONValue::Object);
        // The login is tested when the answer is handled, not before sending. A missing login or a
        // user record that cannot be read turns the answer into an invalid response.
        if (!m_login || !m_login->User().FromJSON(data.get()))
            ThrowInvalidResponse();
    });
    if (result == 0)
        Fire(qmt_app_api::AppEventUserChanged, true);
    return result;
}

int CRestAPI::RefreshUser()
{
    Request request;
    request.segments = {u"user"};
    request.defaultMessage = MsgRefreshUser;
    return RunUserRequest(request);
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
    request.body = Utf8(qmt::TextOrEmpty(userJson));
    request.defaultMessage = MsgUpdateUser;
    return RunUserRequest(request);
}

// Changing the password yields a new login. It is built in a local variable first, so m_login
// stays as it was if the answer cannot be read.
int CRestAPI::UpdatePassword(const char16_t* currentPassword, const char16_t* newPassword)
{
    return WholeOperation([&] {
        CJSONObject body;
        body.AddString(u"authentication", qmt::TextOrEmpty(currentPassword));
        body.AddString(u"password", qmt::TextOrEmpty(newPassword));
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
        // The body holds both the old and the new password; it is overwritten before the result is
        // looked at, so failures are covered too.
        std::fill(request.body.begin(), request.body.end(), '\0');
        if (result == 0 && login) {
            // A new token without a logout: the open schedule stays open.
            m_login = std::move(login);
            // Fired after the move, so handlers see the new login.
            Fire(qmt_app_api::AppEventLoginChanged, true);
        }
        return result;
    });
}

int CRestAPI::DeleteUser(const char16_t* password)
{
    CJSONObject body;
    body.AddString(u"authentication", qmt::TextOrEmpty(password));
    Request request;
    request.post = true;
    request.override = u"DELETE";
    request.segments = {u"user"};
    request.body = Utf8(CompactText(body));
    request.defaultMessage = MsgDeleteUser;
    // The account is gone: the logout belongs to this request's answer.
    const int result = RunRequest(request, [&](Answer&) { DoLogout(); });
    // The request is a local object, so its body can still be overwritten after DoLogout has run.
    std::fill(request.body.begin(), request.body.end(), '\0');
    return result;
}

} // namespace qmt_rest
