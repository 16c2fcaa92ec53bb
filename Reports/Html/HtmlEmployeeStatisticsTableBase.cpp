/*
 * Turns the result of a statistics report into HTML pages. Run starts Build, which hands one
 * callback per kind of page to WriteEmployeePages; that base method decides which are called and
 * passes their text on to the files. The pages go through WritePage for heading, caption, content,
 * extra text and footer. The table comes from the walk methods of the table base, which drive a
 * TableSink that appends rows and cells. Style sheets are noted in m_usedStyleSheets while a page
 * is made and must be there before its head is written.
 */
#include "HtmlEmployeeStatisticsTableBase.h"

#include "ReportEntry.h"
#include "StatisticsBase.h"

#include <qmt_data_employees.h>

namespace qmt_reports {

namespace {

constexpr int kAlignLeft = 1;
constexpr int kAlignCentre = 2;
constexpr int kAlignRight = 3;


const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

htk::CHtmlTableCell* AddTextCell(htk::CHtmlTableRow& row, const std::u16string& text, int alignment)
{
    // AddCell takes HTML, so plain text is escaped here and callers pass it unescaped; escaping it
    // twice would show the entities.
    htk::CHtmlTableCell* cell = row.AddCell(htk::EscapeMultilineText(text));
    cell->SetTextAlign(alignment);
    return cell;
}

// The alignments in the order of StatisticsCellAlignment.
static_assert(kAlignCentre == kAlignLeft + 1 && kAlignRight == kAlignLeft + 2);
int Alignment(StatisticsCellAlignment alignment)
{
    // An enum value of 2 gives 1 + 2 = 3, right. The assertion ties the three constants together
    // but can't see the enum, so a reordered StatisticsCellAlignment would shift the alignments
    // without a compile error.
    return kAlignLeft + static_cast<int>(alignment);
}

} // namespace

// The header row goes to the table's head, an entry's rows to its body; the
// totals' rows are marked "total-amount".
class CReportHtmlEmployeeStatisticsTableBase::TableSink final : public IStatisticsTableSink
{
public:
    // One sink serves one entry. A null entry marks the rows as totals; for the header sink it has
    // no effect, as the header methods don't read it. A row must be begun before cells are added,
    // because m_row starts as null.
    TableSink(const CReportHtmlEmployeeStatisticsTableBase& output, htk::CHtmlTable& table, bool allEmployees,
              qmt_data::IEmployee* entry)
        : m_output(output), m_table(table), m_allEmployees(allEmployees), m_entry(entry)
    {
    }

    void BeginHeaderRow() { m_row = m_table.head.AddRow(); }

    void AddHeaderCell(const std::u16string& text, StatisticsCellAlignment alignment) override
    {
        AddTextCell(*m_row, text, Alignment(alignment));
    }

    void BeginRow(std::size_t index, std::size_t count) override
    {
        m_row = m_table.body.AddRow();
        if (m_entry == nullptr)
            m_row->AddClass(u"total-amount");
        // The leading cells come first because cells line up in the order they are added. With a
        // count of 3 the row of index 0 gets them with a row span of 3, and rows 1 and 2 get none,
        // since the span already fills their first columns.
        if (m_allEmployees && index == 0)
            m_output.AddLeadingCells(*m_row, m_entry, static_cast<int>(count));
    }

    void AddCell(const StatisticsTableCell& model) override
    {
        htk::CHtmlTableCell* cell = AddTextCell(*m_row, model.text, Alignment(model.alignment));
        if (model.period) {
            cell->colspan = model.columnSpan;
            cell->AddClass(u"period");
        }
        if (model.amount)
            cell->AddClass(u"amount");
        if (model.totalPeriod)
            cell->AddClass(u"total-period");
    }

    void EndRow(bool) override {}

private:
    const CReportHtmlEmployeeStatisticsTableBase& m_output;
    htk::CHtmlTable& m_table;
    bool m_allEmployees;
    qmt_data::IEmployee* m_entry;
    htk::CHtmlTableRow* m_row = nullptr;
};

CReportHtmlEmployeeStatisticsTableBase::CReportHtmlEmployeeStatisticsTableBase(
    qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    const CReportStatisticsBase& statistics)
    : CReportHtmlBase(settings, resources, ids), CReportEmployeeStatisticsTableBase(statistics, settings),
      m_statistics(statistics)
{
}

// GetOutputSettings can be called here because CReportHtmlBase comes first in the class's base
// list and is constructed by then; swapping the bases would break this.
CReportHtmlEmployeeStatisticsTableBase::CReportHtmlEmployeeStatisticsTableBase(CReportsApp& app,
                                                                               const CReportStatisticsBase& statistics)
    : CReportHtmlBase(app), CReportEmployeeStatisticsTableBase(statistics, GetOutputSettings()),
      m_statistics(statistics)
{
}

int CReportHtmlEmployeeStatisticsTableBase::Run()
{
    try {
        Build();
        // Needed even though Build has written its pages: WriteFiles also turns a page that
        // couldn't be saved into an exception, and so into the return code.
        WriteFiles();
    } catch (const CReportsException& e) {
        return e.GetCode();
    } catch (...) {
        return qmt_app_api::ReportResultUnexpectedFailure;
    }
    return qmt_app_api::ReportResultWritten;
}

void CReportHtmlEmployeeStatisticsTableBase::Build()
{
    EmployeePageWriters pages;
    pages.allEmployees = [this](const HtmlText& out) { WriteCombinedPage(out); };
    pages.index = [this](const HtmlText& out) { out(FormatIndexPage()); };
    pages.employee = [this](const HtmlText& out, qmt_data::IEmployee* employee) {
        WriteEmployeePage(out, employee);
    };
    pages.total = [this](const HtmlText& out) { WriteTotalPage(out); };
    WriteEmployeePages(m_statistics.GetTitle(), m_statistics.GetIncludedEmployees(),
                       m_statistics.GetIndividualPages(), m_statistics.GetAmountTotal(), pages);
}

void CReportHtmlEmployeeStatisticsTableBase::WritePage(
    const HtmlText& out, const std::u16string& caption,
    const std::function<void(const HtmlText&)>& content) const
{
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(m_statistics.GetTitle());
    out(heading.ToString(IsPretty()) + u"\n" + caption);
    content(out);
    // Two switches must be on: the report's own here and the setting that FormatExtraText checks,
    // which also drops an empty text.
    if (m_statistics.GetShowExtraText())
        out(FormatExtraText(m_statistics.GetExtraText()));
    if (GetFooterFlag())
        out(FormatFooter());
}

void CReportHtmlEmployeeStatisticsTableBase::WriteCombinedPage(const HtmlText& out)
{
    // Made before anything is written, so the caption table's style sheet is noted while the head
    // can still take it up.
    const std::u16string caption = FormatPageCaption(nullptr, false);
    WritePage(out, caption, [this](const HtmlText& text) { WriteStatisticsTable(text, true, nullptr); });
}

void CReportHtmlEmployeeStatisticsTableBase::WriteEmployeePage(const HtmlText& out,
                                                               qmt_data::IEmployee* employee)
{
    const std::u16string caption = FormatPageCaption(employee, false);
    WritePage(out, caption, [&](const HtmlText& text) { WriteStatisticsTable(text, false, employee); });
}

void CReportHtmlEmployeeStatisticsTableBase::WriteTotalPage(const HtmlText& out)
{
    const std::u16string caption = FormatPageCaption(nullptr, true);
    // False with a null entry means the totals alone; the combined page passes true with the same
    // null.
    WritePage(out, caption, [this](const HtmlText& text) { WriteStatisticsTable(text, false, nullptr); });
}

std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatCombinedPage()
{
    return CollectHtml([this](const HtmlText& out) { WriteCombinedPage(out); });
}

std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatIndexPage()
{
    const std::u16string caption = FormatPageCaption(nullptr, false);
    // The staff list links to the numbered files, so its order must match the employees given to
    // WriteEmployeePages: both come from GetIncludedEmployees.
    const std::u16string staff =
        FormatStaffCaption(m_statistics.GetIncludedEmployees(), false, m_statistics.GetAmountTotal());
    return CollectHtml(
        [&](const HtmlText& out) { WritePage(out, caption, [&](const HtmlText& text) { text(staff); }); });
}

std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatEmployeePage(qmt_data::IEmployee* employee)
{
    return CollectHtml([&](const HtmlText& out) { WriteEmployeePage(out, employee); });
}

std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatTotalPage()
{
    return CollectHtml([this](const HtmlText& out) { WriteTotalPage(out); });
}

// An employee takes precedence over `total`; with null and false, as on the combined and index
// pages, the report's own lines stand alone. The line texts stay plain, because FormatCaptionTable
// escapes them, while the div's text is escaped here.
std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatPageCaption(qmt_data::IEmployee* employee, bool total)
{
    std::u16string out;
    HtmlCaptionLines lines;
    if (employee != nullptr) {
        lines.emplace_back(LoadCaptionString(StatisticsEmployeeCaption) + u":", GetDisplayName(employee));
        lines.emplace_back(LoadCaptionString(StatisticsPersonnelNumberCaption) + u":",
                           Text(employee->GetPersonnelNumber()));
    } else if (total) {
        htk::CHtmlDiv div;
        div.AddClass(u"total-amount");
        div.text = htk::EscapeMultilineText(LoadCaptionString(StatisticsTotalCaption));
        out += div.ToString(IsPretty()) + u"\n";
    }
    for (const auto& line : m_statistics.GetCaptionLines())
        lines.push_back(line);
    out += FormatCaptionTable(lines);
    out += u"\n";
    return out;
}

std::u16string CReportHtmlEmployeeStatisticsTableBase::FormatStatisticsTable(bool allEmployees,
                                                                            qmt_data::IEmployee* entry)
{
    return CollectHtml([&](const HtmlText& out) { WriteStatisticsTable(out, allEmployees, entry); });
}

void CReportHtmlEmployeeStatisticsTableBase::WriteStatisticsTable(const HtmlText& out, bool allEmployees,
                                                                  qmt_data::IEmployee* entry)
{
    if (m_statistics.GetIncludedEmployees().empty()) {
        out(FormatNoDataDiv(kStatisticsNoDataStringId) + u"\n");
        return;
    }
    htk::CHtmlTable table;
    table.AddClass(u"statistics");
    // Must precede the first text of the table: on a long page the head is written with the first
    // part, and CHtmlPageWriter::Finish throws if a sheet was added later.
    m_usedStyleSheets.push_back(GetStatisticsTableStyleSheet());
    const StatisticsTableCaptions captions = StatisticsTableCaptions::Load(*this);
    TableSink header(*this, table, allEmployees, nullptr);
    header.BeginHeaderRow();
    WalkHeaderRow(allEmployees, captions, header);
    // An entry's rows at a time.
    htk::CHtmlTableWriter writer(table, IsPretty(), out);
    // A single entry goes through the same loop as a list of one; a null in it yields the totals'
    // rows.
    const std::vector<qmt_data::IEmployee*> entries =
        allEmployees ? GetTableEntries() : std::vector<qmt_data::IEmployee*>{entry};
    std::int64_t done = 0;
    for (qmt_data::IEmployee* listed : entries) {
        // Individual pages are already stepped by WriteEmployeePages, so just the combined table
        // reports its progress here.
        if (allEmployees)
            StepReportOutput(done++, static_cast<std::int64_t>(entries.size()));
        TableSink rows(*this, table, allEmployees, listed);
        WalkEntryRows(listed, captions, rows);
        writer.WriteBodyRows();
    }
    writer.Finish();
    out(u"\n");
}

// The totals' label fills both leading columns with a column span of 2, where an employee has a
// name cell and a number cell; either way two columns are taken and the value cells stay in line.
void CReportHtmlEmployeeStatisticsTableBase::AddLeadingCells(htk::CHtmlTableRow& row, qmt_data::IEmployee* entry,
                                                              int rowCount) const
{
    if (entry == nullptr) {
        htk::CHtmlTableCell* cell = AddTextCell(row, LoadCaptionString(StatisticsTotalCaption), kAlignLeft);
        cell->colspan = 2;
        cell->rowspan = rowCount;
        return;
    }
    AddTextCell(row, GetDisplayName(entry), kAlignLeft)->rowspan = rowCount;
    AddTextCell(row, Text(entry->GetPersonnelNumber()), kAlignLeft)->rowspan = rowCount;
}

} // namespace qmt_reports
