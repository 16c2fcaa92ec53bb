#pragma once
// The settings page of an organisation report: the common controls (title,
// extra text) and the paper orientation for print, whose default is the
// report's row. Reports with options of their own extend it;
// COrganizationColorsPage adds the colours check of the reports that can
// show the colours of their items.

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

// The page with the colours check 1340 (the report's key "Colors").
class COrganizationColorsPage : public COrganizationPage
{
    Q_OBJECT
public:
    using COrganizationPage::COrganizationPage;

    void LoadSettings() override;
    void SaveSettings() override;

    bool m_colors = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_reports
