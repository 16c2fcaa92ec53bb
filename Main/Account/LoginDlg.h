#pragma once
// CLoginDlg: asks for e-mail and password and logs in through the REST
// client. DoModal answers IDOK only after a successful login (the client
// then holds the new login), else IDCANCEL. A failed login keeps the dialog
// open; the client has shown why.

#include <Dialog.h>
#include <string>

namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

class CLoginDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 322;

    // `remember` < 0 takes "LoginDlgRememberMe"; 0 or 1 sets the box.
    CLoginDlg(qmt_rest_api::IRestAPI* rest, qmt_settings::ISettings* settings, std::u16string email,
              int remember, QWidget* parent = nullptr);

    std::u16string m_email;
    std::u16string m_password;
    int m_remember = 0;

    // The address of the web application's page for a link control (1465
    // forgotten password, 1466 sign up); empty for another control.
    std::u16string LinkAddress(int controlId) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnLinkClicked(int controlId);

    qmt_rest_api::IRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
};

// The save-settings callback of the dialog's keys.
void MarkLoginSettingsToSave(qmt_settings::ISettings* settings);
