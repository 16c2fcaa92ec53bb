/*
 * Takes the current and the new password, checks the length of the new one locally and lets the
 * service decide on the rest. The account text is built once in the constructor and merely
 * displayed. Both passwords stay in the members, also after a refusal, until the destructor wipes
 * them.
 */
#include "UpdatePasswordDlg.h"

#include "AccountControls.h"
#include "UserAccountRules.h"

#include <DialogHelpers.h>
#include <RequestWait.h>
#include <RestAPI.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;

namespace {

constexpr int UpdatePasswordTemplateId = 329;
constexpr int PasswordTooShortStringId = 6700;
constexpr int kDefaultMinimumLength = 6;

} // namespace

CUpdatePasswordDlg::CUpdatePasswordDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                                       QWidget* parent)
    : CDialog(UpdatePasswordTemplateId, parent), m_rest(rest), m_settings(settings)
{
    qmt_rest_api::IApiUser* user = rest ? rest->GetUser() : nullptr;
    // Without a user the account text stays empty, but the dialog can still be opened.
    if (user == nullptr)
        return;
    // The default serves twice: as the format when there are no settings, and as the fallback
    // handed to GetString.
    std::u16string format = qmt_account::kPasswordAccountTextFormat;
    if (settings != nullptr)
        format = settings->GetSetting("SetPasswordDlgUserDisplayNameFormat", true)->GetString(format.c_str());
    // A null e-mail or name is replaced by an empty text, because a string view cannot be made
    // from a null pointer.
    m_accountText = qmt_account::PasswordAccountText(format, user->GetID(), user->GetEmail() ? user->GetEmail() : u"",
                                                     user->GetName() ? user->GetName() : u"");
}

CUpdatePasswordDlg::~CUpdatePasswordDlg()
{
    qmt_account::WipeSecret(m_currentPassword);
    qmt_account::WipeSecret(m_newPassword);
}

void CUpdatePasswordDlg::DoDataExchange(CDataExchange& dx)
{
    if (!dx.IsSaving())
        DDX_Text(dx, 1028, m_accountText);
    DDX_Text(dx, 1029, m_currentPassword);
    DDX_Text(dx, 1030, m_newPassword);
}

bool CUpdatePasswordDlg::OnInitDialog()
{
    UpdateData(false);
    qmt_account::SetUpPasswordField(*this, 1029, 1031);
    qmt_account::SetUpPasswordField(*this, 1030, 1032);
    return true;
}

void CUpdatePasswordDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const int minimum = m_settings != nullptr
                            ? m_settings->GetSetting("SetPasswordDlgMinPasswordLength", true)->GetInt(kDefaultMinimumLength)
                            : kDefaultMinimumLength;
    // With a minimum of 8, a password of 7 characters stops here and no request is sent. A minimum
    // of 0 or less lets even an empty password through to the service.
    if (qmt_account::IsPasswordTooShort(m_newPassword, minimum)) {
        MessageBox(PasswordTooShortStringId, MessageIcon::Error, MessageButtons::Ok,
                   {QString::number(std::max(minimum, 0))});
        if (QWidget* edit = GetDlgItem(1030))
            edit->setFocus();
        return;
    }
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->UpdatePassword(m_currentPassword.c_str(), m_newPassword.c_str());
    }
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true) || result != 0) {
        // An end code of 0 means the dialog stays open, so the focus returns to the current
        // password for another try. When the request result has ended the dialog, the focus is
        // left alone.
        if (GetEndCode() == 0)
            if (QWidget* edit = GetDlgItem(1029))
                edit->setFocus();
        return;
    }
    EndDialog(IDOK);
}
