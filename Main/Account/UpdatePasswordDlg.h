#pragma once
// CUpdatePasswordDlg: the logged-in user sets a new password with the
// current one. DoModal answers IDOK only after the service accepted it
// (result 0), IDCANCEL, or 1001 to 1003 for a lost login, a missing schedule
// or a schedule to reopen; a refusal keeps it open, the reason shown.
// Passwords go as typed, blanks included.

#include <Dialog.h>
#include <string>

namespace qmt_rest {
class CRestAPI;
}
namespace qmt_settings {
class ISettings;
}

class CUpdatePasswordDlg : public CDialog
{
    Q_OBJECT
public:
    CUpdatePasswordDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    ~CUpdatePasswordDlg() override;

    std::u16string m_accountText;
    std::u16string m_currentPassword;
    std::u16string m_newPassword;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
};
