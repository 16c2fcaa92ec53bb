#pragma once
// What the account dialogs share on the widget side: the password edit with
// its show-password button, the length limit of a multi-line edit that
// applies only to typing, and the request-error hook that lives for one
// request.

#include <RestAPI.h>

class CDataExchange;
class CDialog;

namespace qmt_account {

// Makes the edit hide its text and the button show or hide it (button texts
// 3001 and 3002, tooltip 3000).
void SetUpPasswordField(CDialog& dialog, int editId, int buttonId);

// Overwrites a secret's characters before it is emptied.
void WipeSecret(std::u16string& text);

// Refuses a change that makes the multi-line edit's text longer than
// `maxChars` and longer than it was: a longer text the edit was given stays
// whole and can only shrink.
void LimitTypedLength(CDialog& dialog, int editId, int maxChars);
// Data exchange of such an edit: a text loaded into it is taken whole.
void DDX_LimitedText(CDataExchange& dx, int editId, std::u16string& value);

// Installs a request-error handler on the client for the one request made
// while the object lives, and removes it again however the request ended.
class CScopedRequestErrorHook
{
public:
    CScopedRequestErrorHook(qmt_rest::CRestAPI& rest, qmt_rest::RequestErrorHandler handler,
                            const void* context);
    ~CScopedRequestErrorHook();
    CScopedRequestErrorHook(const CScopedRequestErrorHook&) = delete;
    CScopedRequestErrorHook& operator=(const CScopedRequestErrorHook&) = delete;

private:
    qmt_rest::CRestAPI& m_rest;
};

// The code of an error the service reported ("email_address_blocked"), or
// empty for any other kind of failure.
std::u16string ServiceErrorCode(const CRequestError* error);

} // namespace qmt_account
