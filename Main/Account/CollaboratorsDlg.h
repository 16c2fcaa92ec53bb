#pragma once
// CCollaboratorsDlg: the collaborators of the open schedule, for its owner
// and admins: invite, change the admin flag and note, delete, find. Every
// change goes to the service at once, and the list changes only by what the
// service answered (result 0). The dialog owns the records it is given.
// DoModal answers 1 (closed), 2 (cancelled), or 1001 to 1003 when a request
// lost the login, the schedule or asks to reopen it.

#include "CollaboratorListDlg.h"

#include <string>
#include <vector>

namespace qmt_rest {
class CRestAPI;
}
namespace qmt_rest_api {
class IApiSchedule;
class IApiScheduleCollaborator;
} // namespace qmt_rest_api
namespace qmt_settings {
class ISettings;
}

class CCollaboratorsDlg : public CCollaboratorListDlg
{
    Q_OBJECT
public:
    // Takes over the records; of the schedule only its api id is kept.
    CCollaboratorsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                      qmt_rest_api::IApiSchedule* schedule,
                      std::vector<qmt_rest_api::IApiScheduleCollaborator*> records, QWidget* parent = nullptr);
    ~CCollaboratorsDlg() override;

protected:
    bool OnInitDialog() override;
    void done(int result) override;

    void FillList(std::int32_t selectId) override;
    void UpdateButtons() override;
    void OnEdit() override;

private:
    qmt_account::CollaboratorRow MakeRow(qmt_rest_api::IApiScheduleCollaborator* record) const;
    void OnAdd();
    void OnDelete();
    qmt_rest_api::IApiSchedule* Schedule() const;

    qmt_rest::CRestAPI* m_rest;
    // The open schedule as its api id: the client's record is read afresh
    // whenever it is needed (Schedule(), null once another one is open).
    std::u16string m_scheduleApiId;
    std::vector<qmt_rest_api::IApiScheduleCollaborator*> m_records;
};

// The save-settings callback of the dialog's keys.
void MarkCollaboratorsSettingsToSave(qmt_settings::ISettings* settings);
