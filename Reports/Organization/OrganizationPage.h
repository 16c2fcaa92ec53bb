#pragma once
// The settings page of an organisation report: the common controls (title,
// extra text) and the paper orientation for print, whose default is the
// report's row. Reports with options of their own extend it.

#include <ReportPrinterOrientationDlg.h>
#include <ReportTable.h>
#include <ReportsChildBaseDlg.h>

namespace qmt_reports {

class COrganizationPage : public CReportsChildBaseDlg
{
    Q_OBJECT
public:
    COrganizationPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId);

    // The orientation (after the options of a page that extends it), then
    // the controls.
    void LoadSettings() override;
    // The controls, then the orientation.
    void SaveSettings() override;

protected:
    bool OnInitDialog() override;

    const ReportTableRow& m_row;

private:
    CReportPrinterOrientationDlg* m_orientation = nullptr;
};

} // namespace qmt_reports
