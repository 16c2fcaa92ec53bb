/*
 * Prints a period list per employee, either as one table with a subheading for each employee or as
 * a section for each on new pages. Both modes make the table, add its header rows and call
 * FinishListTable with a callback that adds one batch of body rows. ListRows calls it while the
 * table is being placed and styles what it added. A null employee stands for the total. Page
 * captions are opened before the content and closed after it, also where a line of text takes the
 * table's place.
 */
#include "PrintPeriodEmployeeListTableBase.h"

#include "ReportEntry.h"

#include <functional>
#include <memory>
#include <qmt_data_employees.h>
#include <qmt_filters.h>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

// A null personnel number or filter name is printed as empty text.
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

// Sets no alignment on the cells; the tag on the row marks them as amounts. An empty list of texts
// still gives a row, without cells.
ITableRow* AddPrintAmountRow(ITable& table, const std::vector<std::u16string>& texts, bool indented)
{
    ITableRow* row = table.GetBody()->AddRow(-1);
    row->AddTag(u"amount");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ITableCell* cell = row->AddCell(texts[i].c_str(), -1);
        if (i == 0 && indented)
            cell->AddTag(u"indented");
    }
    return row;
}

// The rows of a list table a batch each (an employee's subheading, rows and
// amount, the total's), made and styled as the table goes down the pages,
// each page finished as the table leaves it.
class CReportPrintPeriodEmployeeListTableBase::ListRows final : public ITableRowSource
{
public:
    using AddRows = std::function<void(ITable& table, int batch)>;
    ListRows(CReportPrintPeriodEmployeeListTableBase& output, IReport& document, int batches, AddRows add)
        : m_output(output), m_document(document), m_batches(batches), m_add(std::move(add))
    {
    }

    int GetBatchCount() override { return m_batches; }

    void AddBatch(ITable* table, int batch) override
    {
        StepReportOutput(batch, m_batches);
        // The callback returns nothing, so its rows are found by the row count before and after.
        // If the body has 7 rows and the batch adds 5, rows 7 to 11 are styled and the earlier
        // ones are left alone.
        const int before = table->GetBody()->GetRowCount();
        m_add(*table, batch);
        std::vector<ITableRow*> rows;
        for (int i = before; i < table->GetBody()->GetRowCount(); ++i)
            rows.push_back(table->GetBody()->GetRow(i));
        m_output.StyleListRows(*table, rows);
    }

    // Tells the output which page has begun, so that the ones before it can be finished while the
    // rest of the list is still being made.
    void OnPageBegun(int pageIndex) override { m_output.FinishPages(m_document, pageIndex); }

private:
    CReportPrintPeriodEmployeeListTableBase& m_output;
    IReport& m_document;
    int m_batches;
    AddRows m_add;
};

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

// The print base comes first in the class declaration and is therefore complete when
// GetOutputSettings() is evaluated for the list base.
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
    // The class name is needed here: a plain GetTitle() would call this override again without
    // end.
    return CReportPeriodEmployeeListTableBase::GetTitle();
}

std::u16string CReportPrintPeriodEmployeeListTableBase::GetExtraText(bool& onEachPage)
{
    // The flag is set even when the extra text is switched off; the empty string is what tells the
    // caller that there is none.
    onEachPage = GetExtraTextOnEachPage();
    return GetShowExtraText() ? CReportPeriodEmployeeListTableBase::GetExtraText() : std::u16string();
}

void CReportPrintPeriodEmployeeListTableBase::OnBeforeListStyle(ITable&, const std::vector<ITableRow*>&) {}

void CReportPrintPeriodEmployeeListTableBase::OnAfterListStyle(ITable&, const std::vector<ITableRow*>&) {}

void CReportPrintPeriodEmployeeListTableBase::StyleListRows(ITable& table,
                                                            const std::vector<ITableRow*>& rows)
{
    // The order decides which style wins: what the second hook sets on a row stands over the list
    // style, while the list style may replace what the first hook set.
    OnBeforeListStyle(table, rows);
    ApplyListTableStyle(table, rows);
    OnAfterListStyle(table, rows);
}

bool CReportPrintPeriodEmployeeListTableBase::ComposesPageAtATime() const
{
    return true;
}

// A null pointer means the table of all employees, a pointer to null the total section. The period
// line is added in each case, so in the table of all employees it is the first item and the one
// marked as continued; in a section that is the name or the total's title.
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
    if (GetRangeNote())
        items.push_back(*GetRangeNote());
    // The filter line needs both an active filter and the setting that shows it.
    if (GetActiveFilter() != nullptr && PrintSettings().listReportsShowActiveFilterInCaption)
        items.emplace_back(LoadCaptionString(9) + u":", Text(GetActiveFilter()->GetDisplayName()));
    if (continuation && items.size() > first)
        items[first].second = FormatPrintEmployeeCaption(items[first].second);
    return static_cast<int>(items.size());
}

// At least 1, so that a report without widths still gets a valid column count and span; five
// widths give 5.
int CReportPrintPeriodEmployeeListTableBase::ColumnCount() const
{
    return std::max<int>(1, static_cast<int>(m_relativeColumnWidths.size()));
}

ITable* CReportPrintPeriodEmployeeListTableBase::CreateListTable(IReport& document, int firstTop, int laterTop)
{
    // The later pages' top is the second argument and the first page's top the last, the reverse
    // of this method's own order.
    ITable* table = document.CreateTable(0, laterTop, GetContentBottom(), firstTop);
    table->SetColumnCount(ColumnCount());
    return table;
}

void CReportPrintPeriodEmployeeListTableBase::AddHeaderRows(ITable& table, bool withEmployeeLine)
{
    const int columns = ColumnCount();
    // The extra line spans the whole table above the titles. The first title is then indented in
    // the same way as the first cells under an employee's subheading.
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

// Adds one body row per list row and one more if the employee has an amount row; PrintListMode
// counts on exactly this number for the subheading's repeat span. For the total it adds a single
// amount row.
void CReportPrintPeriodEmployeeListTableBase::AddEmployeeRows(ITable& table, qmt_data::IEmployee* employee,
                                                              bool indented)
{
    if (employee == nullptr) {
        AddPrintAmountRow(table, GetTotals(), indented);
        return;
    }
    const std::vector<PeriodListColumn>& columns = GetColumns();
    for (const PeriodListRow& texts : GetRows(employee)) {
        // Each text reads the column at its own index below. With four columns a row of three
        // texts is accepted, while a row of five would read past the end and is refused before any
        // of it is added.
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
    // GetAmounts returns a pointer, which is dereferenced only once ShowAmountRow has said there
    // is a row to show.
    if (ShowAmountRow(employee))
        AddPrintAmountRow(table, *GetAmounts(employee), indented);
}

int CReportPrintPeriodEmployeeListTableBase::FinishListTable(ITable& table, int batches,
                                                             const AddBatchRows& add)
{
    // Without widths the table becomes a single column over the full printable width. The count is
    // set to 1 first, because SetColumnWidths gets the address of just one value.
    if (m_relativeColumnWidths.empty()) {
        table.SetColumnCount(1);
        const int width = GetPrintableWidth();
        table.SetColumnWidths(&width);
    } else {
        SetColumnWidthsByWeights(table, m_relativeColumnWidths, GetPrintableWidth());
    }
    // The header rows are styled here, before the table is placed, since ListRows styles only the
    // rows a batch adds to the body.
    std::vector<ITableRow*> header;
    for (int i = 0; i < table.GetHeader()->GetRowCount(); ++i)
        header.push_back(table.GetHeader()->GetRow(i));
    StyleListRows(table, header);
    IReport& document = *table.GetReport();
    // The source is a local and the callback may refer to locals of the caller, so both serve only
    // until this method returns. The source must be set before AddTable, which places the table.
    ListRows rows(*this, document, batches, add);
    table.SetRowSource(&rows);
    document.GetLastPage()->AddTable(&table);
    return table.GetEndY();
}

int CReportPrintPeriodEmployeeListTableBase::PrintContents(IReport& document)
{
    const std::size_t count = GetEmployees().size();
    // An empty selection stays in list mode, which prints a line of text for it. One employee goes
    // to section mode whatever the individual pages setting says.
    const bool listMode = count == 0 || (!GetIndividualPages() && count != 1);
    return listMode ? PrintListMode(document) : PrintSectionMode(document);
}

int CReportPrintPeriodEmployeeListTableBase::PrintListMode(IReport& document)
{
    const int firstPage = document.GetPageCount() - 1;
    const auto [firstTop, laterTop] = CaptionContentTops(document, nullptr);
    int y = firstTop;
    BeginPageCaptions(firstPage);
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
        // An employee a batch, the total the last.
        const bool total = GetAmountTotal() && employees.size() >= 2;
        const auto add = [&](ITable& list, int batch) {
            if (static_cast<std::size_t>(batch) == employees.size()) {
                ITableRow* row = list.GetBody()->AddRow(-1);
                row->AddTag(u"subheading");
                row->AddCell(LoadCaptionString(10).c_str(), -1)->SetColumnSpan(columns);
                AddPrintAmountRow(list, GetTotals(), true);
                return;
            }
            qmt_data::IEmployee* employee = employees[static_cast<std::size_t>(batch)];
            ITableRow* row = list.GetBody()->AddRow(-1);
            row->AddTag(u"subheading");
            // The span is the number of rows that follow under this subheading: three list rows
            // and an amount row give 4. It must match what AddEmployeeRows adds below.
            row->SetRepeatSpan(static_cast<int>(GetRows(employee).size()) + (ShowAmountRow(employee) ? 1 : 0));
            const std::u16string subheading = FormatSubheading(*this, employee);
            ITableCell* cell = row->AddCell(subheading.c_str(), -1);
            cell->SetColumnSpan(columns);
            // The repeated text is the subheading in its continued form, the same marking the page
            // captions use.
            cell->SetRepeatedText(FormatPrintEmployeeCaption(subheading).c_str());
            AddEmployeeRows(list, employee, true);
        };
        y = FinishListTable(*table, static_cast<int>(employees.size()) + (total ? 1 : 0), add);
        pending.release();
    }
    EndPageCaptions(document);
    return y;
}

int CReportPrintPeriodEmployeeListTableBase::PrintSectionMode(IReport& document)
{
    // Set before the first section, because the extra text is placed in the loop below, after each
    // section.
    m_extraTextPlaced = true;
    // A copy, since the total is appended as a null entry and the report's own list of employees
    // must stay as it is.
    std::vector<qmt_data::IEmployee*> sections = GetEmployees();
    if (GetAmountTotal() && sections.size() >= 2)
        sections.push_back(nullptr);
    int y = GetBodyTop();
    bool first = true;
    std::int64_t done = 0;
    for (qmt_data::IEmployee* const& section : sections) {
        StepReportOutput(done++, static_cast<std::int64_t>(sections.size()));
        if (!first) {
            // Each section begins a page: the pages before it are finished.
            document.AddPage();
            FinishPages(document, document.GetPageCount() - 1);
        }
        first = false;
        const int firstPage = document.GetPageCount() - 1;
        // Worked out for each section, because the caption items depend on the employee and differ
        // for the total.
        const auto [firstTop, laterTop] = CaptionContentTops(document, &section);
        BeginPageCaptions(firstPage, &section);
        // The null check comes first so that GetRows is not asked about the total. An employee
        // without rows gets a line of text in place of a table, and so no amount row either.
        if (section != nullptr && GetRows(section).empty()) {
            y = AddTextRow(document, firstPage, firstTop, LoadCaptionString(1));
        } else {
            ITable* table = CreateListTable(document, firstTop, laterTop);
            std::unique_ptr<ITable> pending(table);
            AddHeaderRows(*table, false);
            // A section is a single batch, so the batch number is ignored. The callback holds the
            // section by reference and is used up before the loop moves on.
            y = FinishListTable(*table, 1, [&](ITable& list, int) { AddEmployeeRows(list, section, false); });
            pending.release();
        }
        EndPageCaptions(document);
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

} // namespace qmt_reports
