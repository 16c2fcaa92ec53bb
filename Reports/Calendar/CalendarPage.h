#pragma once
// The settings page of the calendar report: the year, the filter, the
// report options (anonymise absences, list leave entitlements, legend),
// title and extra text, with the printer options (orientation, calendar
// height in a fixed ratio) for print and the image size for HTML embedded.

#include <ReportTable.h>
#include <ReportsChildBaseDlg.h>

namespace qmt_reports {

class CReportCalendarPrinterDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 30922;
    CReportCalendarPrinterDlg();

    int m_orientationIndex = 1; // 0 portrait, 1 landscape
    bool m_fixedRatio = true;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportCalendarHtmlDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 30923;
    explicit CReportCalendarHtmlDlg(qmt_settings::ISettings* settings);

    int m_width = 1200;
    int m_height = 350;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_settings::ISettings* m_settings;
};

class CReportCalendarDlg : public CReportsFilterChildBaseDlg
{
    Q_OBJECT
public:
    explicit CReportCalendarDlg(qmt_app_api::CPluginApp& app);
    void LoadSettings() override;
    void SaveSettings() override;
    // The leave option is disabled for a read-only user with any of the
    // restrictions on master data, statistics or read-only absences.
    void UpdateControls() override;

    CReportCalendarPrinterDlg* GetPrinterDlg() const { return m_printer; }
    CReportCalendarHtmlDlg* GetHtmlDlg() const { return m_html; }

    int m_year = 0;
    bool m_listLeaveEntitlements = false;
    bool m_anonymizeAbsences = false;
    bool m_legend = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    CReportCalendarPrinterDlg* m_printer = nullptr;
    CReportCalendarHtmlDlg* m_html = nullptr;
};

} // namespace qmt_reports
