/*
 * Lists employees with their birthdays and ages, as one flat list or grouped by month. The shared
 * base constructor reads the options, filters the employees, works out ages and display names and
 * then, except for the export, prepares either m_table or m_months. The HTML and print classes
 * draw the month groups themselves and hand the flat list to the common list functions. The export
 * ignores the grouping and writes rows, or yearly events for the iCalendar format. The settings
 * page edits the two options under the keys that the constructor reads.
 */
#include "EmployeesBirthdays.h"

#include <EmployeeLists.h>
#include <HtmlElements.h>
#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <algorithm>
#include <qmt_data_employees.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportEmployeesBirthdays";
constexpr int kTitleString = 54001;
constexpr int kNoDataString = 50900;
constexpr int kIdTitle = 51000;
constexpr int kListHeading = 54010;
constexpr int kNoBirthdayMonth = 54020;
constexpr int kMonthNames = 919; // + month 1 to 12
constexpr int kAgeCalculationRadio = 1363;
constexpr int kListByMonthBox = 1362;
constexpr int kListByMonthLabel = 1365;
// Gives last name, comma and first name; without a first name it gives the last name alone, so no
// comma is left hanging.
constexpr const char16_t* kDefaultDisplayNameFormat =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";
// One value for each column of m_titles. Print passes the values on unchanged, while AddMonthTable
// translates them for HTML.
const std::vector<int> kAlignments{0, 0, 2, 2};

bool HasBirthday(qmt_data::IEmployee* employee)
{
    return HasDate(employee->GetBirthday());
}

std::u16string MonthName(std::int32_t month)
{
    // Month 0 stands for employees without a birthday and has its own text; March, month 3, loads
    // string 919 + 3 = 922.
    return CReportBase::LoadResourceString(month == 0 ? kNoBirthdayMonth : kMonthNames + month);
}

std::uint32_t MonthOf(DayNumber day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    // The results come back as month, day, year. The three have the same type, so a swapped order
    // would still compile.
    DayNumberToDate(day, month, dayOfMonth, year);
    return month;
}

std::uint32_t DayOfMonthOf(DayNumber day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    return dayOfMonth;
}

} // namespace

// Counts the full years from the birthday to the given day. Someone born on 15 June 1990 is 33 on
// 14 June 2024, as 34 is reduced by one, and 34 a day later. A birthday on 29 February counts from
// 1 March in a year without that day: born in 2000, the age is 22 on 28 February 2023 and 23 on 1
// March.
std::int32_t AgeOn(DayNumber birthday, DayNumber day, DayNumber today)
{
    // A birthday still to come is measured against today and not against the day asked for, so a
    // year-end reference gives 0 here as well.
    if (birthday > today)
        return 0;
    std::uint32_t bornMonth = 0, bornDay = 0, bornYear = 0;
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(birthday, bornMonth, bornDay, bornYear);
    DayNumberToDate(day, month, dayOfMonth, year);
    std::int32_t years = static_cast<std::int32_t>(year) - static_cast<std::int32_t>(bornYear);
    if (month < bornMonth || (month == bornMonth && dayOfMonth < bornDay))
        --years;
    // The floor applies when the day asked for lies before the birthday, where the difference
    // would be negative.
    return std::max(years, 0);
}

CReportEmployeesBirthdaysBase::CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputKind kind,
                                                             const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    GetReportEmployees(m_reportEmployees, "");
    m_ageCalculation = ReadInt("AgeCalculation", 0);
    m_listByMonth = ReadBool("ListByMonth", true);
    m_visibleEmployees = MasterDataVisibleEmployees(GetHostData(), m_reportEmployees);

    const DayNumber today = GetToday();
    DayNumber yearStart = 0;
    DayNumber yearEnd = 0;
    GetCurrentYearRange(yearStart, yearEnd);
    // Any value but 0 means the age at the end of the current year. On 1 May 2024 someone born on
    // 1 August 1990 is 33 by the first rule and 34 by the second.
    const DayNumber reference = m_ageCalculation == 0 ? today : yearEnd;
    // Employees without a birthday get no entry, which GetAge later reports as -1.
    for (qmt_data::IEmployee* employee : m_visibleEmployees)
        if (HasBirthday(employee))
            m_ages[employee] = AgeOn(employee->GetBirthday(), reference, today);

    // This key is given in full because it is shared between reports; the names passed to ReadInt
    // and ReadBool above are completed with this report's prefix.
    const std::u16string format =
        ReadKeyString("ReportsEmployeeDisplayNameFormat", kDefaultDisplayNameFormat);
    qmt_toolkit::FormatEmployeeNames(m_displayNames, m_visibleEmployees, format, kDefaultDisplayNameFormat);

    // The display names had to be ready before this point because the calendar events use them;
    // the titles, groups and rows below serve print and HTML.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    m_titles = {LoadResourceString(51010), LoadResourceString(51013), LoadResourceString(54011),
                LoadResourceString(54012)};
    // Just one of the two forms is filled: with grouping on, m_table stays without titles and
    // rows, and otherwise m_months stays empty.
    if (m_listByMonth) {
        for (const NamedEmployee& named : m_displayNames) {
            qmt_data::IEmployee* employee = named.first;
            // Group 0 comes into being only when a visible employee has no birthday, unlike the
            // twelve months, which are added below in any case.
            const std::int32_t month =
                HasBirthday(employee) ? static_cast<std::int32_t>(MonthOf(employee->GetBirthday())) : 0;
            m_months[month].push_back(named);
        }
        // Group 0 is left out because its members have no day to compare.
        for (auto& [month, entries] : m_months)
            if (month != 0)
                std::stable_sort(entries.begin(), entries.end(), [](const NamedEmployee& a, const NamedEmployee& b) {
                    // The year plays no part: 3 March 2001 comes before 5 March 1990. As the sort
                    // is stable, people who share a day keep the order of m_displayNames.
                    return DayOfMonthOf(a.first->GetBirthday()) < DayOfMonthOf(b.first->GetBirthday());
                });
        // Every month shows, with or without birthdays.
        for (std::int32_t month = 1; month <= 12; ++month)
            m_months[month];
    } else {
        m_table.titles = m_titles;
        for (const NamedEmployee& named : m_displayNames)
            m_table.rows.push_back(Cells(named));
    }
    m_table.alignments = kAlignments;
}

std::int32_t CReportEmployeesBirthdaysBase::GetAge(qmt_data::IEmployee* employee) const
{
    const auto found = m_ages.find(employee);
    // The value -1 means that there is no age, which keeps it apart from 0, a real age in the
    // first year of life.
    return found == m_ages.end() ? -1 : found->second;
}

std::u16string CReportEmployeesBirthdaysBase::FormatBirthday(qmt_data::IEmployee& employee) const
{
    return FormatOptionalDate(employee.GetBirthday(), GetDateFormat().c_str());
}

std::u16string CReportEmployeesBirthdaysBase::FormatAge(qmt_data::IEmployee* employee) const
{
    const std::int32_t age = GetAge(employee);
    // An unknown age gives an empty cell, while an age of 0 is shown as "0".
    if (age < 0)
        return {};
    const std::string digits = std::to_string(age);
    return std::u16string(digits.begin(), digits.end());
}

std::vector<std::u16string> CReportEmployeesBirthdaysBase::Cells(const NamedEmployee& named) const
{
    // Four texts in the order of m_titles and kAlignments. The print and HTML code relies on the
    // name coming first when it indents that cell.
    return {named.second, ItemText(named.first->GetPersonnelNumber()), FormatBirthday(*named.first),
            FormatAge(named.first)};
}

CReportEmployeesBirthdaysExport::CReportEmployeesBirthdaysExport(CReportsApp& app)
    : CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    // The other constructor repeats this read, as neither delegates to the other; a further
    // constructor would need it too, because WriteEvents depends on it.
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

CReportEmployeesBirthdaysExport::CReportEmployeesBirthdaysExport(const ReportHost& host,
                                                                 qmt_app_api::IResourceModule* resources,
                                                                 const ReportResourceIds* ids)
    : CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

int CReportEmployeesBirthdaysExport::Run()
{
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteRows();
    });
}

void CReportEmployeesBirthdaysExport::WriteRows()
{
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId)
            AddResourceCell(kIdTitle);
        // The export has five columns where the lists have four, as last and first name are
        // written separately instead of as one display name.
        for (int id : {51011, 51012, 51013, 54011, 54012})
            AddResourceCell(id);
    }
    for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
        NewRow();
        if (m_exportDatabaseId)
            AddIntegerCell(employee->GetID());
        AddCell(ItemText(employee->GetLastname()));
        AddCell(ItemText(employee->GetFirstname()));
        AddCell(ItemText(employee->GetPersonnelNumber()));
        if (HasBirthday(employee)) {
            AddDateCell(employee->GetBirthday());
            AddIntegerCell(GetAge(employee));
        } else {
            // Two empty cells take the place of date and age, so the row has as many cells as the
            // others.
            AddCell(u"");
            AddCell(u"");
        }
    }
    WriteExportExtraText(*this, *this);
}

void CReportEmployeesBirthdaysExport::WriteEvents()
{
    for (const NamedEmployee& named : GetDisplayNames()) {
        qmt_data::IEmployee* employee = named.first;
        // An event needs a date, so these employees are missing from the calendar although
        // WriteRows lists them.
        if (!HasBirthday(employee))
            continue;
        const std::u16string label =
            FormatEmployeeLabel(named.second, ItemText(employee->GetPersonnelNumber()), GetPersonnelNumberFormat());
        // The summary format receives the report title as its first value and the employee label
        // as its second, so a custom format has to follow that order.
        AddEvent(MakeYearlyEvent(employee->GetBirthday(),
                                 qmt_toolkit::ExpandMessageTemplateOr(m_summaryFormat, kDefaultSummaryFormat,
                                                                      {CReportEmployeesBirthdaysBase::GetTitle(), label})));
    }
}

// Builds the grouped table: a heading across the full width, the column titles, then for each
// group of m_months a subheading and its employees. A month without birthdays still gets its
// subheading, as the constructor has created its empty group.
void CReportEmployeesBirthdaysHtml::AddMonthTable(htk::CHtmlTable& table)
{
    const int columns = static_cast<int>(m_titles.size());
    table.AddClass(u"list");
    // Run calls FormatDocument after this method, so the style sheet is registered by the time the
    // document is put together.
    m_usedStyleSheets.push_back(GetListTableStyleSheet());
    htk::CHtmlTableCell* heading =
        table.head.AddRow()->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kListHeading)));
    heading->colspan = columns;
    heading->SetStyle(u"text-align", u"left");
    htk::CHtmlTableRow* titles = table.head.AddRow();
    for (const std::u16string& title : m_titles)
        titles->AddCell(htk::EscapeMultilineText(title));
    // The first title is indented like the names below it, which sets both off from the month
    // subheadings.
    titles->Cells().front().AddClass(u"indented");
    AddSpanningRow(table.head);
    for (const auto& [month, entries] : m_months) {
        htk::CHtmlTableRow* subheading = table.body.AddRow();
        subheading->AddClass(u"subheading");
        subheading->AddCell(htk::EscapeMultilineText(MonthName(month)))->colspan = columns;
        for (const NamedEmployee& named : entries) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            for (const std::u16string& text : Cells(named))
                row->AddCell(htk::EscapeMultilineText(text));
            row->Cells().front().AddClass(u"indented");
        }
    }
    // HTML uses other numbers than print: 2 becomes 3 and any other value becomes 1, so 0, 0, 2, 2
    // turns into 1, 1, 3, 3.
    for (std::size_t column = 0; column < kAlignments.size(); ++column)
        table.SetColumnTextAlign(static_cast<int>(column), kAlignments[column] == 2 ? 3 : 1);
}

int CReportEmployeesBirthdaysHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    // The twelve month groups exist even with nobody visible, so the month page would show bare
    // subheadings. The list path is given an m_table without rows and the no-data text instead.
    if (!GetListByMonth() || GetVisibleEmployees().empty())
        return WriteListPage(*this, *this, {}, m_table, kNoDataString);
    CheckOutputPath();
    std::u16string body;
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(CReportEmployeesBirthdaysBase::GetTitle());
    body += heading.ToString(IsPretty()) + u"\n";
    htk::CHtmlTable table;
    AddMonthTable(table);
    body += table.ToString(IsPretty()) + u"\n";
    if (GetShowExtraText())
        body += FormatExtraText(CReportEmployeesBirthdaysBase::GetExtraText());
    if (GetFooterFlag())
        body += FormatFooter();
    m_outputFiles[GetHtmlPath()] = FormatDocument(CReportEmployeesBirthdaysBase::GetTitle(), body);
    WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

CReportEmployeesBirthdaysPrint::CReportEmployeesBirthdaysPrint(CReportsApp& app)
    : CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    LoadColumnWidths();
}

CReportEmployeesBirthdaysPrint::CReportEmployeesBirthdaysPrint(const ReportHost& host,
                                                               qmt_app_api::IResourceModule* resources,
                                                               const ReportResourceIds* ids, PrintSession session)
    : CReportEmployeesBirthdaysBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportEmployeesBirthdaysPrint::LoadColumnWidths()
{
    // Four defaults for name, personnel number, birthday and age, with the name twice as wide as
    // the next two columns and four times as wide as the age.
    m_relativeColumnWidths = ApplyWidthOverrides({4, 2, 2, 1}, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportEmployeesBirthdaysPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

bool CReportEmployeesBirthdaysPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    // This test comes before the choice of layout because the month layout always has twelve
    // groups and would not look empty. The message id is set together with the false result.
    if (GetVisibleEmployees().empty()) {
        messageId = kNoDataString;
        return false;
    }
    if (!GetListByMonth())
        return FillListPrintTable(table, m_table, {0, 1, 2, 3}, kNoDataString, messageId);
    using namespace qmt_print_lib;
    // The heading and the subheadings span as many columns as there are widths, four by default,
    // so the widths must match the number of titles.
    const int columns = static_cast<int>(m_relativeColumnWidths.size());
    const std::u16string headingText = CReportBase::LoadResourceString(kListHeading);
    table.GetHeader()->AddRow(-1)->AddCell(headingText.c_str(), -1)->SetColumnSpan(columns);
    ITableRow* titles = table.GetHeader()->AddRow(-1);
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        ITableCell* cell = titles->AddCell(m_titles[i].c_str(), -1);
        if (i == 0)
            cell->AddTag(u"indented");
    }
    for (const auto& [month, entries] : m_months) {
        ITableRow* subheading = table.GetBody()->AddRow(-1);
        subheading->AddTag(u"subheading");
        // The span counts the employee rows that follow: 3 for a month with three birthdays and 0
        // for an empty one.
        subheading->SetRepeatSpan(static_cast<int>(entries.size()));
        const std::u16string name = MonthName(month);
        ITableCell* cell = subheading->AddCell(name.c_str(), -1);
        cell->SetColumnSpan(columns);
        // The repeated text is set apart from the cell's own text and is made from the same month
        // name.
        cell->SetRepeatedText(FormatPrintEmployeeCaption(name).c_str());
        for (const NamedEmployee& named : entries) {
            ITableRow* row = table.GetBody()->AddRow(-1);
            const std::vector<std::u16string> cells = Cells(named);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                ITableCell* entry = row->AddCell(cells[i].c_str(), -1);
                if (i == 0)
                    entry->AddTag(u"indented");
            }
        }
    }
    for (std::size_t column = 0; column < kAlignments.size(); ++column)
        table.GetBody()->SetColumnHorizontalAlignment(static_cast<int>(column), kAlignments[column]);
    for (std::size_t column = 0; column < kAlignments.size(); ++column)
        table.SetColumnWordWrap(static_cast<int>(column), 1);
    ApplyListTableStyle(table);
    return true;
}

CReportEmployeesBirthdaysDlg::CReportEmployeesBirthdaysDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesBirthdaysEntry::Row, kTitleString)
{
}

void CReportEmployeesBirthdaysDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Radio(dx, kAgeCalculationRadio, m_ageCalculation);
    DDX_Check(dx, kListByMonthBox, m_listByMonth);
}

void CReportEmployeesBirthdaysDlg::LoadSettings()
{
    // Any stored value but 0 becomes 1, so a stored 5 selects the second choice. This matches the
    // report, which treats each value other than 0 alike.
    m_ageCalculation = ReadSettingInt(Settings(), Key("AgeCalculation"), m_ageCalculation) == 0 ? 0 : 1;
    m_listByMonth = ReadSettingFlag(Settings(), Key("ListByMonth"), m_listByMonth);
    COrganizationPage::LoadSettings();
}

void CReportEmployeesBirthdaysDlg::SaveSettings()
{
    // Without settings nothing is saved, and the base class is not called either.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetInt(Key("AgeCalculation").c_str(), m_ageCalculation);
    Settings()->SetBool(Key("ListByMonth").c_str(), m_listByMonth);
}

void CReportEmployeesBirthdaysDlg::UpdateControls()
{
    COrganizationPage::UpdateControls();
    const bool exporting = QueryOutputKind() == qmt_app_api::ReportOutputExport;
    // Grouping has no effect on the export, so its box is hidden there. The age choice stays,
    // since the exported rows contain the age.
    for (const int id : {kListByMonthLabel, kListByMonthBox})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!exporting);
}

void CReportEmployeesBirthdaysEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // These are full keys, prefix included, and the first two must match what the settings page
    // builds with Key and the report reads by short name.
    settings.MarkKeyToSave("ReportEmployeesBirthdaysAgeCalculation");
    settings.MarkKeyToSave("ReportEmployeesBirthdaysListByMonth");
    settings.MarkKeyToSave("ReportEmployeesBirthdaysPrinterOrientation");
}

int CReportEmployeesBirthdaysEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                          qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesBirthdaysPrint>(app, document, dc, attributeDc);
}

int CReportEmployeesBirthdaysEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesBirthdaysHtml>(app);
}

int CReportEmployeesBirthdaysEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesBirthdaysExport>(app);
}

} // namespace qmt_reports
