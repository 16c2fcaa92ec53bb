#pragma once
// CUserProfileDlg: the logged-in user's profile at the service: the name,
// the display preferences, whether others may invite the account, and a
// new e-mail address confirmed by the password. Values of the profile that
// the lists do not know are added to them and selected, so they go back
// unchanged. DoModal answers IDOK after the service took the update (result
// 0), IDCANCEL, or 1001 to 1003; a refusal keeps the dialog open.

#include "PasswordConfirmationDlgs.h"
#include "UserAccountRules.h"

class CUserProfileDlg : public CPasswordConfirmationBaseDlg
{
    Q_OBJECT
public:
    explicit CUserProfileDlg(qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);

    qmt_account::ProfileChoices m_choices;
    std::u16string m_currentEmail;
    std::u16string m_newEmail;
    std::u16string m_name;
    int m_allowCollaboration = 0;

    // Opens the e-mail change section (the change button does the same).
    void ShowEmailChange(bool show);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillLists();
    static bool OnUserUpdateError(const CRequestError* error, std::uint64_t context);
};
