/*
 * Lays out each visible employee's shift type restrictions as an export, an HTML page or a printed
 * document, and supplies the settings page for them. The base constructor gathers the employees,
 * their display names and the shift types once; the three outputs then only read these lists. All
 * of them take their cells from GetRestrictionCell, so they agree on what a restriction looks
 * like. HTML and print order their columns through GetDayColumnKinds, while the export runs from
 * Monday to holiday. The settings page stores the individual-pages choice that the base
 * constructor reads back, and the entry functions at the end start each output.
 */
#include "EmployeesShiftTypeRestrictions.h"

#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <StatisticsReportKit.h>
#include <StringToolkit.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <QWidget>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

constexpr const char* kPrefix = "ReportEmployeesShiftTypeRestrictions";
constexpr int kTitleString = 53701;
constexpr int kNoDataString = 50901;
constexpr int kLastnameTitle = 51011;
constexpr int kFirstnameTitle = 51012;
constexpr int kNumberTitle = 51013;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kShiftTypeTitle = 51020;
constexpr int kShiftTypeIdTitle = 51021;
constexpr int kFirstWeekdayName = 1000;     // 1000 Monday ... 1006 Sunday, 1007 holiday
constexpr int kFirstExportDayTitle = 1020;  // 1020 Monday ... 1027 holiday
constexpr int kHolidayKind = 7;
constexpr std::uint32_t kGreen = 0x008000;
// Red stands in the low byte and blue in the high one, so 0xFF0000 is blue here and not red as it
// would be in a web colour.
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr const char16_t* kDefaultStyleSheet =
    u"table.employee-caption {margin-bottom: 1em; }\n"
    u"table.employee-caption:not(:first-of-type) {margin-top: 2em; }\n"
    u"table.shift-type-restrictions { border-collapse: collapse;}\n"
    u"table.shift-type-restrictions th, table.shift-type-restrictions td{ border: 1px solid black; padding: 5px; }\n"
    u"table.shift-type-restrictions td {vertical-align: top;}\n"
    u"table.shift-type-restrictions td.invalid { background-color: #e8e8e8;}";

// Turns a null text into an empty one, because building a std::u16string from a null pointer is
// undefined behaviour.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

std::u16string DayCaption(int dayKind)
{
    return CReportBase::LoadResourceString(kFirstWeekdayName + dayKind);
}

} // namespace

// The part count is checked before the stored restriction, so a restriction stored for a day kind
// on which the shift type has no part stays hidden behind an empty cell.
RestrictionCell GetRestrictionCell(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType, int dayKind,
                                   bool plain)
{
    // The null checks come first because the part count is read through shiftType.
    if (employee == nullptr || shiftType == nullptr || shiftType->GetPartCount(dayKind) == 0)
        return {};
    qmt_data::IShiftTypeRestrictions* restrictions = employee->GetShiftTypeRestrictions();
    // An employee without a restrictions object counts as 0, allowed, and so gets check marks
    // wherever the shift type has a part.
    switch (restrictions ? restrictions->Find(shiftType, dayKind) : 0) {
    case 0:
        // Only the check mark has a plain form; "?" and "X" are the same in every output. The
        // colours use 24 bits, so they stay non-negative as signed values and cannot collide with
        // the -1 for none.
        return {plain ? u"1" : u"\u2713", std::int32_t(kGreen)};
    case 1:
        return {u"?", std::int32_t(kBlue)};
    case 2:
        return {u"X", std::int32_t(kRed)};
    default:
        return {};
    }
}

std::array<int, 8> GetDayColumnKinds(int firstDayOfWeek)
{
    std::array<int, 8> kinds{};
    // The remainder keeps the sign of its left side in C++, so a negative day is lifted before the
    // second modulo: -1 gives -1, then 6, then 6 (Sunday). A 7 wraps to 0 (Monday).
    const int first = ((firstDayOfWeek % 7) + 7) % 7;
    // With first = 6 the weekdays come out as 6, 0, 1, 2, 3, 4, 5. Holidays always take the last
    // column, whatever the first day is.
    for (int i = 0; i < 7; ++i)
        kinds[i] = (i + first) % 7;
    kinds[7] = kHolidayKind;
    return kinds;
}

CReportEmployeesShiftTypeRestrictionsBase::CReportEmployeesShiftTypeRestrictionsBase(
    qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    m_individualPages = ReadBool("IndividualPages", false);
    std::vector<qmt_data::IEmployee*> employees;
    GetReportEmployees(employees, {});
    // The list is filtered before the display names are formed from it, so hidden employees get no
    // name and therefore no grid in HTML or print, which loop over the names.
    m_visibleEmployees = KeepMasterDataVisible(GetHostData(), employees);
    m_displayNames = FormatDisplayNames(Settings(), m_visibleEmployees);
    m_shiftTypes = CollectShiftTypes(GetHostData());
}

// Writes one row per employee and shift type. The header and the data rows add their cells in the
// same order and under the same m_exportDatabaseId conditions; a column added to one must be added
// to the other, or the titles shift against the values.
int CReportEmployeesShiftTypeRestrictionsExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            AddResourceCell(kLastnameTitle);
            AddResourceCell(kFirstnameTitle);
            AddResourceCell(kNumberTitle);
            if (m_exportDatabaseId)
                AddResourceCell(kEmployeeIdTitle);
            AddResourceCell(kShiftTypeTitle);
            if (m_exportDatabaseId)
                AddResourceCell(kShiftTypeIdTitle);
            // Runs to kHolidayKind inclusive, which makes eight titles, strings 1020 to 1027. The
            // order does not follow the user's first day of the week, so the file layout is the
            // same for every user.
            for (int day = 0; day <= kHolidayKind; ++day)
                AddCell(CReportBase::LoadResourceString(kFirstExportDayTitle + day));
        }
        for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
            for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
                NewRow();
                AddCell(Text(employee->GetLastname()));
                AddCell(Text(employee->GetFirstname()));
                AddCell(Text(employee->GetPersonnelNumber()));
                if (m_exportDatabaseId)
                    AddIntegerCell(employee->GetID());
                AddCell(Text(shiftType->GetName()));
                if (m_exportDatabaseId)
                    AddIntegerCell(shiftType->GetID());
                // Same day order as the titles above. The plain form gives "1" in place of the
                // check mark, and a day kind without a part still adds an empty cell, which keeps
                // the columns aligned.
                for (int day = 0; day <= kHolidayKind; ++day)
                    AddCell(GetRestrictionCell(employee, shiftType, day, true).text);
            }
        }
        WriteExportExtraText(*this, *this);
    });
}

// Returns the caption followed by the employee's table. The index goes to the caption only: Run
// counts from 1 when the blocks share a page and passes -1 when the block has a file of its own.
std::u16string CReportEmployeesShiftTypeRestrictionsHtml::FormatEmployeeBlock(qmt_data::IEmployee* employee,
                                                                            const std::u16string& name, int index)
{
    std::u16string out = FormatEmployeeCaption(name, Text(employee->GetPersonnelNumber()), index);
    const std::array<int, 8> days = GetDayColumnKinds(GetFirstDayOfWeek());
    htk::CHtmlTable table;
    table.AddClass(u"shift-type-restrictions");
    htk::CHtmlTableRow* head = table.head.AddRow();
    head->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kShiftTypeTitle)));
    for (int day : days)
        head->AddCell(htk::EscapeMultilineText(DayCaption(day)));
    for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        row->AddCell(htk::EscapeMultilineText(Text(shiftType->GetName())));
        for (int day : days) {
            const RestrictionCell cell = GetRestrictionCell(employee, shiftType, day, false);
            htk::CHtmlTableCell* html = row->AddCell(htk::EscapeMultilineText(cell.text));
            // A colour of -1 comes only with an empty text, so the white is never seen as writing;
            // the check also keeps -1 from being converted to an unsigned colour.
            html->SetColor(cell.colour < 0 ? kWhite : std::uint32_t(cell.colour));
            html->SetStyle(u"text-align", u"center");
            html->SetStyle(u"font-weight", u"bold");
            // The default style sheet shades this class grey. A style sheet set through HtmlCSS
            // replaces that default and has to style the class itself.
            if (cell.text.empty())
                html->AddClass(u"invalid");
        }
    }
    return out + table.ToString(IsPretty()) + u"\n";
}

int CReportEmployeesShiftTypeRestrictionsHtml::Run()
{
    CheckOutputPath();
    m_reportStyleSheet = ReadString("HtmlCSS", kDefaultStyleSheet);
    const std::u16string& title = CReportEmployeesShiftTypeRestrictionsBase::GetTitle();
    // The heading and the page end are formatted once and reused, so the main page and the
    // separate files carry the same ones.
    const std::u16string headingText = FormatTitleHeading(*this, title);
    const std::u16string pageEnd = FormatPageEnd(*this, *this);
    const EmployeeDisplayNames& names = GetDisplayNames();
    // A single employee stays on the main page even when individual pages are chosen; separate
    // files need at least two names.
    const bool separateFiles = GetIndividualPages() && names.size() >= 2;

    std::u16string body = headingText;
    if (GetVisibleEmployees().empty())
        body += FormatNoDataDiv(kNoDataString);
    if (names.size() >= 2)
        body += FormatStaffCaption(GetVisibleEmployees(), !separateFiles, false);
    if (!separateFiles) {
        int n = 1;
        for (const auto& [employee, name] : names)
            body += FormatEmployeeBlock(employee, name, n++);
    }
    body += pageEnd;
    // The main page then holds no grids, just the heading, the staff caption and the page end. Two
    // employees give two files, numbered 1 and 2, besides it. They are put into m_outputFiles
    // before WriteHtmlPage is called.
    if (separateFiles) {
        int n = 1;
        for (const auto& [employee, name] : names) {
            const std::u16string page = headingText + FormatEmployeeBlock(employee, name, -1) + pageEnd;
            m_outputFiles[MakeIndexedFileName(n++, true)] = FormatDocument(title, page);
        }
    }
    return WriteHtmlPage(*this, title, body);
}

CReportEmployeesShiftTypeRestrictionsPrint::CReportEmployeesShiftTypeRestrictionsPrint(CReportsApp& app)
    : CReportEmployeesShiftTypeRestrictionsBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    // Runs in the constructor body, when both bases and the member defaults are in place, since it
    // reads settings through the base and uses those defaults as fallbacks.
    LoadPrintSettings();
}

CReportEmployeesShiftTypeRestrictionsPrint::CReportEmployeesShiftTypeRestrictionsPrint(
    const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    PrintSession session)
    : CReportEmployeesShiftTypeRestrictionsBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadPrintSettings();
}

// Each member's initial value serves as its own fallback, so a second call would start from the
// values already loaded and not from the built-in ones.
void CReportEmployeesShiftTypeRestrictionsPrint::LoadPrintSettings()
{
    m_relativeColumnWidths =
        ApplyWidthOverrides(m_relativeColumnWidths, ReadString("PrintDataTableRelativeColumnWidth", u""));
    m_tableSpacing = ReadInt("PrintTableSpacing", m_tableSpacing);
    // Settings() is dereferenced here, so it is checked first; without settings the cells keep the
    // default 0xE0E0E0.
    if (Settings() != nullptr)
        m_invalidCellBackground =
            Settings()->GetSetting(Key("PrintInvalidCellBackgroundColor").c_str(), true)->GetColor(m_invalidCellBackground);
}

std::u16string CReportEmployeesShiftTypeRestrictionsPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Builds the grid starting at y but does not place it on a page. The caller owns the returned
// table until it hands it to one.
ITable* CReportEmployeesShiftTypeRestrictionsPrint::CreateGrid(IReport& document, qmt_data::IEmployee* employee,
                                                                const std::u16string& name, int y)
{
    ITable* table = document.CreateTable(0, GetBodyTop(), GetContentBottom(), y);
    // Holds the table while it is filled, so an exception on the way deletes it; the release at
    // the end passes ownership to the caller.
    std::unique_ptr<ITable> pending(table);
    ApplyTableStyle(*table);
    table->GetStyle()->SetHorizontalAlignment(1);
    table->GetStyle()->SetWordWrap(-1);
    // The widths decide the column count. The default has nine, one for the shift type and eight
    // for the day kinds, which matches the cells added to each row below.
    const int columns = static_cast<int>(m_relativeColumnWidths.size());
    table->SetColumnCount(columns);

    ITableRow* caption = table->GetHeader()->AddRow(-1);
    caption->GetStyle()->SetBorderPens(-1);
    const std::u16string label = FormatEmployeeName(name, Text(employee->GetPersonnelNumber()));
    ITableCell* captionCell = caption->AddCell(label.c_str(), -1);
    captionCell->SetColumnSpan(columns);
    captionCell->GetStyle()->SetWordWrap(1);
    captionCell->SetContinuedText(FormatPrintEmployeeCaption(label).c_str());
    ITableRow* titles = table->GetHeader()->AddRow(-1);
    titles->AddCell(CReportBase::LoadResourceString(kShiftTypeTitle).c_str(), -1);
    const std::array<int, 8> days = GetDayColumnKinds(GetFirstDayOfWeek());
    for (int day : days)
        titles->AddCell(DayCaption(day).c_str(), -1);

    for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(Text(shiftType->GetName()), -1);
        for (int day : days) {
            const RestrictionCell cell = GetRestrictionCell(employee, shiftType, day, false);
            ITableCell* printed = row->AddCell(cell.text.c_str(), -1);
            // An empty cell gets only the background, so its colour of -1 is never converted for
            // printing.
            if (cell.text.empty()) {
                printed->GetStyle()->SetBackgroundColor(m_invalidCellBackground);
            } else {
                printed->GetStyle()->SetFont(m_resources.dataTableBodyBoldFont);
                printed->GetStyle()->SetTextColor(std::uint32_t(cell.colour));
            }
        }
    }
    // The table style set a horizontal alignment of 1 for the whole grid; the shift type names in
    // column 0 get 0 instead.
    table->SetColumnHorizontalAlignment(0, 0);
    SetColumnWidthsByWeights(*table, m_relativeColumnWidths, GetPrintableWidth());
    pending.release();
    return table;
}

int CReportEmployeesShiftTypeRestrictionsPrint::PrintContents(IReport& document)
{
    const int top = GetBodyTop();
    if (GetVisibleEmployees().empty() || GetShiftTypes().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, top, kNoDataString);
    // The spacing is a percentage of the bold font's height: a height of 12 at the default 200
    // gives 24. Multiplying before dividing keeps the integer result from dropping to 0 below 100.
    const int gap = document.GetFontHeight(m_resources.boldFont) * m_tableSpacing / 100;
    // With individual pages the extra text is placed after each grid in the loop, so it is marked
    // as placed beforehand.
    if (GetIndividualPages())
        m_extraTextPlaced = true;
    int y = top;
    bool first = true;
    for (const auto& [employee, name] : GetDisplayNames()) {
        if (!first) {
            if (GetIndividualPages()) {
                document.AddPage();
                y = top;
            } else {
                y += gap;
            }
        }
        first = false;
        ITable* table = CreateGrid(document, employee, name, y);
        std::unique_ptr<ITable> pending(table);
        // A grid that would cross the bottom moves to a new page: with y = 700, a height of 400
        // and the bottom at 1000 it would end at 1100. One already at the top stays there, since a
        // new page would offer no more room and leave an empty one behind.
        if (y != top && y + table->GetHeight() > GetContentBottom()) {
            document.AddPage();
            y = top;
            // The table was created with the old y, so it has to be told its new start before its
            // end is read below.
            table->SetFirstPageTop(y);
        }
        document.GetLastPage()->AddTable(table);
        // Released only after the page has taken the table, so an exception before that still
        // deletes it.
        pending.release();
        y = table->GetEndY();
        if (GetIndividualPages())
            y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30906;
// Stops the build if the id in the report table and the constant above drift apart.
static_assert(kPageTemplateId == CReportEmployeesShiftTypeRestrictionsEntry::Row.pageTemplateId);

CReportEmployeesShiftTypeRestrictionsDlg::CReportEmployeesShiftTypeRestrictionsDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesShiftTypeRestrictionsEntry::Row, kTitleString)
{
}

void CReportEmployeesShiftTypeRestrictionsDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, 1346, m_individualPages);
}

void CReportEmployeesShiftTypeRestrictionsDlg::LoadSettings()
{
    m_individualPages = ReadSettingFlag(Settings(), Key("IndividualPages"), m_individualPages);
    COrganizationPage::LoadSettings();
}

void CReportEmployeesShiftTypeRestrictionsDlg::SaveSettings()
{
    // Without settings nothing is saved, neither this page's option nor those of the base class.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("IndividualPages").c_str(), m_individualPages);
}

void CReportEmployeesShiftTypeRestrictionsDlg::UpdateControls()
{
    UpdateDataAll(true);
    const bool exporting = QueryOutputKind() == qmt_app_api::ReportOutputExport;
    // Control 1346 is the individual-pages check box, and 1347 is shown and hidden with it. A
    // control the template does not have is skipped.
    for (int id : {1346, 1347})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!exporting);
    COrganizationPage::UpdateControls();
}

// Works without a report or page object, so the keys are spelled out in full. They must match
// kPrefix followed by the setting's name; a change to kPrefix has to be repeated here.
void CReportEmployeesShiftTypeRestrictionsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportEmployeesShiftTypeRestrictionsIndividualPages");
    settings.MarkKeyToSave("ReportEmployeesShiftTypeRestrictionsPrinterOrientation");
}

int CReportEmployeesShiftTypeRestrictionsEntry::Print(qmt_app_api::CPluginApp& app, IReport* document,
                                                      qmt_draw::IDeviceContext* dc,
                                                      qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesShiftTypeRestrictionsPrint>(app, document, dc, attributeDc);
}

int CReportEmployeesShiftTypeRestrictionsEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesShiftTypeRestrictionsHtml>(app);
}

int CReportEmployeesShiftTypeRestrictionsEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesShiftTypeRestrictionsExport>(app);
}

} // namespace qmt_reports
