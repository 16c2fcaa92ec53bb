#pragma once
// StaffViewSettingsPage.h: the staff view's page of the host's view settings
// dialog: which columns the staff list shows, the default widths of its
// columns, the rows in the colours of their items and the title's period
// form. Like the other pages (ViewSettingsPages.h) it writes only the
// settings whose values the planner changed.

#include "ViewSettingsPages.h"

#include <set>
#include <string>

class CViewSettingsChildStaffViewDlg : public CViewSettingsPage
{
    Q_OBJECT
public:
    static const int kTemplateId;
    explicit CViewSettingsChildStaffViewDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    void LoadSettings() override;
    void SaveSettings() override;

    std::set<int> m_columns;
    int m_predefinedWidth = 100;
    int m_shiftTypeWidth = 100;
    int m_leaveTypeWidth = 120;
    bool m_customColors = false;
    bool m_periodStartEnd = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillColumns();

    std::u16string m_loadedColumns;
};
