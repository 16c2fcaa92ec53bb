#pragma once
// The two small dialogs of the collaborators list: CAddCollaboratorsDlg
// invites people by e-mail address (one per line) in one request, and
// CCollaboratorDlg changes one collaborator's admin flag and note. Each ends
// with IDOK only when the service accepted the request (result 0), handing
// over the records the service returned; otherwise it stays open and says
// why. 1001 to 1003 end them for a lost login, a missing schedule or a
// schedule to reopen. Only the schedule's owner sets the admin flag.

#include <Dialog.h>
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

class CAddCollaboratorsDlg : public CDialog
{
    Q_OBJECT
public:

    CAddCollaboratorsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                         qmt_rest_api::IApiSchedule* schedule, QWidget* parent = nullptr);
    // Releases returned records the caller did not take.
    ~CAddCollaboratorsDlg() override;

    std::u16string m_emails;
    int m_admin = 0;
    int m_rights = 0;
    std::u16string m_note;
    int m_sendInvitation = 0;

    // The records of the new collaborators; the caller takes them over
    // (clearing the vector).
    std::vector<qmt_rest_api::IApiScheduleCollaborator*> m_added;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    qmt_rest_api::IApiSchedule* m_schedule;
};

class CCollaboratorDlg : public CDialog
{
    Q_OBJECT
public:

    CCollaboratorDlg(qmt_rest::CRestAPI* rest, qmt_rest_api::IApiSchedule* schedule,
                     qmt_rest_api::IApiScheduleCollaborator* collaborator, QWidget* parent = nullptr);
    ~CCollaboratorDlg() override;

    std::u16string m_email;
    std::u16string m_name;
    std::u16string m_status;
    int m_admin = 0;
    std::u16string m_note;

    // The service's record after IDOK (never null then); the caller takes
    // it over (setting the member to null).
    qmt_rest_api::IApiScheduleCollaborator* m_updated = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_rest::CRestAPI* m_rest;
    qmt_rest_api::IApiSchedule* m_schedule;
    qmt_rest_api::IApiScheduleCollaborator* m_collaborator;
};
