#include "PrintPeriodEmployeeListTableBase.h"

#include "ReportEntry.h"

#include <qmt_data_employees.h>
#include <qmt_filters.h>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// Column alignments 0, 1, 2 are the print document's left, centre and
// right; any other value leaves the alignment alone.
constexpr int kAlignRight = 2;

void ApplyAlignment(ITableCell& cell, int alignment)
{
    if (alignment >= 0 && alignment <= 2)
        cell.GetStyle()->SetHorizontalAlignment(alignment);
}

} // namespace

void AddPrintAmountRow(ITable& table, const std::vector<std::u16string>& texts, bool indented)
{
    ITableRow* row = table.GetBody()->AddRow(-1);
    row->AddTag(u"amount");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ITableCell* cell = row->AddCell(texts[i].c_str(), -1);
        if (i == 0 && indented)
            cell->AddTag(u"indented");
    }
}

CReportPrintPeriodEmployeeListTableBase::CReportPrintPeriodEmployeeListTableBase(
    qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    PrintSession session, const std::vector<qmt_data::IEmployee*>& employees, std::u16string periodText,
    bool individualPages, const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
    std::u16string title, std::u16string extraText, bool showExtraText, bool extraTextOnEachPage)
    : CReportPrintBase(settings, resources, ids, std::move(session)),
      CReportPeriodEmployeeListTableBase(settings, employees, std::move(periodText), individualPages, columns, rows,
                                         std::move(title), std::move(extraText), showExtraText, extraTextOnEachPage)
{
}

CReportPrintPeriodEmployeeListTableBase::CReportPrintPeriodEmployeeListTableBase(
    CReportsApp& app, const std::vector<qmt_data::IEmployee*>& employees, std::u16string periodText,
    bool individualPages, const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
    std::u16string title, std::u16string extraText, bool showExtraText, bool extraTextOnEachPage)
    : CReportPrintBase(app),
      CReportPeriodEmployeeListTableBase(GetOutputSettings(), employees, std::move(periodText), individualPages,
                                         columns, rows, std::move(title), std::move(extraText), showExtraText,
                                         extraTextOnEachPage)
{
}

std::u16string CReportPrintPeriodEmployeeListTableBase::GetTitle()
{
    return CReportPeriodEmployeeListTableBase::GetTitle();
}

std::u16string CReportPrintPeriodEmployeeListTableBase::GetExtraText(bool& onEachPage)
{
    onEachPage = GetExtraTextOnEachPage();
    return GetShowExtraText() ? CReportPeriodEmployeeListTableBase::GetExtraText() : std::u16string();
}

void CReportPrintPeriodEmployeeListTableBase::OnBeforeListStyle(ITable&)
{
}

void CReportPrintPeriodEmployeeListTableBase::OnAfterListStyle(ITable&)
{
}

int CReportPrintPeriodEmployeeListTableBase::GetCaptionItems(CaptionItems& items, bool continuation,
                                                             qmt_data::IEmployee* const* employee)
{
    const std::size_t first = items.size();
    if (employee != nullptr) {
        if (*employee != nullptr) {
            items.emplace_back(LoadCaptionString(4) + u":", GetName(*employee));
            items.emplace_back(LoadCaptionString(5) + u":", Text((*employee)->GetPersonnelNumber()));
        } else {
            // The total section: a title line, then a blank line.
            items.emplace_back(u"", LoadCaptionString(10));
            items.emplace_back(u" ", u" ");
        }
    }
    items.emplace_back(LoadCaptionString(6) + u":", GetPeriodText());
    if (GetActiveFilter() != nullptr && PrintSettings().listReportsShowActiveFilterInCaption)
        items.emplace_back(LoadCaptionString(9) + u":", Text(GetActiveFilter()->GetDisplayName()));
    if (continuation && items.size() > first)
        items[first].second = FormatPrintEmployeeCaption(items[first].second);
    return static_cast<int>(items.size());
}

int CReportPrintPeriodEmployeeListTableBase::ColumnCount() const
{
    return std::max<int>(1, static_cast<int>(m_relativeColumnWidths.size()));
}

ITable* CReportPrintPeriodEmployeeListTableBase::CreateListTable(IReport& document, int firstTop, int laterTop)
{
    ITable* table = document.CreateTable(0, laterTop, GetContentBottom(), firstTop);
    table->SetColumnCount(ColumnCount());
    return table;
}

void CReportPrintPeriodEmployeeListTableBase::AddHeaderRows(ITable& table, bool withEmployeeLine)
{
    const int columns = ColumnCount();
    if (withEmployeeLine) {
        ITableCell* cell = table.GetHeader()->AddRow(-1)->AddCell(LoadCaptionString(15).c_str(), -1);
        cell->SetColumnSpan(columns);
    }
    ITableRow* titles = table.GetHeader()->AddRow(-1);
    bool first = true;
    for (const PeriodListColumn& column : GetColumns()) {
        ITableCell* cell = titles->AddCell(column.title.c_str(), -1);
        ApplyAlignment(*cell, column.alignment);
        if (first && withEmployeeLine)
            cell->AddTag(u"indented");
        first = false;
    }
}

void CReportPrintPeriodEmployeeListTableBase::AddEmployeeRows(ITable& table, qmt_data::IEmployee* employee,
                                                              bool indented)
{
    if (employee == nullptr) {
        AddPrintAmountRow(table, GetTotals(), indented);
        return;
    }
    const std::vector<PeriodListColumn>& columns = GetColumns();
    for (const PeriodListRow& texts : GetRows(employee)) {
        if (texts.size() > columns.size())
            throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
        ITableRow* row = table.GetBody()->AddRow(-1);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ITableCell* cell = row->AddCell(texts[i].c_str(), -1);
            ApplyAlignment(*cell, columns[i].alignment);
            // A column aligned right holds dates, periods, times or figures:
            // they keep their line, where a name or a note wraps.
            if (columns[i].alignment == kAlignRight)
                cell->GetStyle()->SetWordWrap(-1);
            if (i == 0 && indented)
                cell->AddTag(u"indented");
        }
    }
    if (ShowAmountRow(employee))
        AddPrintAmountRow(table, *GetAmounts(employee), indented);
}

int CReportPrintPeriodEmployeeListTableBase::FinishListTable(ITable& table)
{
    if (m_relativeColumnWidths.empty()) {
        table.SetColumnCount(1);
        const int width = GetPrintableWidth();
        table.SetColumnWidths(&width);
    } else {
        SetColumnWidthsByWeights(table, m_relativeColumnWidths, GetPrintableWidth());
    }
    OnBeforeListStyle(table);
    ApplyListTableStyle(table);
    OnAfterListStyle(table);
    IReport& document = *table.GetReport();
    document.GetLastPage()->AddTable(&table);
    return table.GetEndY();
}

int CReportPrintPeriodEmployeeListTableBase::PrintContents(IReport& document)
{
    const std::size_t count = GetEmployees().size();
    const bool listMode = count == 0 || (!GetIndividualPages() && count != 1);
    return listMode ? PrintListMode(document) : PrintSectionMode(document);
}

int CReportPrintPeriodEmployeeListTableBase::PrintListMode(IReport& document)
{
    const int firstPage = document.GetPageCount() - 1;
    const auto [firstTop, laterTop] = CaptionContentTops(document, nullptr);
    int y = firstTop;
    const std::vector<qmt_data::IEmployee*>& employees = GetEmployees();
    if (employees.empty()) {
        y = AddTextRow(document, firstPage, y, LoadCaptionString(0));
    } else {
        ITable* table = CreateListTable(document, firstTop, laterTop);
        // The page owns the table once it is added; a row that fails before
        // then must not leave it behind.
        std::unique_ptr<ITable> pending(table);
        AddHeaderRows(*table, true);
        const int columns = ColumnCount();
        for (qmt_data::IEmployee* employee : employees) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            row->AddTag(u"subheading");
            row->SetRepeatSpan(static_cast<int>(GetRows(employee).size()) + (ShowAmountRow(employee) ? 1 : 0));
            const std::u16string subheading = FormatSubheading(*this, employee);
            ITableCell* cell = row->AddCell(subheading.c_str(), -1);
            cell->SetColumnSpan(columns);
            cell->SetRepeatedText(FormatPrintEmployeeCaption(subheading).c_str());
            AddEmployeeRows(*table, employee, true);
        }
        if (GetAmountTotal() && employees.size() >= 2) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            row->AddTag(u"subheading");
            row->AddCell(LoadCaptionString(10).c_str(), -1)->SetColumnSpan(columns);
            AddPrintAmountRow(*table, GetTotals(), true);
        }
        y = FinishListTable(*table);
        pending.release();
    }
    AddCaptionTables(document, firstPage, nullptr);
    return y;
}

int CReportPrintPeriodEmployeeListTableBase::PrintSectionMode(IReport& document)
{
    m_extraTextPlaced = true;
    std::vector<qmt_data::IEmployee*> sections = GetEmployees();
    if (GetAmountTotal() && sections.size() >= 2)
        sections.push_back(nullptr);
    int y = GetBodyTop();
    bool first = true;
    for (qmt_data::IEmployee* const& section : sections) {
        if (!first)
            document.AddPage();
        first = false;
        const int firstPage = document.GetPageCount() - 1;
        const auto [firstTop, laterTop] = CaptionContentTops(document, &section);
        if (section != nullptr && GetRows(section).empty()) {
            y = AddTextRow(document, firstPage, firstTop, LoadCaptionString(1));
        } else {
            ITable* table = CreateListTable(document, firstTop, laterTop);
            std::unique_ptr<ITable> pending(table);
            AddHeaderRows(*table, false);
            AddEmployeeRows(*table, section, false);
            y = FinishListTable(*table);
            pending.release();
        }
        AddCaptionTables(document, firstPage, &section);
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

} // namespace qmt_reports
