/*
 * Provides the half-year schedule report and its settings page, which meet only in the stored
 * settings. The page writes the half and the year under the report's prefix, and the report reads
 * the same keys, checks them and turns them into a first and last day. Both start from the
 * half-year containing today and apply the same limits, so they agree on missing or odd values.
 * The export class joins the report with the export writer in one object, and the entry's Export
 * builds and runs it.
 */
#include "ScheduleHalfYear.h"

#include <NumericEdits.h>
#include <QComboBox>
#include <QtText.h>
#include <ReportsApp.h>
#include <qmt_settings.h>

#include <algorithm>
#include <tuple>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportScheduleHalfYear";
constexpr int kTitleString = 55941;
constexpr std::int32_t kFirstYear = 1601;
constexpr std::int32_t kLastYear = 9999;
constexpr int kFirstHalfString = 55950;
constexpr int kSecondHalfString = 55951;
constexpr int IDC_HALF = 1407;
constexpr int IDC_YEAR = 1033;
constexpr int IDC_YEAR_SPIN = 1034;

// Today's half (0 January to June, 1 July to December) and year.
std::pair<std::int32_t, std::int32_t> TodaysHalfYear()
{
    // Takes the month from the first day of the current month's range. June gives half 0 and July
    // gives half 1.
    DayNumber monthStart = 0;
    DayNumber monthEnd = 0;
    CReportBase::GetCurrentMonthRange(monthStart, monthEnd);
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(monthStart, month, day, year);
    return {month <= 6 ? 0 : 1, static_cast<std::int32_t>(year)};
}

// Gets the report application behind the general plug-in interface. Any other kind of application
// ends in an exception, so callers can use the returned reference without a check.
CReportsApp& ScheduleReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

} // namespace

void AddScheduleReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix)
{
    static constexpr const char* kKeys[] = {
        "HideEmptyEmployees",     "AnonymizeAbsences",
        "Utilization",            "Legend",
        "ListNotes",              "StatisticsTable",
        "PrinterOrientation",     "PrinterFontSize",
        "PrinterRowHeaderWidth",  "PrinterRowHeaderWidthMetricSystem",
        "PrinterDatePeriodPerPage", "PrinterEnableMultiplePeriodsPerPage",
        "HtmlImageWidth",         "HtmlImageRowHeaderWidth",
        "HtmlImageFontSize",
    };
    // Each full key is the prefix followed directly by the name, as in
    // "ReportScheduleHalfYearLegend". The joined string is a temporary that lives only until the
    // call returns.
    for (const char* key : kKeys)
        settings.MarkKeyToSave((prefix + key).c_str());
}

void CReportScheduleHalfYearBase::HalfYearRange(std::int32_t half, std::int32_t year, DayNumber& start,
                                                DayNumber& end)
{
    // Expects a half of 0 or 1, which gives month 1 or 7. The end is found by going six months on
    // and one day back: 1 July leads to 1 January and then to 31 December, so month lengths need
    // no table.
    start = DateToDayNumber(static_cast<std::uint32_t>(half * 6 + 1), 1, static_cast<std::uint32_t>(year));
    end = start;
    AddMonths(end, 6);
    --end;
}

CReportScheduleHalfYearBase::CReportScheduleHalfYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleBase(kind, kPrefix, host)
{
    SetDefaultTitle(LoadResourceString(kTitleString));
    // Today's values are only the fallbacks for the two reads below. The date range is set last,
    // from the checked values.
    const auto [todayHalf, year] = TodaysHalfYear();
    LoadScheduleSettings();

    m_half = ReadInt("HalfYear", todayHalf);
    // Only 0 and 1 name a half; anything else (possible only by editing the
    // configuration) counts as the first half.
    if (m_half != 0 && m_half != 1)
        m_half = 0;
    m_year = std::clamp(ReadInt("Year", year), kFirstYear, kLastYear);
    HalfYearRange(m_half, m_year, m_startDate, m_endDate);
}

// The order of the base classes matters: the half-year part is constructed first and sets the date
// range, then the export part completes the report's data for that range. The cast hands the
// export part the report within this same object.
CReportScheduleHalfYearExport::CReportScheduleHalfYearExport(CReportsApp& app)
    : CReportScheduleHalfYearBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportScheduleExportBase(static_cast<CReportScheduleHalfYearBase&>(*this), app)
{
}

CReportScheduleHalfYearExport::CReportScheduleHalfYearExport(const ReportHost& host,
                                                             qmt_app_api::IResourceModule* resources,
                                                             const ReportResourceIds* ids)
    : CReportScheduleHalfYearBase(qmt_app_api::ReportOutputExport, host),
      CReportScheduleExportBase(static_cast<CReportScheduleHalfYearBase&>(*this), host.settings, resources, ids)
{
}

// Stops the build if the report table names another page template for this report.
static_assert(CReportScheduleHalfYearEntry::Row.pageTemplateId == 30933);

CReportScheduleHalfYearDlg::CReportScheduleHalfYearDlg(qmt_app_api::CPluginApp& app)
    : CReportScheduleBaseDlg(CReportScheduleHalfYearEntry::Row.pageTemplateId, app, kPrefix, kTitleString)
{
    // Fills both members before any stored setting is read; LoadSettings uses them as its
    // fallbacks.
    std::tie(m_halfIndex, m_year) = TodaysHalfYear();
}

bool CReportScheduleHalfYearDlg::OnInitDialog()
{
    const bool result = CReportScheduleBaseDlg::OnInitDialog();
    if (auto* half = Control<QComboBox>(IDC_HALF)) {
        half->clear();
        half->addItem(qmt_platform::ToQString(CReportBase::LoadResourceString(kFirstHalfString)));
        half->addItem(qmt_platform::ToQString(CReportBase::LoadResourceString(kSecondHalfString)));
        // The order of the two items is what gives the index its meaning: 0 is the first half and
        // 1 the second, the same values that are stored.
        half->setCurrentIndex(m_halfIndex);
    }
    if (auto* edit = Control<CIntEdit>(IDC_YEAR)) {
        edit->m_blankValue = m_year;
        edit->SetRange(kFirstYear, kLastYear);
        // Fills the year only into an empty edit, so text that is already there stays.
        if (edit->text().isEmpty())
            edit->SetValue(m_year);
        if (auto* spin = Control<CCustomSpinButtonCtrl>(IDC_YEAR_SPIN))
            spin->SetBuddy(edit);
    }
    return result;
}

void CReportScheduleHalfYearDlg::DoDataExchange(CDataExchange& dx)
{
    CReportScheduleBaseDlg::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_HALF, m_halfIndex);
    // A combo box without a selection reports -1; that and any other value but 1 is saved as the
    // first half.
    if (dx.IsSaving() && m_halfIndex != 1)
        m_halfIndex = 0;
    auto* edit = Control<CIntEdit>(IDC_YEAR);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        edit->Validate();
        m_year = edit->GetValue();
    } else {
        // Takes back the value SetValue returns, so the member follows what the edit accepted.
        m_year = edit->SetValue(m_year);
    }
}

void CReportScheduleHalfYearDlg::LoadSettings()
{
    LoadSchedulePageSettings();
    m_halfIndex = ReadSettingInt(Settings(), Key("HalfYear"), m_halfIndex);
    if (m_halfIndex != 0 && m_halfIndex != 1)
        m_halfIndex = 0;
    m_year = std::clamp(ReadSettingInt(Settings(), Key("Year"), m_year), kFirstYear, kLastYear);
    // The controls are filled only after both members have been read and limited; the other way
    // round they would show the old values.
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleHalfYearDlg::SaveSettings()
{
    // Reads the controls into the members first, as the members are what gets stored below.
    UpdateDataAll(true);
    SaveSchedulePageSettings();
    if (qmt_settings::ISettings* settings = Settings()) {
        settings->SetInt(Key("HalfYear").c_str(), m_halfIndex);
        settings->SetInt(Key("Year").c_str(), m_year);
    }
}

void CReportScheduleHalfYearEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    AddScheduleReportSettingKeys(settings, kPrefix);
}

int CReportScheduleHalfYearEntry::Export(qmt_app_api::CPluginApp& app)
{
    // Constructing the object already loads the settings and completes the data; Run then writes
    // the output and gives the result code.
    CReportScheduleHalfYearExport output(ScheduleReportsApp(app));
    return output.Run();
}

} // namespace qmt_reports
