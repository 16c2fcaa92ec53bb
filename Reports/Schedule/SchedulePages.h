#pragma once
// The settings pages of the schedule reports: one base with the options
// every schedule report has (hide empty employees, anonymise absences,
// utilisation rows, legend, notes list, statistics table and the filter),
// and two embedded options dialogs, the print options (orientation, font
// size, name column width, period per page) and the HTML image options. The
// concrete pages add their period controls.

#include <Dialog.h>
#include <ReportsChildBaseDlg.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IData;
}

namespace qmt_reports {

enum SchedulePageControl : int
{
    IDD_SCHEDULE_PRINT_OPTIONS = 30928,
    IDD_SCHEDULE_HTML_OPTIONS = 30929,
    IDC_SCHEDULE_HIDE_EMPTY = 1400,
    IDC_SCHEDULE_ANONYMIZE = 1367,
    IDC_SCHEDULE_UTILIZATION = 1394,
    IDC_SCHEDULE_LEGEND = 1389,
    IDC_SCHEDULE_LIST_NOTES = 1393,
    IDC_SCHEDULE_STATISTICS = 1396,
    IDC_SCHEDULE_ORIENTATION = 1011,
    IDC_SCHEDULE_PRINT_FONT_SIZE = 1182,
    IDC_SCHEDULE_PRINT_FONT_SIZE_SPIN = 1184,
    IDC_SCHEDULE_PRINT_UNIT = 1396,
    IDC_SCHEDULE_PRINT_HEADER_WIDTH = 1183,
    IDC_SCHEDULE_PRINT_HEADER_WIDTH_SPIN = 1185,
    IDC_SCHEDULE_PRINT_PERIOD = 1401,
    IDC_SCHEDULE_PRINT_SEVERAL_PERIODS = 1395,
    IDC_SCHEDULE_HTML_WIDTH = 1399,
    IDC_SCHEDULE_HTML_WIDTH_SPIN = 1402,
    IDC_SCHEDULE_HTML_HEADER_WIDTH = 1186,
    IDC_SCHEDULE_HTML_HEADER_WIDTH_SPIN = 1187,
    IDC_SCHEDULE_HTML_FONT_SIZE = 1403,
    IDC_SCHEDULE_HTML_FONT_SIZE_SPIN = 1404,
};

// The options of the period-per-page list: (unit, count) for each entry of
// the list. The custom options (entries "label,length" separated by U+E000 or
// line feeds, fields in double quotes when they hold a comma) when at least
// one reads well, else the ten built-in ones.
struct SchedulePeriodOption
{
    std::u16string label;
    std::int32_t unit = 0;
    std::int32_t count = 0;
};
std::vector<SchedulePeriodOption> ReadSchedulePeriodOptions(std::u16string_view custom);

// The value of a numeric edit of the dialog: read back validated (an
// invalid text is replaced by the edit's value, one outside its range is
// clamped), written as the edit shows it.
template <typename Edit, typename Value> void ExchangeNumber(CDataExchange& dx, int controlId, Value& value)
{
    auto* edit = dx.Dialog().Control<Edit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        edit->Validate();
        value = edit->GetValue();
    } else {
        value = edit->SetValue(value);
    }
}

// Which of the notes and statistics options the current user may choose: a
// user who may write somewhere (or no current user) keeps both; a user who
// is read-only everywhere loses the notes without the right to see
// read-only notes, and the statistics under a master-data visibility or
// statistics restriction.
struct ScheduleOptionRights
{
    bool listNotes = true;
    bool statistics = true;
};
ScheduleOptionRights GetScheduleOptionRights(qmt_data::IData* data);

class CReportScheduleBasePrinterDlg : public CDialog
{
    Q_OBJECT
public:
    CReportScheduleBasePrinterDlg(qmt_settings::ISettings* settings, bool metric);

    qmt_settings::ISettings* m_settings;
    bool m_metric;
    std::vector<SchedulePeriodOption> m_dateRangeOptions;
    int m_orientationIndex = 0;
    double m_fontSize = 10.0;
    double m_rowHeaderWidth = 3.0;
    int m_dateRangeIndex = 0;
    int m_multiplePeriodsPerPage = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportScheduleBaseHtmlDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CReportScheduleBaseHtmlDlg(qmt_settings::ISettings* settings);

    qmt_settings::ISettings* m_settings;
    std::int32_t m_imageWidth = 1250;
    std::int32_t m_rowHeaderWidth = 150;
    double m_fontSize = 9.0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CReportScheduleBaseDlg : public CReportsFilterChildBaseDlg
{
    Q_OBJECT
public:
    CReportScheduleBaseDlg(int templateId, qmt_app_api::CPluginApp& app, std::string prefix, int titleStringId);

    // Reads the schedule keys into the page and its options dialogs (the
    // concrete page then reads its period keys).
    void LoadSchedulePageSettings();
    // Writes them; the notes and statistics choices only while their check
    // boxes are enabled.
    void SaveSchedulePageSettings();
    // The page's values first; then a read-only user loses the notes check
    // box without the right to see read-only notes, and the statistics check
    // box under a master-data or statistics restriction.
    void UpdateControls() override;

    CReportScheduleBasePrinterDlg* m_printerDlg = nullptr;
    CReportScheduleBaseHtmlDlg* m_htmlDlg = nullptr;
    int m_hideEmptyEmployees = 0;
    int m_anonymizeAbsences = 0;
    int m_utilization = 0;
    int m_legend = 0;
    int m_listNotes = 0;
    int m_statisticsTable = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool IsEnabled(int controlId) const;
};

} // namespace qmt_reports
