/*
 * Writes an information sheet or an export row for each visible employee, as print pages, an HTML
 * page or an export table. The base constructor does the shared work: it loads the settings, takes
 * the report's employees and keeps the list that KeepMasterDataVisible returns, which the three
 * outputs then walk without a check of their own. Print and HTML turn an employee into lines
 * through GetInformationRows, so a change there reaches both. The export writes its cells itself,
 * and its header and data cells have to be kept in step by hand. The settings page adds the note
 * flag, which reaches the reports through the stored setting.
 */
#include "EmployeesMasterData.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <NumberText.h>
#include <ReportsApp.h>
#include <StatisticsReportKit.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

constexpr const char* kPrefix = "ReportEmployeesMasterData";
constexpr int kTitleString = 52210;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
// The title of fixed field i has the id 52220 + i: the birthday, i = 4, takes 52224. The ids
// therefore have to run in the same order as the array in GetInformationRows and the data cells of
// the export.
constexpr int kFirstFieldTitle = 52220; // 52220 ... 52231
constexpr int kNoteTitle = 52232;
constexpr int kCustomNameTitle = 52233;
constexpr int kCustomValueTitle = 52234;
constexpr int kCustomFieldLabel = 52235;
// Five titles in a row: the four colours and, as 52240, the bold flag.
constexpr int kFirstColourTitle = 52236; // 52236 ... 52240
// The loops read the employee's custom fields from index 0 but show numbers from 1. Numbered can
// write one digit only, so a count above 9 needs a change there too.
constexpr int kCustomFieldCount = 8;

// A std::u16string must not be built from a null pointer, so a null text becomes an empty one here
// before it reaches a string or a cell.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// Puts the number into the resource text by adding it to the character '0', which gives a digit
// for 0 to 9 only. The callers pass 1 to 8, so 3 becomes "3"; 10 would come out as a colon.
std::u16string Numbered(int stringId, int number)
{
    return qmt_toolkit::ExpandMessageTemplateOr(CReportBase::LoadResourceString(stringId), u"%1",
                                                {std::u16string(u"") + char16_t(u'0' + number)});
}

} // namespace

// The employee list and the note flag are complete when this constructor ends, so the derived
// classes can use both from their own constructor bodies on. The member's value serves as the
// default of the note flag: the note is shown unless the setting says otherwise.
CReportEmployeesMasterDataBase::CReportEmployeesMasterDataBase(qmt_app_api::ReportOutputKind kind,
                                                               const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    std::vector<qmt_data::IEmployee*> employees;
    GetReportEmployees(employees, {});
    m_showNote = ReadBool("Note", m_showNote);
    m_visibleEmployees = KeepMasterDataVisible(GetHostData(), employees);
}

// Builds the lines in a set order: fixed fields, custom fields, note. The vector is not cleared,
// so the callers pass a fresh one per employee; a reused one would carry the previous sheet along.
std::size_t CReportEmployeesMasterDataBase::GetInformationRows(std::vector<InformationRow>& out,
                                                               qmt_data::IEmployee* employee) const
{
    // Twelve entries, as many as the loop below reads. A field added here needs a larger bound
    // there, a title id at the same position and a cell in the export.
    const std::u16string fixed[] = {
        Text(employee->GetLastname()),
        Text(employee->GetFirstname()),
        Text(employee->GetPersonnelNumber()),
        Text(employee->GetSalutation()),
        FormatOptionalDate(employee->GetBirthday(), GetDateFormat().c_str()),
        Text(employee->GetStreet()),
        Text(employee->GetZip()),
        Text(employee->GetTown()),
        Text(employee->GetPhone0()),
        Text(employee->GetPhone1()),
        Text(employee->GetEmail()),
        Text(employee->GetFunction()),
    };
    // The first three values, last name, first name and personnel number, are marked bold.
    for (int i = 0; i < 12; ++i)
        out.push_back({LoadResourceString(kFirstFieldTitle + i), fixed[i], i < 3});
    for (int i = 0; i < kCustomFieldCount; ++i) {
        const std::u16string name = Text(employee->GetCustomFieldName(i));
        const std::u16string value = Text(employee->GetCustomFieldValue(i));
        // A field is dropped only when both parts are empty. A value without a name still appears
        // under a numbered label: the third field, i = 2, gets the number 3, its place among the
        // eight and not among the lines shown.
        if (name.empty() && value.empty())
            continue;
        out.push_back({name.empty() ? Numbered(kCustomFieldLabel, i + 1) : name, value, false});
    }
    if (m_showNote)
        out.push_back({LoadResourceString(kNoteTitle), Text(employee->GetNote()), false});
    return out.size();
}

// Header and data cells come from separate runs of calls, so a column added to one has to be added
// at the same place in the other. With the database id and the note there are 1 + 12 + 8 + 8 + 5 +
// 1 = 35 columns, without both 33.
int CReportEmployeesMasterDataExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int i = 0; i < 12; ++i)
                AddResourceCell(kFirstFieldTitle + i);
            // The custom fields take two blocks, first the eight names, then the eight values, not
            // pairs of name and value; the data loops below follow the same order.
            for (int i = 1; i <= kCustomFieldCount; ++i)
                AddCell(Numbered(kCustomNameTitle, i));
            for (int i = 1; i <= kCustomFieldCount; ++i)
                AddCell(Numbered(kCustomValueTitle, i));
            for (int i = 0; i < 5; ++i)
                AddResourceCell(kFirstColourTitle + i);
            if (GetShowNote())
                AddResourceCell(kNoteTitle);
        }
        for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
            NewRow();
            if (m_exportDatabaseId)
                AddIntegerCell(employee->GetID());
            AddCell(Text(employee->GetLastname()));
            AddCell(Text(employee->GetFirstname()));
            AddCell(Text(employee->GetPersonnelNumber()));
            AddCell(Text(employee->GetSalutation()));
            AddDateCell(employee->GetBirthday());
            AddCell(Text(employee->GetStreet()));
            AddCell(Text(employee->GetZip()));
            AddCell(Text(employee->GetTown()));
            AddCell(Text(employee->GetPhone0()));
            AddCell(Text(employee->GetPhone1()));
            AddCell(Text(employee->GetEmail()));
            AddCell(Text(employee->GetFunction()));
            // Empty custom fields are written too, unlike on the sheet, because leaving one out
            // would shift the cells after it under the wrong titles.
            for (int i = 0; i < kCustomFieldCount; ++i)
                AddCell(Text(employee->GetCustomFieldName(i)));
            for (int i = 0; i < kCustomFieldCount; ++i)
                AddCell(Text(employee->GetCustomFieldValue(i)));
            AddCell(FormatColorHex(employee->GetColorNameFg()));
            AddCell(FormatColorHex(employee->GetColorNameBk()));
            AddCell(FormatColorHex(employee->GetColorScheduleFg()));
            AddCell(FormatColorHex(employee->GetColorScheduleBk()));
            AddIntegerCell(employee->GetBoldText() ? 1 : 0);
            if (GetShowNote())
                AddCell(Text(employee->GetNote()));
        }
        WriteExportExtraText(*this, *this);
    });
}

int CReportEmployeesMasterDataHtml::Run()
{
    CheckOutputPath();
    // The default rules leave a gap above a table unless it is the first one, and align cells at
    // the top so that a label stands beside the first line of a value with several lines, such as
    // a note.
    m_reportStyleSheet = ReadString("HtmlCSS", u"table.employee-information:not(:first-of-type) {margin-top: 2em; }\n"
                                               u"table.employee-information td {vertical-align: top;}");
    const std::u16string& title = CReportEmployeesMasterDataBase::GetTitle();
    std::u16string body = FormatTitleHeading(*this, title);
    body += FormatStaffCaption(GetVisibleEmployees(), true, false);
    if (GetVisibleEmployees().empty())
        body += FormatNoDataDiv(kNoDataString);
    int n = 1;
    for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
        htk::CHtmlTable table;
        table.AddClass(u"employee-information");
        // The id counts the tables of this page from 1 ("id1", "id2") and is not the employee's
        // database id, so it changes with the selection.
        table.SetId(u"id" + std::u16string(stk::FormatInteger(n++)));
        std::vector<InformationRow> rows;
        GetInformationRows(rows, employee);
        for (const InformationRow& line : rows) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddCell(htk::EscapeMultilineText(line.label) + u":");
            htk::CHtmlTableCell* value = row->AddCell(htk::EscapeMultilineText(line.value));
            if (line.bold)
                value->SetBold();
        }
        body += table.ToString(IsPretty()) + u"\n";
    }
    return WriteHtmlPage(*this, title, body + FormatPageEnd(*this, *this));
}

// Replaces values from the front and keeps the rest: "10,5" over 20, 0, 0, 20 gives 10, 5, 0, 20.
// The second bound drops a fifth value, which would otherwise be written past the array.
CReportEmployeesMasterDataPrint::Padding ApplyPaddingOverride(CReportEmployeesMasterDataPrint::Padding padding,
                                                              std::u16string_view text)
{
    const std::vector<std::int32_t> values = ParseIntegerList(text);
    for (std::size_t i = 0; i < values.size() && i < padding.size(); ++i)
        padding[i] = values[i];
    return padding;
}

CReportEmployeesMasterDataPrint::CReportEmployeesMasterDataPrint(CReportsApp& app)
    : CReportEmployeesMasterDataBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadPaddings();
}

CReportEmployeesMasterDataPrint::CReportEmployeesMasterDataPrint(const ReportHost& host,
                                                                 qmt_app_api::IResourceModule* resources,
                                                                 const ReportResourceIds* ids, PrintSession session)
    : CReportEmployeesMasterDataBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadPaddings();
}

// Called from the constructor bodies, when the members already hold their defaults and the report
// base can read settings.
void CReportEmployeesMasterDataPrint::LoadPaddings()
{
    m_labelPadding = ApplyPaddingOverride(m_labelPadding, ReadString("PrintLabelCellPadding", u""));
    m_valuePadding = ApplyPaddingOverride(m_valuePadding, ReadString("PrintValueCellPadding", u""));
}

std::u16string CReportEmployeesMasterDataPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Returns the y at which the last section ends. The first employee uses the page that is already
// there; a page is added only before the later ones, so the loop leaves no blank page at the front
// or the end.
int CReportEmployeesMasterDataPrint::PrintContents(IReport& document)
{
    int y = GetBodyTop();
    if (GetVisibleEmployees().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, y, kNoDataString);
    // The loop places the extra text itself, after each employee's table. With no employees the
    // method has returned by now and the flag is left as it was.
    m_extraTextPlaced = true;
    bool first = true;
    for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
        if (!first)
            document.AddPage();
        first = false;
        y = GetBodyTop();
        ITable* table = document.CreateTable(0, y, GetContentBottom(), y);
        // Owns the table until the page takes it over, so that it is deleted if a call in between
        // throws. Without the release after AddTable it would be deleted while the page still uses
        // it.
        std::unique_ptr<ITable> pending(table);
        table->SetColumnCount(2);
        std::vector<InformationRow> rows;
        GetInformationRows(rows, employee);
        for (const InformationRow& line : rows) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            const std::u16string label = line.label + u":";
            ITableCell* labelCell = row->AddCell(label.c_str(), -1);
            labelCell->GetStyle()->SetFont(m_resources.normalFont);
            labelCell->GetStyle()->SetInnerMargins(m_labelPadding.data(), 4);
            ITableCell* valueCell = row->AddCell(line.value.c_str(), -1);
            valueCell->GetStyle()->SetFont(line.bold ? m_resources.boldFont : m_resources.normalFont);
            valueCell->GetStyle()->SetWordWrap(1);
            valueCell->GetStyle()->SetInnerMargins(m_valuePadding.data(), 4);
        }
        // The natural widths depend on the content, so the rows, fonts and margins have to be set
        // before. The value column then gets what the labels leave: of a printable width of 1800
        // with labels of 400 it is 1400. The clamp keeps it from going negative when the labels
        // are wider than the page.
        table->SetNaturalColumnWidths(GetPrintableWidth(), 0);
        int labelWidth = table->GetColumnWidth(0);
        labelWidth = std::min(labelWidth, GetPrintableWidth());
        const int widths[] = {labelWidth, GetPrintableWidth() - labelWidth};
        table->SetColumnWidths(widths);
        document.GetLastPage()->AddTable(table);
        pending.release();
        y = table->GetEndY();
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30891;
// Stops the build if the report table names another template than the one whose controls
// DoDataExchange addresses by id.
static_assert(kPageTemplateId == CReportEmployeesMasterDataEntry::Row.pageTemplateId);

CReportEmployeesMasterDataDlg::CReportEmployeesMasterDataDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesMasterDataEntry::Row, kTitleString)
{
}

void CReportEmployeesMasterDataDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, 1204, m_showNote);
}

void CReportEmployeesMasterDataDlg::LoadSettings()
{
    m_showNote = ReadSettingFlag(Settings(), Key("Note"), m_showNote);
    COrganizationPage::LoadSettings();
}

void CReportEmployeesMasterDataDlg::SaveSettings()
{
    // Without settings there is nothing to store, and the SetBool call below would go through a
    // null pointer.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("Note").c_str(), m_showNote);
}

// The keys are spelled out in full and have to equal kPrefix followed by the short name, as "Note"
// in ReadBool and Key. Whoever renames one has to change it here as well.
void CReportEmployeesMasterDataEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportEmployeesMasterDataNote");
    settings.MarkKeyToSave("ReportEmployeesMasterDataPrinterOrientation");
}

int CReportEmployeesMasterDataEntry::Print(qmt_app_api::CPluginApp& app, IReport* document,
                                           qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesMasterDataPrint>(app, document, dc, attributeDc);
}

int CReportEmployeesMasterDataEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesMasterDataHtml>(app);
}

int CReportEmployeesMasterDataEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesMasterDataExport>(app);
}

} // namespace qmt_reports
