#pragma once
// The settings pages of the two roster reports: one base with the filter,
// the notes option and the embedded print options (orientation, font size,
// row-header width in the user's unit, days per period, several periods on
// a page), and per report its range: two dates, or one of the dynamic
// ranges offered by the option list.

#include <ReportTable.h>
#include <ReportsChildBaseDlg.h>
#include <ReportsDynamicDateRangeBaseDialog.h>

#include <string>

namespace qmt_reports {

// The row-header width shown in the dialog's unit from its stored form
// (hundredths of a centimetre or an inch).
double RowHeaderWidthForDialog(int stored, bool storedMetric, bool dialogMetric);
// The stored form of a width: × 100, rounded half away from zero.
int StoredRowHeaderWidth(double width);

class CReportRosterBasePrinterDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 30925;
    explicit CReportRosterBasePrinterDlg(qmt_settings::ISettings* settings);

    qmt_settings::ISettings* m_settings;
    bool m_metric = true;
    int m_orientationIndex = 1;
    double m_fontSize = 10.0;
    double m_rowHeaderWidth = 3.0;
    int m_daysPerPage = 7;
    bool m_multiplePeriodsPerPage = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportRosterBaseDlg : public CReportsFilterChildBaseDlg
{
    Q_OBJECT
public:
    CReportRosterBaseDlg(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId);

    // The notes option only for a user who may see some notes; the filter
    // caption; the extra-text button.
    void UpdateControls() override;

    CReportRosterBasePrinterDlg* GetPrinterDlg() const { return m_printer; }
    bool m_listNotes = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void LoadRosterPageSettings();
    void SaveRosterPageSettings();

private:
    CReportRosterBasePrinterDlg* m_printer = nullptr;
};

class CReportRosterMiscDlg : public CReportRosterBaseDlg
{
    Q_OBJECT
public:
    explicit CReportRosterMiscDlg(qmt_app_api::CPluginApp& app);
    void LoadSettings() override;
    void SaveSettings() override;

    DayNumber m_startDate = 0;
    DayNumber m_endDate = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportRosterSpecialDlg : public CReportRosterBaseDlg
{
    Q_OBJECT
public:
    explicit CReportRosterSpecialDlg(qmt_app_api::CPluginApp& app);
    void LoadSettings() override;
    void SaveSettings() override;

    int m_rangeIndex = -1;
    CReportsDynamicDateRangeBaseDialog m_ranges;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_reports
