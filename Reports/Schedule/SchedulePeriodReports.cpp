/*
 * Works out the days each schedule report covers and runs the settings pages where the user picks
 * that period. A report reads its stored period during construction and turns it into a first and
 * last day: month, quarter, half year and year share one path with different period lengths, while
 * the special and misc reports each have their own. The pages keep the same choices in members.
 * Loading goes from settings to members to controls, and saving goes back the same way. A page
 * hands its choice to a report through the stored keys, so a key name has to be the same on both
 * sides.
 */
#include "SchedulePeriodReports.h"

#include <NumericEdits.h>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QtText.h>
#include <ReportsApp.h>
#include <qmt_settings.h>

#include <algorithm>
#include <tuple>

namespace qmt_reports {

namespace {

// These limits bound the years of reports and pages alike, for stored values as well as for what
// is typed.
constexpr std::int32_t kFirstYear = 1601;
constexpr std::int32_t kLastYear = 9999;
constexpr int IDC_PERIOD = 1407;
constexpr int IDC_YEAR = 1033;
constexpr int IDC_YEAR_SPIN = 1034;
constexpr int IDC_DYNAMIC_RANGE = 1398;
constexpr int IDC_START_DATE = 1062;
constexpr int IDC_END_DATE = 1065;

// Each title id serves both the report's default title and its settings page.
constexpr int kMonthTitle = 55981;
constexpr int kQuarterTitle = 55961;
constexpr int kHalfYearTitle = 55941;
constexpr int kYearTitle = 55921;
constexpr int kSpecialTitle = 56001;
constexpr int kMiscTitle = 56021;

// The period of `months` months that contains today (its index) and today's
// year.
std::pair<std::int32_t, std::int32_t> TodaysPeriod(std::int32_t months)
{
    // Any day of the current month would do here, since just its month and year are used.
    DayNumber monthStart = 0;
    DayNumber monthEnd = 0;
    CReportBase::GetCurrentMonthRange(monthStart, monthEnd);
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(monthStart, month, day, year);
    // Months count from 1 and periods from 0, hence the subtraction. In August with three-month
    // periods, (8 - 1) / 3 gives 2, the third quarter; with twelve-month periods the index is 0 in
    // every month.
    return {static_cast<std::int32_t>(month - 1) / months, static_cast<std::int32_t>(year)};
}

// A stored index outside the periods of a year counts as the first.
std::int32_t CheckedIndex(std::int32_t index, std::int32_t months)
{
    // A year holds 12 / months periods: for quarters 12 / 3 = 4, so 0 to 3 pass and 4 or -1
    // becomes 0.
    return index >= 0 && index < 12 / months ? index : 0;
}

// Keeps a stored day within 1 January of the first year and 31 December of the last, so a damaged
// or extreme value still gives a usable date.
DayNumber ClampedDay(DayNumber day)
{
    return std::clamp(day, DateToDayNumber(1, 1, kFirstYear), DateToDayNumber(12, 31, kLastYear));
}

} // namespace

CReportsApp& ScheduleReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    // The pointer form of the cast yields null for a foreign application object, which lets the
    // failure leave as a report result code instead of std::bad_cast.
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

// The key names are joined to the prefix without a separator, so "ReportScheduleMonth" and
// "Legend" give "ReportScheduleMonthLegend". An option added to the schedule reports needs its
// name in this list to be marked for saving.
void AddScheduleReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix)
{
    static constexpr const char* kKeys[] = {
        "HideEmptyEmployees",       "AnonymizeAbsences",
        "Utilization",              "Legend",
        "ListNotes",                "StatisticsTable",
        "PrinterOrientation",       "PrinterFontSize",
        "PrinterRowHeaderWidth",    "PrinterRowHeaderWidthMetricSystem",
        "PrinterDatePeriodPerPage", "PrinterEnableMultiplePeriodsPerPage",
        "HtmlImageWidth",           "HtmlImageRowHeaderWidth",
        "HtmlImageFontSize",
    };
    for (const char* key : kKeys)
        settings.MarkKeyToSave((prefix + key).c_str());
}

// Expects an index already checked against the period length, because a larger one would produce a
// month number above 12.
void SchedulePeriodRange(std::int32_t months, std::int32_t index, std::int32_t year, DayNumber& start,
                         DayNumber& end)
{
    // Index 1 with three months starts at month 1 * 3 + 1 = 4, so 1 April. Adding three months
    // gives 1 July, and one day less gives 30 June. Stepping back from the next period's first day
    // avoids any table of month lengths or leap years.
    start = DateToDayNumber(static_cast<std::uint32_t>(index * months + 1), 1, static_cast<std::uint32_t>(year));
    end = start;
    AddMonths(end, months);
    --end;
}

// Today's index and year are the fallbacks for missing keys, each on its own: a stored year
// without a stored index is combined with today's index. The range is computed last because it
// needs both checked values.
CReportScheduleIndexedPeriodBase::CReportScheduleIndexedPeriodBase(qmt_app_api::ReportOutputKind kind,
                                                                   const ReportHost& host, const char* prefix,
                                                                   int titleStringId, std::int32_t months,
                                                                   const char* indexName)
    : CReportScheduleBase(kind, prefix, host)
{
    SetDefaultTitle(LoadResourceString(titleStringId));
    const auto [todayIndex, todayYear] = TodaysPeriod(months);
    LoadScheduleSettings();
    // Without an index name there is one period per year, and index 0 with twelve months spans
    // January to December.
    m_index = indexName != nullptr ? CheckedIndex(ReadInt(indexName, todayIndex), months) : 0;
    m_year = std::clamp(ReadInt("Year", todayYear), kFirstYear, kLastYear);
    SchedulePeriodRange(months, m_index, m_year, m_startDate, m_endDate);
}

CReportScheduleMonthBase::CReportScheduleMonthBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleIndexedPeriodBase(kind, host, "ReportScheduleMonth", kMonthTitle, 1, "Month")
{
}

CReportScheduleQuarterBase::CReportScheduleQuarterBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleIndexedPeriodBase(kind, host, "ReportScheduleQuarter", kQuarterTitle, 3, "Quarter")
{
}

CReportScheduleHalfYearBase::CReportScheduleHalfYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleIndexedPeriodBase(kind, host, "ReportScheduleHalfYear", kHalfYearTitle, 6, "HalfYear")
{
}

CReportScheduleYearBase::CReportScheduleYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleIndexedPeriodBase(kind, host, "ReportScheduleYear", kYearTitle, 12, nullptr)
{
}

// The range is set to the current month before the expressions are resolved, because the resolver
// receives those two days and an empty expression leaves its day as it was. The expressions are
// resolved at each construction, so the same stored pair moves on with today's date.
CReportScheduleSpecialBase::CReportScheduleSpecialBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleBase(kind, "ReportScheduleSpecial", host)
{
    SetDefaultTitle(LoadResourceString(kSpecialTitle));
    GetCurrentMonthRange(m_startDate, m_endDate);
    LoadScheduleSettings();
    ResolveDynamicDateRange(ReadString("DynamicStartDate", u""), ReadString("DynamicEndDate", u""), m_startDate,
                            m_endDate);
    CapRange();
}

CReportScheduleMiscBase::CReportScheduleMiscBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleBase(kind, "ReportScheduleMisc", host)
{
    SetDefaultTitle(LoadResourceString(kMiscTitle));
    DayNumber start = 0;
    DayNumber end = 0;
    GetCurrentMonthRange(start, end);
    LoadScheduleSettings();
    m_startDate = ClampedDay(ReadDate("StartDate", start));
    // The start has to be settled first, as it is the lower bound of the end. A stored 10 May to 3
    // May becomes 10 May to 10 May.
    m_endDate = std::max(ClampedDay(ReadDate("EndDate", end)), m_startDate);
    CapRange();
}

// Today's period goes into the members here, and LoadSettings later passes them as defaults, so
// they last until a stored value replaces them.
CReportSchedulePeriodDlg::CReportSchedulePeriodDlg(qmt_app_api::CPluginApp& app, const ReportTableRow& row,
                                                   int titleStringId, const SchedulePeriodPageKind& kind)
    : CReportScheduleBaseDlg(row.pageTemplateId, app, row.settingsPrefix, titleStringId), m_kind(kind)
{
    std::tie(m_index, m_year) = TodaysPeriod(kind.months);
}

bool CReportSchedulePeriodDlg::OnInitDialog()
{
    const bool result = CReportScheduleBaseDlg::OnInitDialog();
    // The entries come from consecutive string ids, so entry i of the list is period i of the
    // year. Filling an empty combo box makes Qt select its first entry, so the selection is set
    // from the member afterwards.
    if (auto* period = Control<QComboBox>(IDC_PERIOD)) {
        period->clear();
        for (int i = 0; i < m_kind.entryCount; ++i)
            period->addItem(qmt_platform::ToQString(CReportBase::LoadResourceString(m_kind.firstEntryString + i)));
        period->setCurrentIndex(m_index);
    }
    if (auto* edit = Control<CIntEdit>(IDC_YEAR)) {
        edit->m_blankValue = m_year;
        edit->SetRange(kFirstYear, kLastYear);
        // A year already shown by the base initialisation is kept; the member is written just into
        // an empty edit.
        if (edit->text().isEmpty())
            edit->SetValue(m_year);
        if (auto* spin = Control<CCustomSpinButtonCtrl>(IDC_YEAR_SPIN))
            spin->SetBuddy(edit);
    }
    return result;
}

void CReportSchedulePeriodDlg::DoDataExchange(CDataExchange& dx)
{
    CReportScheduleBaseDlg::DoDataExchange(dx);
    if (m_kind.indexName != nullptr) {
        DDX_CBIndex(dx, IDC_PERIOD, m_index);
        // An index of -1, which Qt uses for no selection, turns into the first period here and so
        // never reaches the settings.
        if (dx.IsSaving())
            m_index = CheckedIndex(m_index, m_kind.months);
    }
    // A year outside the range is clamped into it.
    ExchangeNumber<CIntEdit>(dx, IDC_YEAR, m_year);
}

// Stored values pass the same checks as in the report, so page and report agree on a damaged key.
// The controls are refreshed after all members are read; earlier they would show the previous
// period.
void CReportSchedulePeriodDlg::LoadSettings()
{
    LoadSchedulePageSettings();
    if (m_kind.indexName != nullptr)
        m_index = CheckedIndex(ReadSettingInt(Settings(), Key(m_kind.indexName), m_index), m_kind.months);
    m_year = std::clamp(ReadSettingInt(Settings(), Key("Year"), m_year), kFirstYear, kLastYear);
    UpdateDataAll(false);
    UpdateControls();
}

void CReportSchedulePeriodDlg::SaveSettings()
{
    // The controls must be read into the members first, otherwise the settings would receive the
    // values from before the user's edits.
    UpdateDataAll(true);
    SaveSchedulePageSettings();
    if (qmt_settings::ISettings* settings = Settings()) {
        if (m_kind.indexName != nullptr)
            settings->SetInt(Key(m_kind.indexName).c_str(), m_index);
        settings->SetInt(Key("Year").c_str(), m_year);
    }
}

// The braces give the first entry's string id, the entry count, the index key and the months per
// period. Month names take ids 920 to 931. The count has to equal 12 / months, or the list and the
// index check would disagree.
CReportScheduleMonthDlg::CReportScheduleMonthDlg(qmt_app_api::CPluginApp& app)
    : CReportSchedulePeriodDlg(app, CReportScheduleMonthEntry::Row, kMonthTitle, {920, 12, "Month", 1})
{
}

CReportScheduleQuarterDlg::CReportScheduleQuarterDlg(qmt_app_api::CPluginApp& app)
    : CReportSchedulePeriodDlg(app, CReportScheduleQuarterEntry::Row, kQuarterTitle, {55970, 4, "Quarter", 3})
{
}

CReportScheduleHalfYearDlg::CReportScheduleHalfYearDlg(qmt_app_api::CPluginApp& app)
    : CReportSchedulePeriodDlg(app, CReportScheduleHalfYearEntry::Row, kHalfYearTitle, {55950, 2, "HalfYear", 6})
{
}

// With no index key and no entries, the page exchanges and stores just the year.
CReportScheduleYearDlg::CReportScheduleYearDlg(qmt_app_api::CPluginApp& app)
    : CReportSchedulePeriodDlg(app, CReportScheduleYearEntry::Row, kYearTitle, {0, 0, nullptr, 12})
{
}

CReportScheduleSpecialDlg::CReportScheduleSpecialDlg(qmt_app_api::CPluginApp& app)
    : CReportScheduleBaseDlg(CReportScheduleSpecialEntry::Row.pageTemplateId, app,
                             CReportScheduleSpecialEntry::Row.settingsPrefix, kSpecialTitle)
{
}

// The list must be filled before the default is looked up in it. A negative index means that no
// range has been chosen yet: the current month is then preferred, the first entry is the
// substitute, and an empty list goes back to -1, no selection.
bool CReportScheduleSpecialDlg::OnInitDialog()
{
    const bool result = CReportScheduleBaseDlg::OnInitDialog();
    auto* combo = Control<QComboBox>(IDC_DYNAMIC_RANGE);
    FillOptions(combo, Settings());
    if (m_rangeIndex < 0) {
        m_rangeIndex = std::max(FindOption({u"m", u"m+m-d"}), 0);
        if (GetOptions().empty())
            m_rangeIndex = -1;
    }
    if (combo != nullptr)
        combo->setCurrentIndex(m_rangeIndex);
    return result;
}

void CReportScheduleSpecialDlg::DoDataExchange(CDataExchange& dx)
{
    CReportScheduleBaseDlg::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_DYNAMIC_RANGE, m_rangeIndex);
}

void CReportScheduleSpecialDlg::LoadSettings()
{
    LoadSchedulePageSettings();
    const Option stored{ReadSettingText(Settings(), Key("DynamicStartDate"), u""),
                        ReadSettingText(Settings(), Key("DynamicEndDate"), u"")};
    // A pair counts only when both expressions are present and the list offers it; otherwise the
    // index stays as it was.
    if (!stored.first.empty() && !stored.second.empty()) {
        if (const int index = FindOption(stored); index >= 0)
            m_rangeIndex = index;
    }
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleSpecialDlg::SaveSettings()
{
    UpdateDataAll(true);
    SaveSchedulePageSettings();
    if (qmt_settings::ISettings* settings = Settings()) {
        // The pair of expressions is stored rather than the list position, so the choice survives
        // a reordered list, and the report can resolve the pair without knowing the list.
        const Option option = GetOption(m_rangeIndex);
        settings->SetString(Key("DynamicStartDate").c_str(), option.first.c_str());
        settings->SetString(Key("DynamicEndDate").c_str(), option.second.c_str());
    }
}

CReportScheduleMiscDlg::CReportScheduleMiscDlg(qmt_app_api::CPluginApp& app)
    : CReportScheduleBaseDlg(CReportScheduleMiscEntry::Row.pageTemplateId, app,
                             CReportScheduleMiscEntry::Row.settingsPrefix, kMiscTitle)
{
    // The current month is the default that LoadSettings hands over for a date that was not
    // stored.
    CReportBase::GetCurrentMonthRange(m_startDate, m_endDate);
}

namespace {

// Moves one date between its edit and a day number; a page without that edit keeps its value.
void ExchangeDate(CDataExchange& dx, int controlId, DayNumber& day)
{
    auto* edit = dx.Dialog().Control<QDateEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        const QDate date = edit->date();
        // An invalid date or a year outside the limits leaves the previous day in place rather
        // than being clamped: a typed year of 1500 changes nothing.
        if (date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear)
            day = DateToDayNumber(static_cast<std::uint32_t>(date.month()), static_cast<std::uint32_t>(date.day()),
                                  static_cast<std::uint32_t>(date.year()));
    } else {
        std::uint32_t month = 0;
        std::uint32_t dayOfMonth = 0;
        std::uint32_t year = 0;
        DayNumberToDate(day, month, dayOfMonth, year);
        // QDate takes year, month, day, while the day number functions take month, day, year.
        edit->setDate(QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(dayOfMonth)));
    }
}

} // namespace

// The two dates are exchanged independently, with no check of their order; the report raises an
// end that lies before the start.
void CReportScheduleMiscDlg::DoDataExchange(CDataExchange& dx)
{
    CReportScheduleBaseDlg::DoDataExchange(dx);
    ExchangeDate(dx, IDC_START_DATE, m_startDate);
    ExchangeDate(dx, IDC_END_DATE, m_endDate);
}

// Each date falls back to the member's present value and is clamped by itself before the controls
// are refreshed.
void CReportScheduleMiscDlg::LoadSettings()
{
    LoadSchedulePageSettings();
    if (qmt_settings::ISettings* settings = Settings()) {
        m_startDate = ClampedDay(static_cast<DayNumber>(
            settings->GetSetting(Key("StartDate").c_str(), true)->GetDate(static_cast<int>(m_startDate))));
        m_endDate = ClampedDay(static_cast<DayNumber>(
            settings->GetSetting(Key("EndDate").c_str(), true)->GetDate(static_cast<int>(m_endDate))));
    }
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleMiscDlg::SaveSettings()
{
    UpdateDataAll(true);
    SaveSchedulePageSettings();
    if (qmt_settings::ISettings* settings = Settings()) {
        // Dates are stored as absolute days, so unlike the special report's expressions they stay
        // fixed as time passes.
        settings->SetDate(Key("StartDate").c_str(), static_cast<int>(m_startDate));
        settings->SetDate(Key("EndDate").c_str(), static_cast<int>(m_endDate));
    }
}

} // namespace qmt_reports
