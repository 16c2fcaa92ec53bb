#pragma once
// CScheduleDlg: creates a schedule on the service (an empty api id) or edits
// the settings of an existing one. It sends the request itself and ends with
// IDOK only when the service accepted it (result 0); otherwise it stays open
// and the reason has been shown. DoModal also answers IDCANCEL, or 1001 to
// 1003 when a request ended with a lost login, a missing schedule or a
// schedule to reopen.

#include "ScheduleSettingsRules.h"

#include <Dialog.h>
#include <cstdint>
#include <string>

namespace qmt_rest {
class CRestAPI;
}

class CScheduleDlg : public CDialog
{
    Q_OBJECT
public:
    CScheduleDlg(qmt_rest::CRestAPI* rest, std::u16string scheduleApiId, QWidget* parent = nullptr);
    ~CScheduleDlg() override;

    bool IsEditMode() const { return !m_scheduleApiId.empty(); }

    // In: the settings to edit (edit mode) and the schedule's id; out: what
    // was sent.
    qmt_account::ScheduleSettings m_settings;
    std::int32_t m_scheduleId = -1;
    // Out (create mode): the new schedule's api id, and whether the user
    // asked to open it.
    std::u16string m_createdApiId;
    bool m_openCreatedSchedule = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ArrangeForEdit();
    void OnSelfHostedClicked();
    void OnSelfHostingSettings();
    int SendRequest(const std::u16string& body);

    qmt_rest::CRestAPI* m_rest;
    std::u16string m_scheduleApiId;
    // An edited schedule that is self-hosted already: the service keeps its
    // database password unless a new one is typed.
    bool m_passwordStored = false;
};
