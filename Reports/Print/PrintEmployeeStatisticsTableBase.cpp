#include "PrintEmployeeStatisticsTableBase.h"

#include "StatisticsBase.h"

#include <qmt_data_employees.h>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;

constexpr int kNoDataStringId = 50901;
constexpr int kValueColumnWeight = 10;

// Caption texts of the plug-in's table.
constexpr int kEmployeeCaption = 4;
constexpr int kPersonnelNumberCaption = 5;
constexpr int kTotalCaption = 10;
constexpr int kAmountCaption = 11;
constexpr int kPeriodCaption = 12;
constexpr int kNameCaption = 13;
constexpr int kPersonnelNumberColumnCaption = 14;

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

ITableCell* AddCell(ITableRow& row, const std::u16string& text, int alignment)
{
    ITableCell* cell = row.AddCell(text.c_str(), -1);
    cell->GetStyle()->SetHorizontalAlignment(alignment);
    return cell;
}

void TagCells(ITableRow& row, const char16_t* tag)
{
    for (int i = 0; i < row.GetCellCount(); ++i)
        row.GetCell(i)->AddTag(tag);
}

} // namespace

CReportPrintEmployeeStatisticsTableBase::CReportPrintEmployeeStatisticsTableBase(
    qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    PrintSession session, const CReportStatisticsBase& statistics)
    : CReportPrintBase(settings, resources, ids, std::move(session)),
      CReportEmployeeStatisticsTableBase(statistics, settings), m_statistics(statistics)
{
}

CReportPrintEmployeeStatisticsTableBase::CReportPrintEmployeeStatisticsTableBase(
    CReportsApp& app, const CReportStatisticsBase& statistics)
    : CReportPrintBase(app), CReportEmployeeStatisticsTableBase(statistics, GetOutputSettings()),
      m_statistics(statistics)
{
}

std::u16string CReportPrintEmployeeStatisticsTableBase::GetTitle()
{
    return m_statistics.GetTitle();
}

std::u16string CReportPrintEmployeeStatisticsTableBase::GetExtraText(bool& onEachPage)
{
    onEachPage = m_statistics.GetShowExtraTextOnEachPage();
    return m_statistics.GetShowExtraText() ? m_statistics.GetExtraText() : std::u16string();
}

int CReportPrintEmployeeStatisticsTableBase::GetCaptionItems(CaptionItems& items, bool continuation,
                                                             qmt_data::IEmployee* const* employee)
{
    const std::size_t first = items.size();
    if (employee != nullptr) {
        if (*employee != nullptr) {
            items.emplace_back(LoadCaptionString(kEmployeeCaption) + u":", GetDisplayName(*employee));
            items.emplace_back(LoadCaptionString(kPersonnelNumberCaption) + u":",
                               Text((*employee)->GetPersonnelNumber()));
        } else {
            // The totals: one line across both columns, then a blank line.
            items.emplace_back(u"", LoadCaptionString(kTotalCaption));
            items.emplace_back(u" ", u" ");
        }
    }
    for (const auto& line : m_statistics.GetCaptionLines())
        items.push_back(line);
    if (continuation && items.size() > first)
        items[first].second = FormatPrintEmployeeCaption(items[first].second);
    return static_cast<int>(items.size());
}

std::vector<int> CReportPrintEmployeeStatisticsTableBase::ColumnWeights(bool withNames) const
{
    std::vector<int> weights = m_relativeColumnWidths;
    weights.resize(3, kValueColumnWeight);
    if (m_statistics.GetLayoutSideBySide()) {
        if (m_statistics.GetPeriodCaptions().size() < 2)
            weights.pop_back();
        weights.insert(weights.end(), m_statistics.GetColumnCaptions().size(), kValueColumnWeight);
        if (IsAmountColumnShown())
            weights.push_back(kValueColumnWeight);
    } else {
        weights.insert(weights.end(), m_statistics.GetValueHeaders().size(), kValueColumnWeight);
    }
    if (!withNames)
        weights.erase(weights.begin(), weights.begin() + 2);
    return weights;
}

ITable* CReportPrintEmployeeStatisticsTableBase::CreateTable(IReport& document, qmt_data::IEmployee* const* section)
{
    const auto [firstTop, laterTop] = CaptionContentTops(document, section);
    ITable* table = document.CreateTable(0, laterTop, GetContentBottom(), firstTop);
    table->SetColumnCount(static_cast<int>(ColumnWeights(section == nullptr).size()));
    return table;
}

void CReportPrintEmployeeStatisticsTableBase::AddHeaderRow(ITable& table, bool allEmployees)
{
    ITableRow* row = table.GetHeader()->AddRow(-1);
    if (allEmployees) {
        AddCell(*row, LoadCaptionString(kNameCaption), kAlignLeft);
        AddCell(*row, LoadCaptionString(kPersonnelNumberColumnCaption), kAlignLeft);
    }
    if (m_statistics.GetLayoutSideBySide()) {
        if (m_statistics.GetPeriodCaptions().size() >= 2)
            AddCell(*row, LoadCaptionString(kPeriodCaption), kAlignLeft);
        for (const std::u16string& caption : m_statistics.GetColumnCaptions())
            AddCell(*row, caption, kAlignRight);
        if (IsAmountColumnShown())
            AddCell(*row, LoadCaptionString(kAmountCaption), kAlignRight);
        return;
    }
    AddCell(*row, m_statistics.GetFirstColumnHeader(), kAlignLeft);
    for (const std::u16string& header : m_statistics.GetValueHeaders())
        AddCell(*row, header, kAlignRight);
}

void CReportPrintEmployeeStatisticsTableBase::AddLeadingCells(ITableRow& row, qmt_data::IEmployee* entry,
                                                              bool firstRow, bool lastRow)
{
    const std::u16string name = entry ? GetDisplayName(entry) : LoadCaptionString(kTotalCaption);
    std::vector<ITableCell*> cells;
    if (firstRow) {
        cells.push_back(AddCell(row, name, kAlignLeft));
        if (entry != nullptr)
            cells.push_back(AddCell(row, Text(entry->GetPersonnelNumber()), kAlignLeft));
        else
            cells.back()->SetColumnSpan(2);
    } else {
        // Empty below the first row; the name shows again when the entry
        // continues on a new page.
        const std::u16string continued = FormatPrintEmployeeCaption(name);
        cells.push_back(AddCell(row, u"", kAlignLeft));
        cells.back()->SetContinuedText(continued.c_str());
        if (entry != nullptr)
            cells.push_back(AddCell(row, u"", kAlignLeft));
        else
            cells.back()->SetColumnSpan(2);
    }
    for (ITableCell* cell : cells) {
        cell->GetStyle()->SetBorderPen(SideTop, -1);
        if (!lastRow)
            cell->GetStyle()->SetBorderPen(SideBottom, -1);
    }
}

void CReportPrintEmployeeStatisticsTableBase::AddEntryRows(ITable& table, bool allEmployees,
                                                           qmt_data::IEmployee* entry)
{
    const bool periods = m_statistics.GetPeriodCaptions().size() >= 2;
    const bool sideBySide = m_statistics.GetLayoutSideBySide();
    std::vector<ITableRow*> added;
    if (sideBySide) {
        std::vector<StatisticsSideBySideRow> rows;
        bool lastIsTotalPeriod = false;
        BuildSideBySideRows(entry, rows, lastIsTotalPeriod);
        const bool amount = IsAmountColumnShown();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ITableRow* row = table.GetBody()->AddRow(-1);
            added.push_back(row);
            if (allEmployees)
                AddLeadingCells(*row, entry, r == 0, r + 1 == rows.size());
            const bool totalPeriod = periods && lastIsTotalPeriod && r + 1 == rows.size();
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                ITableCell* cell = AddCell(*row, rows[r][c], c == 0 && periods ? kAlignLeft : kAlignRight);
                if (amount && c + 1 == rows[r].size())
                    cell->AddTag(u"amount");
                if (totalPeriod)
                    cell->AddTag(u"total-period");
            }
        }
    } else {
        std::vector<StatisticsStackedRow> rows;
        BuildStackedRows(entry, rows, LoadCaptionString(kAmountCaption));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const StatisticsStackedRow& model = rows[r];
            ITableRow* row = table.GetBody()->AddRow(-1);
            added.push_back(row);
            if (allEmployees)
                AddLeadingCells(*row, entry, r == 0, r + 1 == rows.size());
            for (std::size_t c = 0; c < model.cells.size(); ++c) {
                const bool first = c == 0;
                const bool period = model.kind == StatisticsRowKind::Period;
                ITableCell* cell = AddCell(*row, model.cells[c],
                                           first ? (period ? kAlignCentre : kAlignLeft) : kAlignRight);
                if (first && period) {
                    cell->SetColumnSpan(static_cast<int>(m_statistics.GetValueHeaders().size()) + 1);
                    cell->AddTag(u"period");
                }
                if (model.kind == StatisticsRowKind::Amount)
                    cell->AddTag(u"amount");
                if (periods && model.totalPeriod)
                    cell->AddTag(u"total-period");
            }
            if (model.kind == StatisticsRowKind::Period)
                row->SetBreakAfter(false);
        }
    }
    if (entry == nullptr)
        for (ITableRow* row : added)
            TagCells(*row, u"total-period");
    if (allEmployees && !added.empty() && (periods || !sideBySide)) {
        ITableRow* last = added.back();
        for (int i = 0; i < last->GetCellCount(); ++i)
            last->GetCell(i)->GetStyle()->SetBorderPen(SideBottom, Resources().dataTableThickPen);
    }
}

int CReportPrintEmployeeStatisticsTableBase::FinishTable(ITable& table, bool withNames)
{
    const std::vector<int> weights = ColumnWeights(withNames);
    SetColumnWidthsByWeights(table, weights, GetPrintableWidth());
    ApplyStatisticsTableStyle(table);
    table.GetReport()->GetLastPage()->AddTable(&table);
    return table.GetEndY();
}

int CReportPrintEmployeeStatisticsTableBase::PrintContents(IReport& document)
{
    const std::size_t count = m_statistics.GetIncludedEmployees().size();
    const bool sections = count > 0 && (m_statistics.GetIndividualPages() || count == 1);
    return sections ? PrintSections(document) : PrintOneTable(document);
}

int CReportPrintEmployeeStatisticsTableBase::PrintOneTable(IReport& document)
{
    const int firstPage = document.GetPageCount() - 1;
    int y = CaptionContentTops(document, nullptr).first;
    if (m_statistics.GetIncludedEmployees().empty()) {
        y = AddResourceTextRow(document, firstPage, y, kNoDataStringId);
    } else {
        ITable* table = CreateTable(document, nullptr);
        // The page owns the table once it is added; a row that fails before
        // then must not leave it behind.
        std::unique_ptr<ITable> pending(table);
        AddHeaderRow(*table, true);
        for (qmt_data::IEmployee* entry : GetTableEntries())
            AddEntryRows(*table, true, entry);
        y = FinishTable(*table, true);
        pending.release();
    }
    AddCaptionTables(document, firstPage, nullptr);
    return y;
}

int CReportPrintEmployeeStatisticsTableBase::PrintSections(IReport& document)
{
    m_extraTextPlaced = true;
    const std::vector<qmt_data::IEmployee*> sections = GetTableEntries();
    int y = GetBodyTop();
    bool first = true;
    for (qmt_data::IEmployee* const& section : sections) {
        if (!first)
            document.AddPage();
        first = false;
        const int firstPage = document.GetPageCount() - 1;
        ITable* table = CreateTable(document, &section);
        std::unique_ptr<ITable> pending(table);
        AddHeaderRow(*table, false);
        AddEntryRows(*table, false, section);
        y = FinishTable(*table, false);
        pending.release();
        AddCaptionTables(document, firstPage, &section);
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

} // namespace qmt_reports
