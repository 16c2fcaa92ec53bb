#pragma once
// CSelfHostingSettingsDlg: the connection details of a self-hosted schedule's
// database server, edited on copies that the schedule dialog takes back
// after IDOK (all but the schema name). The connection test sends them to
// the service, which tries them and stores nothing. DoModal answers IDOK,
// IDCANCEL, or 1001 to 1003 when the test ended with a lost login, a missing
// schedule or a schedule to reopen.

#include "ScheduleSettingsRules.h"

#include <Dialog.h>
#include <string>

namespace qmt_rest {
class CRestAPI;
}

class CSelfHostingSettingsDlg : public CDialog
{
    Q_OBJECT
public:
    // An empty api id: the schedule is being created. `passwordStored`: the
    // service holds a password for the schedule, so the field may stay empty.
    CSelfHostingSettingsDlg(qmt_rest::CRestAPI* rest, std::u16string scheduleApiId, bool passwordStored,
                            QWidget* parent = nullptr);
    ~CSelfHostingSettingsDlg() override;

    qmt_account::SelfHostedServer m_server;

    // Reads and checks the controls; shows the message and focuses the
    // control at fault when the check fails.
    bool CheckInput();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnTestConnection();

    qmt_rest::CRestAPI* m_rest;
    std::u16string m_scheduleApiId;
    bool m_passwordStored;
};
