/*
 * Lists the leave types with their charge, entitlement and optional colours and category, for
 * print, HTML and export. The base constructor reads the options, gathers the leave types and, for
 * print and HTML, builds m_table together with a list of marks saying which cell takes which
 * colour. Those two outputs first let a shared writer lay out the table and then go through the
 * marks to colour its cells. The export uses neither table nor marks and writes numbers, flags and
 * colour codes straight from the leave types.
 */
#include "OrganizationLeaveTypes.h"

#include <DataInputItemLists.h>
#include <HtmlElements.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data.h>
#include <qmt_data_leave.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <cstdio>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportOrganizationLeaveTypes";
constexpr int kTitleString = 52301;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kBoldTitle = 52331;
constexpr int kCategoryTitle = 52332;
// Name, abbreviation, charge, entitlement, carry-over, count all.
constexpr int kTitles[] = {52320, 52321, 52322, 52323, 52324, 52325};
// Text, bar and background colour.
constexpr int kColorTitles[] = {52328, 52329, 52330};

// Turns a null text into an empty one, so the result can go straight into a string or a cell.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

std::u16string Digits(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// "#RRGGBB" of a 0x00BBGGRR colour.
std::u16string ColorText(std::uint32_t color)
{
    // Room for "#", six hex digits and the closing null. Red sits in the lowest byte, so
    // 0x000080FF becomes "#FF8000"; the string returned leaves the null out.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return std::u16string(text, text + 7);
}

// The index follows the order of kColorTitles, so a loop over 0 to 2 puts each colour under its
// own title.
std::uint32_t Colors(qmt_data::ILeaveType& leaveType, int index)
{
    switch (index) {
    case 0:
        return leaveType.GetColorText();
    case 1:
        return leaveType.GetColorBar();
    default:
        return leaveType.GetColorBk();
    }
}

} // namespace

CReportOrganizationLeaveTypesBase::CReportOrganizationLeaveTypesBase(qmt_app_api::ReportOutputKind kind,
                                                                     const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    m_colors = ReadBool("Colors", false);
    // Hidden leave types are left out unless the setting says otherwise.
    const bool excludeHidden = ReadBool("ExcludeHidden", true);
    // Entry 1 is the text for charge type 1, and entry 0 serves every type that FormatCharge has
    // no case for. They are loaded before the rows, which need them.
    m_chargeTexts[0] = LoadResourceString(52350);
    m_chargeTexts[1] = LoadResourceString(52351);
    m_yes = LoadResourceString(840);
    m_no = LoadResourceString(841);
    if (qmt_data::IData* data = GetHostData(); data != nullptr && data->GetLeaveTypes() != nullptr) {
        qmt_plan::DisplayList<qmt_data::ILeaveType> list;
        // Only the leave type of each entry is kept; the display text is not used, as the rows
        // read the name themselves.
        qmt_plan::GetLeaveTypeList(data->GetLeaveTypes(), list, u"%1", excludeHidden);
        for (const auto& [leaveType, text] : list) {
            m_leaveTypes.push_back(leaveType);
            // One leave type with a category above 0 is enough to give the whole table the
            // category column.
            m_hasCategories = m_hasCategories || leaveType->GetCategory() > 0;
        }
    }
    // The export needs the leave types and options gathered above, but not the display table
    // below.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    for (int id : kTitles)
        m_table.titles.push_back(LoadResourceString(id));
    // One entry for each of the six fixed titles. The optional columns add a title and an
    // alignment together, in the order in which the rows add their cells: colours first, then
    // category.
    m_table.alignments = {0, 0, 2, 2, 1, 1};
    if (m_colors) {
        for (int id : kColorTitles) {
            m_table.titles.push_back(LoadResourceString(id));
            m_table.alignments.push_back(1);
        }
    }
    if (m_hasCategories) {
        m_table.titles.push_back(LoadResourceString(kCategoryTitle));
        m_table.alignments.push_back(2);
    }
    for (qmt_data::ILeaveType* leaveType : m_leaveTypes) {
        // Entitlement and carry-over stay blank for a leave type without entitlement, so a blank
        // differs from an entitlement of 0 or a "no".
        const bool entitled = leaveType->GetEntitled();
        std::vector<std::u16string> row{
            Text(leaveType->GetName()),
            Text(leaveType->GetShortName()),
            FormatCharge(*leaveType),
            entitled ? GetNumberFormatter().Format(leaveType->GetDefaultEntitlementInDays()) : std::u16string(),
            entitled ? YesNo(leaveType->GetEntitlementCarryOver()) : std::u16string(),
            YesNo(leaveType->GetCountAll()),
        };
        if (m_colors) {
            for (int i = 0; i < 3; ++i) {
                // The sizes are taken before the cell and the row are added, so they are the
                // zero-based position the cell is about to get. With six fixed cells, the first
                // leave type's colours are marked at columns 6, 7 and 8 of row 0.
                m_colorMarks.push_back({Colors(*leaveType, i), static_cast<int>(row.size()),
                                        static_cast<int>(m_table.rows.size())});
                row.push_back(GetColorBar());
            }
        }
        // A leave type without a category still gets an empty cell, which keeps the row as long as
        // the titles.
        if (m_hasCategories)
            row.push_back(leaveType->GetCategory() != 0 ? Digits(leaveType->GetCategory()) : std::u16string());
        m_table.rows.push_back(std::move(row));
    }
}

std::u16string CReportOrganizationLeaveTypesBase::FormatCharge(qmt_data::ILeaveType& leaveType) const
{
    // Type 2 shows the leave type's own number of hours; the other types show a fixed text.
    switch (leaveType.GetChargeType()) {
    case 1:
        return m_chargeTexts[1];
    case 2:
        return GetNumberFormatter().Format(leaveType.GetChargeHours());
    default:
        return m_chargeTexts[0];
    }
}

int CReportOrganizationLeaveTypesExport::Run()
{
    // Header and data cells are written under the same conditions and in the same order, so each
    // value stands under its title.
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : kTitles)
                AddResourceCell(id);
            if (GetColors()) {
                for (int id : kColorTitles)
                    AddResourceCell(id);
                AddResourceCell(kBoldTitle);
            }
            // The export has the category column even when no leave type has a category, unlike
            // the table for print and HTML.
            AddResourceCell(kCategoryTitle);
        }
        for (qmt_data::ILeaveType* leaveType : GetLeaveTypes()) {
            NewRow();
            if (m_exportDatabaseId)
                AddIntegerCell(leaveType->GetID());
            AddCell(Text(leaveType->GetName()));
            AddCell(Text(leaveType->GetShortName()));
            // Hours go out as a number cell rather than formatted text; the other charge types
            // have only a text to show.
            if (leaveType->GetChargeType() == 2)
                AddNumberCell(leaveType->GetChargeHours());
            else
                AddCell(FormatCharge(*leaveType));
            if (leaveType->GetEntitled()) {
                AddNumberCell(leaveType->GetDefaultEntitlementInDays());
                AddIntegerCell(leaveType->GetEntitlementCarryOver() ? 1 : 0);
            } else {
                // Two empty cells stand in for entitlement and carry-over, so the later values
                // stay in their columns.
                AddCell(u"");
                AddCell(u"");
            }
            AddIntegerCell(leaveType->GetCountAll() ? 1 : 0);
            if (GetColors()) {
                // Cells of an export carry the colour as a code such as "#FF8000", where print and
                // HTML colour a bar.
                for (int i = 0; i < 3; ++i)
                    AddCell(ColorText(Colors(*leaveType, i)));
                AddIntegerCell(leaveType->GetBoldText() ? 1 : 0);
            }
            if (leaveType->GetCategory() != 0)
                AddIntegerCell(leaveType->GetCategory());
            else
                AddCell(u"");
        }
        WriteExportExtraText(*this, *this);
    });
}

int CReportOrganizationLeaveTypesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    // The callback works on the table that WriteListPage has built from m_table. Row pointers are
    // collected first, because the marks address rows by number; they are used only inside this
    // callback.
    return WriteListPage(*this, *this, {}, m_table, kNoDataString, [this](htk::CHtmlTable& table) {
        std::vector<htk::CHtmlTableRow*> rows;
        for (htk::CHtmlTableRow& row : table.body.Rows())
            rows.push_back(&row);
        for (const ColorCellMark& mark : m_colorMarks) {
            // A mark that points beyond the rows or cells present is passed over, so the lookup
            // below stays in range.
            if (mark.row >= static_cast<int>(rows.size()))
                continue;
            auto& cells = rows[static_cast<std::size_t>(mark.row)]->Cells();
            if (mark.column >= static_cast<int>(cells.size()))
                continue;
            std::next(cells.begin(), mark.column)->SetColor(mark.color);
        }
    });
}

CReportOrganizationLeaveTypesPrint::CReportOrganizationLeaveTypesPrint(CReportsApp& app)
    : CReportOrganizationLeaveTypesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    LoadColumnWidths();
}

CReportOrganizationLeaveTypesPrint::CReportOrganizationLeaveTypesPrint(const ReportHost& host,
                                                                       qmt_app_api::IResourceModule* resources,
                                                                       const ReportResourceIds* ids,
                                                                       PrintSession session)
    : CReportOrganizationLeaveTypesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportOrganizationLeaveTypesPrint::LoadColumnWidths()
{
    // The number of columns depends on the options, so the widths are sized by the titles the base
    // constructor has set up. Colours and category together make ten columns: 3 for the name and 1
    // for each of the other nine.
    std::vector<int> widths(m_table.titles.size(), 1);
    widths.front() = 3;
    m_relativeColumnWidths = ApplyWidthOverrides(widths, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportOrganizationLeaveTypesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

bool CReportOrganizationLeaveTypesPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    // The cells must exist before they can be coloured, so the table is filled first; when that
    // returns false, the marks are not applied.
    if (!FillListPrintTable(table, m_table, {0, 1}, kNoDataString, messageId))
        return false;
    qmt_print_lib::ITablePart* body = table.GetBody();
    for (const ColorCellMark& mark : m_colorMarks) {
        // Marks count body rows only, starting at 0, so the header does not shift them. A row or
        // cell that is not found is skipped.
        qmt_print_lib::ITableRow* row = body->GetRow(mark.row);
        qmt_print_lib::ITableCell* cell = row ? row->GetCell(mark.column) : nullptr;
        if (cell)
            cell->GetStyle()->SetTextColor(mark.color);
    }
    return true;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30892;
// Ties the constant to the report table at compile time; changing the template in one place alone
// breaks the build.
static_assert(kPageTemplateId == CReportOrganizationLeaveTypesEntry::Row.pageTemplateId);

CReportOrganizationLeaveTypesDlg::CReportOrganizationLeaveTypesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationColorsPage(app, CReportOrganizationLeaveTypesEntry::Row, kTitleString)
{
}

void CReportOrganizationLeaveTypesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // These are full setting names, the report's prefix followed by the option; the first is the
    // option the base constructor reads as "Colors".
    settings.MarkKeyToSave("ReportOrganizationLeaveTypesColors");
    settings.MarkKeyToSave("ReportOrganizationLeaveTypesPrinterOrientation");
}

int CReportOrganizationLeaveTypesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                              qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    // The runner gets the report class as its template argument, so this entry only passes the
    // document and device contexts through.
    return RunPrintOutput<CReportOrganizationLeaveTypesPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationLeaveTypesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationLeaveTypesHtml>(app);
}

int CReportOrganizationLeaveTypesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationLeaveTypesExport>(app);
}

} // namespace qmt_reports
