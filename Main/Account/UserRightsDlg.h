#pragma once
// The user-rights dialogs of the open schedule, for its owner and admins.
// CUserRightsDlg lists every collaborator with the rights held and opens
// CUserSpecificationDlg for one of them; that dialog edits the rights kind,
// the description, the options of a read-only user
// (CUserSpecificationReadOnlyDlg) and the pages of a restricted user
// (RestrictedAccessDlgs.h), and posts the user's permit with the
// access changes as one change document. Who may change rights is checked
// when the change is asked for, not only shown on the buttons; the owner's
// and the admins' rights stay full. Only a post answered with result 0
// ends the permit dialog with OK.

#include "CollaboratorListDlg.h"
#include "RightsRules.h"

#include <Dialog.h>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
class IEmployeeAccess;
class IGroupAccess;
class IUserPermit;
} // namespace qmt_data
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

class CUserRightsDlg : public CCollaboratorListDlg
{
    Q_OBJECT
public:
    // The records stay the caller's; the dialog sorts the vector in place.
    // The open schedule is read from the client whenever it is needed.
    CUserRightsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings, qmt_data::IData* data,
                   qmt_rest_api::IApiSchedule* schedule,
                   std::vector<qmt_rest_api::IApiScheduleCollaborator*>& collaborators, QWidget* parent = nullptr);

    // The rights of a collaborator (full for the owner and the admins).
    std::int32_t UserRightsOf(qmt_rest_api::IApiScheduleCollaborator& collaborator) const;
    // Opens the permit dialog for the selected collaborator, when the
    // logged-in user may change that collaborator's rights.
    void OnEdit() override;

protected:
    bool OnInitDialog() override;
    void done(int result) override;
    void FillList(std::int32_t selectId) override;
    void UpdateButtons() override;

private:
    qmt_account::CollaboratorRow MakeRow(qmt_rest_api::IApiScheduleCollaborator* record) const;
    qmt_data::IUserPermit* PermitOf(qmt_rest_api::IApiScheduleCollaborator& collaborator) const;
    bool MayEdit(qmt_rest_api::IApiScheduleCollaborator* record) const;
    qmt_rest_api::IApiSchedule* Schedule() const;

    qmt_rest::CRestAPI* m_rest;
    qmt_data::IData* m_data;
    std::vector<qmt_rest_api::IApiScheduleCollaborator*>& m_records;
};

class CUserSpecificationDlg : public CDialog
{
    Q_OBJECT
public:
    // `permit` is a detached item the caller owns; the dialog reads
    // the access entries of its collaborator.
    CUserSpecificationDlg(qmt_rest::CRestAPI* rest, qmt_data::IData* data, qmt_data::IUserPermit* permit,
                          QWidget* parent = nullptr);
    ~CUserSpecificationDlg() override;

    std::u16string m_email;
    std::u16string m_name;
    int m_rights = qmt_account::RightsRestricted;
    std::u16string m_description;
    // Read by the restricted-access pages (sort order, name formats).
    qmt_settings::ISettings* m_settings = nullptr;

    // The document the confirmed values post; "{}" never happens: the user
    // permit is always in it.
    std::u16string ChangesJSON();
    // The read-only options as confirmed in their dialog (tests call it
    // with the values a user would confirm).
    void ApplyReadOnly(const qmt_account::ReadOnlyOptions& confirmed);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateButtons();
    void OnReadOnlySettings();
    void OnRestrictedRights();

    qmt_rest::CRestAPI* m_rest;
    qmt_data::IData* m_data;
    qmt_data::IUserPermit* m_permit;
    std::vector<qmt_data::IGroupAccess*> m_storedGroups;
    std::vector<qmt_data::IEmployeeAccess*> m_storedEmployees;
    std::vector<qmt_data::IGroupAccess*> m_groups;       // detached, owned
    std::vector<qmt_data::IEmployeeAccess*> m_employees; // detached, owned
};

class CUserSpecificationReadOnlyDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CUserSpecificationReadOnlyDlg(QWidget* parent = nullptr);
    qmt_account::ReadOnlyOptions m_options;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The save-settings callback of the rights list's keys.
void MarkUserRightsSettingsToSave(qmt_settings::ISettings* settings);
