#pragma once
// CSchedulesDlg: the list from which the user picks the schedule to open.
// The caller owns the records (they must outlive the dialog), writes the api
// id to preselect into m_selectedApiId and reads the chosen one after IDOK.
// DoModal answers IDOK, IDCANCEL, or 1001 to 1003 when the activation of an
// inactive schedule ended with a lost login, a missing schedule or a
// schedule to reopen.

#include "ScheduleListRules.h"

#include <ResizeDialog.h>
#include <string>
#include <vector>

class CCustomListCtrl;
namespace qmt_rest_api {
class IApiSchedule;
class IRestAPI;
} // namespace qmt_rest_api
namespace qmt_settings {
class ISettings;
}

class CSchedulesDlg : public CResizeDialog
{
    Q_OBJECT
public:
    CSchedulesDlg(qmt_rest_api::IRestAPI* rest, qmt_settings::ISettings* settings,
                  const std::vector<qmt_rest_api::IApiSchedule*>& schedules, QWidget* parent = nullptr);

    std::u16string m_selectedApiId;

    // The rows in the order shown, and the visible column kinds.
    const std::vector<qmt_account::ScheduleRow>& Rows() const { return m_shown; }
    const std::vector<int>& Columns() const { return m_columns; }
    // A click on the heading of the visible column at the position (counted
    // from 1 behind the hidden column).
    void OnColumnClick(int position);
    // Toggles a column-menu command's setting and fills the list again.
    void ToggleMenuCommand(int command);
    // The api id of the selected row; empty without one.
    std::u16string SelectedApiId() const;

    void SetupColumns();
    void FillList(std::int32_t selectId);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void done(int result) override;

private:
    void OnColumnsMenu();
    void UpdateOkButton();
    int SelectedId() const;

    qmt_rest_api::IRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    std::vector<qmt_account::ScheduleRow> m_rows;
    std::vector<qmt_account::ScheduleRow> m_shown;
    std::vector<int> m_columns;
    std::u16string m_dateFormat;
    std::u16string m_timeFormat;
    bool m_filling = false;
    CCustomListCtrl* m_list = nullptr;
};

// The save-settings callback of the dialog's keys.
void MarkSchedulesDlgSettingsToSave(qmt_settings::ISettings* settings);
