/*
 * Collects an e-mail address, a password and the remember flag, and logs in with them. The
 * constructor settles the flag and connects the links, OnInitDialog offers the earlier addresses,
 * and OnOK checks the input, calls the client and writes the settings only after success.
 * DoDataExchange moves the three public members to and from the controls, so they are current only
 * after UpdateData(true).
 */
#include "LoginDlg.h"

#include "AccountControls.h"
#include "LoginHistory.h"

#include <PlatformServices.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <StringToolkit.h>
#include <qmt_settings.h>

using namespace qmt_platform;

namespace {

// The e-mail is empty or holds no "@".
constexpr int LoginEmailInvalidStringId = 6034;

} // namespace

CLoginDlg::CLoginDlg(qmt_rest_api::IRestAPI* rest, qmt_settings::ISettings* settings, std::u16string email,
                     int remember, QWidget* parent)
    : CDialog(322, parent), m_email(std::move(email)), m_rest(rest), m_settings(settings)
{
    // The flag ends as 0 or 1 in either branch; a negative argument without settings gives 0.
    if (remember < 0)
        m_remember = settings && settings->GetSetting("LoginDlgRememberMe", false)->GetBool(false) ? 1 : 0;
    else
        m_remember = remember > 0 ? 1 : 0;
    for (int id : {1465, 1466}) {
        if (auto* link = Control<QLabel>(id)) {
            link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            // QLabel emits linkActivated only while it does not open links by itself.
            link->setOpenExternalLinks(false);
            connect(link, &QLabel::linkActivated, this, [this, id] { OnLinkClicked(id); });
        }
    }
}

void CLoginDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1011, m_email);
    DDX_Text(dx, 1017, m_password);
    DDX_Check(dx, 1009, m_remember);
}

bool CLoginDlg::OnInitDialog()
{
    qmt_account::SetUpPasswordField(*this, 1017, 1021);
    auto* emailBox = Control<QComboBox>(1011);
    if (emailBox != nullptr && m_settings != nullptr) {
        emailBox->setEditable(true);
        for (const std::u16string& entry : qmt_account::LoadLoginEmailHistory(*m_settings))
            emailBox->addItem(ToQString(entry));
    }
    // Has to follow the filling of the box: the first item added to an empty QComboBox becomes the
    // current one and would replace the given e-mail.
    UpdateData(false);
    if (!m_email.empty()) {
        if (auto* password = Control<QLineEdit>(1017))
            password->setFocus();
        return false;
    }
    if (emailBox != nullptr)
        emailBox->setFocus();
    return true;
}

void CLoginDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Trimmed in place, so the check, the login and the history all use the same text.
    stk::TrimString(m_email, m_email);
    auto* emailBox = Control<QComboBox>(1011);
    if (m_email.empty() || m_email.find(u'@') == std::u16string::npos) {
        MessageBox(LoginEmailInvalidStringId, MessageIcon::Error);
        if (emailBox != nullptr)
            emailBox->setFocus();
        return;
    }
    // The password goes as typed: blanks at either end may belong to it.
    if (m_rest == nullptr)
        return;
    int result;
    {
        qmt_rest::CWaitCursor wait;
        result = m_rest->Login(m_email.c_str(), m_password.c_str(), m_remember != 0);
    }
    // Nothing is stored after a failure, so a mistyped address stays out of the history.
    if (result != 0) {
        if (emailBox != nullptr)
            emailBox->setFocus();
        return;
    }
    if (m_settings != nullptr) {
        qmt_account::AddLoginEmailToHistory(*m_settings, m_email);
        m_settings->SetBool("LoginDlgRememberMe", m_remember != 0);
    }
    EndDialog(IDOK);
}

std::u16string CLoginDlg::LinkAddress(int controlId) const
{
    const char16_t* page = controlId == 1465 ? u"forgot-password" : controlId == 1466 ? u"signup" : nullptr;
    // The address is built by CRestAPI itself. A null client or another implementation of the
    // interface fails the cast, gives an empty address, and OnLinkClicked opens nothing.
    auto* rest = dynamic_cast<qmt_rest::CRestAPI*>(m_rest);
    if (page == nullptr || rest == nullptr)
        return {};
    return rest->BuildWebAppUrl(page, {});
}

void CLoginDlg::OnLinkClicked(int controlId)
{
    const std::u16string address = LinkAddress(controlId);
    if (!address.empty())
        OpenLink(ToQString(address));
}

void MarkLoginSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave("LastLoginEmail");
    settings->MarkKeyToSave("LoginDlgRememberMe");
}
