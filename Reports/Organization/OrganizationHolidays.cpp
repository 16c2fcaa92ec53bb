/*
 * Collects the holidays of one year and puts them out as a printed table, an HTML page, table rows
 * or calendar events, and runs the settings page where the year is chosen. The base constructor
 * does the loading: it reads the year, fetches the holidays and, except for an export, turns them
 * into m_table. Print and HTML then hand over that finished table, while the export walks the
 * holiday pointers itself. The page stores the year under the same setting name that the base
 * constructor reads, which is how the choice reaches a report.
 */
#include "OrganizationHolidays.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <NumericEdits.h>
#include <ReportsApp.h>
#include <qmt_data.h>
#include <qmt_data_shift_types.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportOrganizationHolidays";
constexpr int kTitleString = 52010;
constexpr int kYearCaptionString = 52030;
constexpr int kNoHolidaysString = 50900;
constexpr int kWeekdayNames = 1000;
constexpr int kIdTitle = 51000;
constexpr int kDateTitle = 51001;
constexpr int kNameTitle = 52020;
constexpr int kPartOfDayTitle = 51060;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;

std::int32_t CurrentYear()
{
    DayNumber start = 0;
    DayNumber end = 0;
    // The year is taken from the first day of the range, so the end is fetched but not used.
    CReportBase::GetCurrentYearRange(start, end);
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(start, month, day, year);
    return static_cast<std::int32_t>(year);
}

std::u16string YearCaption()
{
    return CReportBase::LoadResourceString(kYearCaptionString) + u":";
}

std::u16string YearText(std::int32_t year)
{
    // Decimal digits and the minus sign are ASCII, so each char widens to the same UTF-16
    // character.
    const std::string digits = std::to_string(year);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

CReportOrganizationHolidaysBase::CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputKind kind,
                                                                 const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    // Without a stored year the report falls back to the current one.
    m_year = ReadInt("Year", CurrentYear());
    // Outside the calendar's years no holiday can match; the year shown
    // stays what was asked for.
    if (m_year >= kFirstYear && m_year <= kLastYear) {
        // Without data or a holiday list m_holidays stays empty, and the report goes on with no
        // rows.
        if (qmt_data::IData* data = GetHostData(); data != nullptr && data->GetHolidays() != nullptr) {
            qmt_data::IHolidays* holidays = data->GetHolidays();
            const DayNumber first = DateToDayNumber(1, 1, static_cast<std::uint32_t>(m_year));
            const DayNumber last = DateToDayNumber(12, 31, static_cast<std::uint32_t>(m_year));
            // The list is fetched in two steps: the count sizes the buffer, then the second resize
            // sets the length to the number of items returned. The fetch is skipped for a count of
            // 0, when there is no buffer to fill.
            m_holidays.resize(holidays->GetCountInRange(first, last));
            if (!m_holidays.empty())
                m_holidays.resize(holidays->GetItemsInRange(m_holidays.data(), first, last));
        }
    }
    // An export writes its cells from the holidays themselves, so the display texts below would
    // not be used.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    m_table.titles = {LoadResourceString(kDateTitle), LoadResourceString(kNameTitle),
                      LoadResourceString(kPartOfDayTitle)};
    // One entry for each title, in the same order; a new column needs an entry here, in the titles
    // and in each row.
    m_table.alignments = {2, 0, 0};
    for (qmt_data::IHoliday* holiday : m_holidays) {
        // A holiday may come without a name; null is turned into an empty text before a string is
        // built from it.
        const char16_t* name = holiday->GetName();
        m_table.rows.push_back({FormatDateWithWeekday(holiday->GetDate(), kWeekdayNames), name ? name : u"",
                          FormatPartOfDay(*holiday)});
    }
}

std::u16string CReportOrganizationHolidaysBase::FormatPartOfDay(const qmt_data::IHoliday& holiday) const
{
    // GetTimeOfDay is not a const method, so the cast is needed to call it through the const
    // reference.
    return FormatTimeSpan(const_cast<qmt_data::IHoliday&>(holiday).GetTimeOfDay(), 0, 0);
}

CReportOrganizationHolidaysExport::CReportOrganizationHolidaysExport(CReportsApp& app)
    : CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    // The format is read in the constructor body, after the bases are built, because ReadString
    // belongs to them. The other constructor does the same.
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

CReportOrganizationHolidaysExport::CReportOrganizationHolidaysExport(const ReportHost& host,
                                                                     qmt_app_api::IResourceModule* resources,
                                                                     const ReportResourceIds* ids)
    : CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

int CReportOrganizationHolidaysExport::Run()
{
    // The lambda holds only the content. The format picks one of two shapes: events for iCalendar,
    // rows for any other format.
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteRows();
    });
}

void CReportOrganizationHolidaysExport::WriteRows()
{
    // The header cells must keep the order and the conditions of the data cells below, or titles
    // and values drift apart. The ID column depends on the same flag in both places.
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId)
            AddResourceCell(kIdTitle);
        AddResourceCell(kDateTitle);
        AddResourceCell(kNameTitle);
        AddResourceCell(kPartOfDayTitle);
    }
    for (qmt_data::IHoliday* holiday : GetHolidays()) {
        NewRow();
        if (m_exportDatabaseId)
            AddIntegerCell(holiday->GetID());
        AddDateCell(holiday->GetDate());
        const char16_t* name = holiday->GetName();
        AddCell(name ? name : u"");
        AddCell(FormatPartOfDay(*holiday));
    }
    WriteExportExtraText(*this, *this);
}

void CReportOrganizationHolidaysExport::WriteEvents()
{
    for (qmt_data::IHoliday* holiday : GetHolidays()) {
        const char16_t* name = holiday->GetName();
        // Insert 1 is the report title and insert 2 the holiday name, so the default format gives
        // "title - name". The default also steps in when the configured format does not fit.
        std::u16string summary = qmt_toolkit::ExpandMessageTemplateOr(
            m_summaryFormat, kDefaultSummaryFormat, {CReportOrganizationHolidaysBase::GetTitle(), name ? name : u""});
        const DayNumber day = holiday->GetDate();
        // The part of the day decides the kind of event: 0 is a date without times, 1 runs from
        // 0:00 to 12:00 and 2 from 12:00 to midnight.
        switch (holiday->GetTimeOfDay()) {
        case 0:
            AddEvent(MakeDayEvent(day, std::move(summary)));
            break;
        case 1:
            AddEvent(MakeTimedEvent(day, 0, day, 12 * 60, std::move(summary)));
            break;
        case 2:
            // Midnight is written as 0:00 of the following day; 24 * 60 minutes on the same day
            // would be split into hour 24.
            AddEvent(MakeTimedEvent(day, 12 * 60, day + 1, 0, std::move(summary)));
            break;
        default:
            // No part of the day to show: the holiday has no event.
            break;
        }
    }
}

int CReportOrganizationHolidaysHtml::Run()
{
    // The style sheet has to be in place before WriteListPage produces the page.
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    return WriteListPage(*this, *this, {{YearCaption(), YearText(GetYear())}}, m_table, kNoHolidaysString);
}

CReportOrganizationHolidaysPrint::CReportOrganizationHolidaysPrint(CReportsApp& app)
    : CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    // The base constructor has already read the settings by now, so the widths can be taken from
    // them. Both constructors need this call.
    LoadColumnWidths();
}

CReportOrganizationHolidaysPrint::CReportOrganizationHolidaysPrint(const ReportHost& host,
                                                                   qmt_app_api::IResourceModule* resources,
                                                                   const ReportResourceIds* ids, PrintSession session)
    : CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportOrganizationHolidaysPrint::LoadColumnWidths()
{
    // Date, name and part of day share the width 2 to 6 to 2 unless overridden; "3,8" gives 3 to 8
    // to 2.
    m_relativeColumnWidths = ApplyWidthOverrides({2, 6, 2}, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportOrganizationHolidaysPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

int CReportOrganizationHolidaysPrint::GetCaptionItems(CaptionItems& items, bool continuation,
                                                      qmt_data::IEmployee* const*)
{
    const std::u16string year = YearText(GetYear());
    // On a continuation the year goes through the shared caption formatter, so that it is told
    // apart from the first caption.
    items.emplace_back(YearCaption(), continuation ? FormatPrintEmployeeCaption(year) : year);
    return static_cast<int>(items.size());
}

bool CReportOrganizationHolidaysPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    return FillListPrintTable(table, m_table, {1}, kNoHolidaysString, messageId);
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 1511;
// The control numbers used by the page belong to this template. If the report table names another
// one, the build stops here.
static_assert(kPageTemplateId == CReportOrganizationHolidaysEntry::Row.pageTemplateId);

// m_year starts with the current year because LoadSettings passes it on as the default.
CReportOrganizationHolidaysDlg::CReportOrganizationHolidaysDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportOrganizationHolidaysEntry::Row, kTitleString), m_year(CurrentYear())
{
}

bool CReportOrganizationHolidaysDlg::OnInitDialog()
{
    const bool result = COrganizationPage::OnInitDialog();
    // The range is set before the value, so the year is entered with its limits already known. The
    // blank value is the year held when the dialog opens.
    if (auto* edit = Control<CIntEdit>(1033)) {
        edit->SetRange(kFirstYear, kLastYear);
        edit->m_blankValue = m_year;
        edit->SetValue(m_year);
        if (auto* spin = Control<CCustomSpinButtonCtrl>(1034))
            spin->SetBuddy(edit);
    }
    return result;
}

void CReportOrganizationHolidaysDlg::DoDataExchange(CDataExchange& dx)
{
    // The common controls are exchanged first, and this happens even when the year edit is not
    // found.
    COrganizationPage::DoDataExchange(dx);
    auto* edit = Control<CIntEdit>(1033);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        // A year outside the range is clamped into it.
        edit->Validate();
        m_year = edit->GetValue();
    } else {
        // m_year takes back what the edit returns, so the member and the control hold the same
        // year.
        m_year = edit->SetValue(m_year);
    }
}

void CReportOrganizationHolidaysDlg::LoadSettings()
{
    // The present m_year is the default, so a missing setting leaves it unchanged.
    m_year = ReadSettingInt(Settings(), Key("Year"), m_year);
    COrganizationPage::LoadSettings();
}

void CReportOrganizationHolidaysDlg::SaveSettings()
{
    // Without a settings store nothing is saved, neither the common settings nor the year.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetInt(Key("Year").c_str(), m_year);
}

void CReportOrganizationHolidaysEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportOrganizationHolidaysPrinterOrientation");
}

int CReportOrganizationHolidaysEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                            qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportOrganizationHolidaysPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationHolidaysEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    // HTML and export share one runner and differ only in the report class they give it.
    return RunFileOutput<CReportOrganizationHolidaysHtml>(app);
}

int CReportOrganizationHolidaysEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationHolidaysExport>(app);
}

} // namespace qmt_reports
