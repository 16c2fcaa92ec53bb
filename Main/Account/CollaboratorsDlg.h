#pragma once
// CCollaboratorsDlg: the collaborators of the open schedule, for its owner
// and admins: invite, change the admin flag and note, delete, find. Every
// change goes to the service at once, and the list changes only by what the
// service answered (result 0). The dialog owns the records it is given.
// DoModal answers 1 (closed), 2 (cancelled), or 1001 to 1003 when a request
// lost the login, the schedule or asks to reopen it.

#include "CollaboratorRules.h"

#include <ResizeDialog.h>
#include <StringFormatter.h>
#include <string>
#include <vector>

class CCustomListCtrl;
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

class CCollaboratorsDlg : public CResizeDialog
{
    Q_OBJECT
public:
    // Takes over the records; of the schedule only its api id is kept.
    CCollaboratorsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                      qmt_rest_api::IApiSchedule* schedule,
                      std::vector<qmt_rest_api::IApiScheduleCollaborator*> records, QWidget* parent = nullptr);
    ~CCollaboratorsDlg() override;

    // The rows in the order shown, and the visible column kinds.
    const std::vector<qmt_account::CollaboratorRow>& Rows() const { return m_rows; }
    const std::vector<int>& Columns() const { return m_columns; }
    // The collaborator id of the selected row; -1 without one.
    std::int32_t SelectedId() const;
    void SelectId(std::int32_t id);
    void OnColumnClick(int position);
    // Runs the list's text search for the text from the row after the
    // selected one.
    void Find(const std::u16string& text);

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void SetupColumns();
    void FillList(std::int32_t selectId);
    void UpdateButtons();
    qmt_account::CollaboratorRow MakeRow(qmt_rest_api::IApiScheduleCollaborator* record) const;
    qmt_rest_api::IApiScheduleCollaborator* SelectedRecord() const;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnFind();
    qmt_rest_api::IApiSchedule* Schedule() const;

    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    // The open schedule as its api id: the client's record is read afresh
    // whenever it is needed (Schedule(), null once another one is open).
    std::u16string m_scheduleApiId;
    std::vector<qmt_rest_api::IApiScheduleCollaborator*> m_records;
    std::vector<qmt_account::CollaboratorRow> m_rows;
    std::vector<int> m_columns;
    stk::CStringFormatter m_nameFormat;
    std::u16string m_lastSearch;
    bool m_filling = false;
    CCustomListCtrl* m_list = nullptr;
};

// The save-settings callback of the dialog's keys.
void MarkCollaboratorsSettingsToSave(qmt_settings::ISettings* settings);
