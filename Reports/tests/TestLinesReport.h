#pragma once
// A report of the tests' own that goes through the report-entry template:
// it shows the lines of its setting "ReportTestLinesLines" (separated by
// ";"), one numbered line each, under its title: printed, as an HTML page
// (a data table) and exported (the selected groups as caption, then one row
// per line; as iCalendar one all-day event per line, the first on today).
// It is registered only by the tests; production reports join through
// Table/ReportTable.cpp the same way.

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrinterOrientationDlg.h>
#include <ReportsChildBaseDlg.h>
#include <ReportRows.h>
#include <array>
#include <vector>

namespace test_reports {

// One row of the report.
struct LineRow
{
    int number = 0;
    std::u16string text;
};

// The data class: the rows the report shows.
class CReportTestLinesBase : public qmt_reports::CReportBase
{
public:
    CReportTestLinesBase(qmt_app_api::ReportOutputKind kind, qmt_settings::ISettings* settings);
    CReportTestLinesBase(qmt_app_api::ReportOutputKind kind, const qmt_reports::ReportHost& host);

    // The common keys, then the report's own.
    void Load();
    const std::vector<LineRow>& Rows() const { return m_rows; }

    static const std::array<qmt_reports::ReportColumn<LineRow>, 2> Columns;

private:
    std::vector<LineRow> m_rows;
};

// The page: the title as heading, the lines as a data table, the extra text
// and the footer.
class CReportTestLinesHtml final : public CReportTestLinesBase, public qmt_reports::CReportHtmlBase
{
public:
    explicit CReportTestLinesHtml(CReportsApp& app);
    int Run() override;
};

// The export: the caption of the selected groups, a row of column titles
// when "ReportsExportHeaderRow" is on, one row per line (its number as an
// integer); as iCalendar one all-day event per line.
class CReportTestLinesExport final : public CReportTestLinesBase, public qmt_reports::CReportExportBase
{
public:
    explicit CReportTestLinesExport(CReportsApp& app);
    int Run() override;

private:
    void WriteRows();
    void WriteEvents();
};

// The settings page: built from the page template of the report's row, with
// the lines in edit 1001, the filter choice and the paper orientation shown
// for print.
class CReportTestLinesPage : public qmt_reports::CReportsFilterChildBaseDlg
{
    Q_OBJECT
public:
    explicit CReportTestLinesPage(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    std::u16string m_lines;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    qmt_reports::CReportPrinterOrientationDlg* m_orientation = nullptr;
};

struct CReportTestLinesEntry
{
    static constexpr qmt_reports::ReportTableRow Row{
        u"VM6ReportTestLines", 7, qmt_reports::ReportSelection::Groups, false, 15, 9901, 51507, 9902,
        "ReportTestLines", 2, nullptr};
    using Page = CReportTestLinesPage;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace test_reports
