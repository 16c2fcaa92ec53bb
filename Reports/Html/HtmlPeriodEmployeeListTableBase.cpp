/*
 * Builds the HTML pages of a period list, with tables of rows, amounts and totals. Build gives
 * WriteEmployeePages its callbacks; the pages with a table share WriteListPage, whose pair of
 * employee and total selects the content: null and false for the combined list, an employee for
 * his own page, null and true for the totals. WriteListTable sets up the head, then fills the body
 * through AddEmployeeRows and AddHtmlAmountRows and passes it to the table writer in portions. The
 * Format methods collect the same text as a string.
 */
#include "HtmlPeriodEmployeeListTableBase.h"

#include "ReportEntry.h"

#include <qmt_data_employees.h>
#include <qmt_filters.h>

namespace qmt_reports {

namespace {

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// 0 left, 1 centre, 2 right; any other value no alignment.
void ApplyAlignment(htk::CHtmlTableCell& cell, int alignment)
{
    // SetTextAlign counts from 1, so 0 becomes 1 and 2 becomes 3; for -1 or 3 the cell keeps its
    // default.
    if (alignment >= 0 && alignment <= 2)
        cell.SetTextAlign(alignment + 1);
}

} // namespace

void AddHtmlAmountRows(htk::CHtmlTable& table, const std::vector<std::u16string>& texts, bool indented, bool total)
{
    // The total has no separator, as no employee's rows stand directly above it.
    if (!total) {
        htk::CHtmlHR rule;
        rule.AddClass(u"amount");
        if (indented)
            rule.AddClass(u"indented");
        // The rule is markup already, so it isn't escaped as the texts are. Its cell spans the
        // amounts: four texts give a column span of 4.
        htk::CHtmlTableCell* cell = table.body.AddRow()->AddCell(rule.ToString(false));
        cell->colspan = static_cast<int>(texts.size());
    }
    htk::CHtmlTableRow* row = table.body.AddRow();
    row->AddClass(u"amount");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(texts[i]));
        if (i == 0 && indented)
            cell->AddClass(u"indented");
    }
}

CReportHtmlPeriodEmployeeListTableBase::CReportHtmlPeriodEmployeeListTableBase(
    qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    const std::vector<qmt_data::IEmployee*>& employees, std::u16string periodText, bool individualPages,
    const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows, std::u16string title,
    std::u16string extraText, bool showExtraText)
    : CReportHtmlBase(settings, resources, ids),
      CReportPeriodEmployeeListTableBase(settings, employees, std::move(periodText), individualPages, columns, rows,
                                         std::move(title), std::move(extraText), showExtraText, false)
{
}

// Relies on CReportHtmlBase being the first base: it is constructed by the time GetOutputSettings
// supplies the settings for the second one.
CReportHtmlPeriodEmployeeListTableBase::CReportHtmlPeriodEmployeeListTableBase(
    CReportsApp& app, const std::vector<qmt_data::IEmployee*>& employees, std::u16string periodText,
    bool individualPages, const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
    std::u16string title, std::u16string extraText, bool showExtraText)
    : CReportHtmlBase(app),
      CReportPeriodEmployeeListTableBase(GetOutputSettings(), employees, std::move(periodText), individualPages,
                                         columns, rows, std::move(title), std::move(extraText), showExtraText, false)
{
}

int CReportHtmlPeriodEmployeeListTableBase::Run()
{
    try {
        Build();
        // Also reports pages that Build failed to save, so it must run after Build even when no
        // other file is waiting.
        WriteFiles();
    } catch (const CReportsException& e) {
        return e.GetCode();
    } catch (...) {
        return qmt_app_api::ReportResultUnexpectedFailure;
    }
    return qmt_app_api::ReportResultWritten;
}

void CReportHtmlPeriodEmployeeListTableBase::Build()
{
    EmployeePageWriters pages;
    pages.allEmployees = [this](const HtmlText& out) { WriteListPage(out, nullptr, false); };
    pages.index = [this](const HtmlText& out) { out(FormatIndexPage()); };
    pages.employee = [this](const HtmlText& out, qmt_data::IEmployee* employee) {
        WriteListPage(out, employee, false);
    };
    pages.total = [this](const HtmlText& out) { WriteListPage(out, nullptr, true); };
    WriteEmployeePages(CReportPeriodEmployeeListTableBase::GetTitle(), GetEmployees(), GetIndividualPages(),
                       GetAmountTotal(), pages);
}

void CReportHtmlPeriodEmployeeListTableBase::WritePeriodListPage(
    const HtmlText& out, const std::u16string& caption,
    const std::function<void(const HtmlText&)>& body) const
{
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(CReportPeriodEmployeeListTableBase::GetTitle());
    out(heading.ToString(IsPretty()) + u"\n" + caption);
    body(out);
    // Both this flag and the setting checked in FormatExtraText must be on for the text to appear.
    if (GetShowExtraText())
        out(FormatExtraText(CReportPeriodEmployeeListTableBase::GetExtraText()));
    if (GetFooterFlag())
        out(FormatFooter());
}

void CReportHtmlPeriodEmployeeListTableBase::WriteListPage(const HtmlText& out, qmt_data::IEmployee* employee,
                                                           bool total)
{
    // Formatted ahead of the page text so that its style sheet is noted before the head can be
    // written.
    const std::u16string caption = FormatCaption(employee, total);
    WritePeriodListPage(out, caption, [&](const HtmlText& text) { WriteListTable(text, employee, total); });
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatPeriodListPage(const std::u16string& body) const
{
    // `body` takes the caption's place and the content callback does nothing, so the extra text
    // and footer still follow it.
    return CollectHtml([&](const HtmlText& out) { WritePeriodListPage(out, body, [](const HtmlText&) {}); });
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatIndexPage()
{
    const std::u16string caption = FormatCaption(nullptr, false);
    // The numbered links of the staff list match the files because it and Build use the same
    // GetEmployees order.
    return FormatPeriodListPage(caption + FormatStaffCaption(GetEmployees(), false, GetAmountTotal()));
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatAllEmployeesPage()
{
    return CollectHtml([this](const HtmlText& out) { WriteListPage(out, nullptr, false); });
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatEmployeePage(qmt_data::IEmployee* employee)
{
    return CollectHtml([&](const HtmlText& out) { WriteListPage(out, employee, false); });
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatTotalPage()
{
    return CollectHtml([this](const HtmlText& out) { WriteListPage(out, nullptr, true); });
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatCaption(qmt_data::IEmployee* employee, bool total)
{
    std::u16string out;
    HtmlCaptionLines lines;
    if (employee != nullptr) {
        lines.emplace_back(LoadCaptionString(4) + u":", GetName(employee));
        lines.emplace_back(LoadCaptionString(5) + u":", Text(employee->GetPersonnelNumber()));
    } else if (total) {
        htk::CHtmlDiv div;
        div.AddClass(u"total-amount");
        div.text = htk::EscapeMultilineText(LoadCaptionString(10));
        out += div.ToString(IsPretty()) + u"\n";
    }
    // From here on the lines are the same for an employee, the total and the combined page. The
    // range note appears if there is one, the filter if it is set and its display is switched on.
    // Texts stay plain until FormatCaptionTable escapes them.
    lines.emplace_back(LoadCaptionString(6) + u":", GetPeriodText());
    if (GetRangeNote())
        lines.push_back(*GetRangeNote());
    if (GetActiveFilter() != nullptr && GetShowActiveFilter())
        lines.emplace_back(LoadCaptionString(9) + u":", Text(GetActiveFilter()->GetDisplayName()));
    out += FormatCaptionTable(lines);
    out += u"\n";
    return out;
}

void CReportHtmlPeriodEmployeeListTableBase::AddEmployeeRows(htk::CHtmlTable& table, qmt_data::IEmployee* employee,
                                                             bool indented) const
{
    const std::vector<PeriodListColumn>& columns = GetColumns();
    for (const PeriodListRow& texts : GetRows(employee)) {
        // columns[i] gives the alignment below, so a row may have fewer cells than there are
        // columns but not more: with 3 columns, 2 texts make a short row and 4 end the run.
        if (texts.size() > columns.size())
            throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
        htk::CHtmlTableRow* row = table.body.AddRow();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(texts[i]));
            ApplyAlignment(*cell, columns[i].alignment);
            if (i == 0 && indented)
                cell->AddClass(u"indented");
        }
    }
}

std::u16string CReportHtmlPeriodEmployeeListTableBase::FormatListTable(qmt_data::IEmployee* employee, bool total)
{
    return CollectHtml([&](const HtmlText& out) { WriteListTable(out, employee, total); });
}

void CReportHtmlPeriodEmployeeListTableBase::WriteListTable(const HtmlText& out,
                                                            qmt_data::IEmployee* employee, bool total)
{
    const std::vector<qmt_data::IEmployee*>& employees = GetEmployees();
    auto noData = [&](int captionIndex) { out(FormatNoDataText(LoadCaptionString(captionIndex)) + u"\n"); };
    if (employees.empty())
        return noData(0);
    // Checked just for an employee's own page. In the combined list an employee without rows keeps
    // his subheading, and the total's page doesn't look at rows.
    if (employee != nullptr && GetRows(employee).empty())
        return noData(1);
    const bool allEmployees = employee == nullptr && !total;
    const int columnCount = static_cast<int>(GetColumns().size());
    htk::CHtmlTable table;
    table.AddClass(u"list");
    // Noted before any of the table is written, since a sheet added after the head went out makes
    // CHtmlPageWriter::Finish throw.
    m_usedStyleSheets.push_back(GetListTableStyleSheet());
    // The combined list has an extra head row over the titles; its first title is indented like
    // the first cells of the rows below it.
    if (allEmployees) {
        htk::CHtmlTableCell* cell = table.head.AddRow()->AddCell(htk::EscapeMultilineText(LoadCaptionString(15)));
        cell->colspan = columnCount;
        cell->SetTextAlign(1);
    }
    htk::CHtmlTableRow* titles = table.head.AddRow();
    bool first = true;
    for (const PeriodListColumn& column : GetColumns()) {
        htk::CHtmlTableCell* cell = titles->AddCell(htk::EscapeMultilineText(column.title));
        ApplyAlignment(*cell, column.alignment);
        if (first && allEmployees)
            cell->AddClass(u"indented");
        first = false;
    }
    // An empty row closes the head, spanning the columns of the row before.
    int span = 0;
    // The spans are added up rather than the cells counted: titles spanning 1, 2 and 1 columns
    // would give 4.
    for (const htk::CHtmlTableCell& cell : titles->Cells())
        span += cell.colspan;
    table.head.AddRow()->AddCell()->colspan = span;

    // An employee's rows at a time.
    htk::CHtmlTableWriter writer(table, IsPretty(), out);
    if (allEmployees) {
        std::int64_t done = 0;
        for (qmt_data::IEmployee* listed : employees) {
            StepReportOutput(done++, static_cast<std::int64_t>(employees.size()));
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddClass(u"subheading");
            row->AddCell(htk::EscapeMultilineText(FormatSubheading(*this, listed)))->colspan = columnCount;
            AddEmployeeRows(table, listed, true);
            // ShowAmountRow must be asked first, because the result of GetAmounts is dereferenced.
            if (ShowAmountRow(listed))
                AddHtmlAmountRows(table, *GetAmounts(listed), true, false);
            // The writer gets one employee's subheading, rows and amounts together before the next
            // are built.
            writer.WriteBodyRows();
        }
        // No WriteBodyRows follows: these rows, like those of the two branches below, go out with
        // Finish.
        if (GetAmountTotal()) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddClass(u"subheading");
            row->AddCell(htk::EscapeMultilineText(LoadCaptionString(10)))->colspan = columnCount;
            AddHtmlAmountRows(table, GetTotals(), true, true);
        }
    } else if (employee != nullptr) {
        AddEmployeeRows(table, employee, false);
        if (ShowAmountRow(employee))
            AddHtmlAmountRows(table, *GetAmounts(employee), false, false);
    } else {
        AddHtmlAmountRows(table, GetTotals(), false, true);
    }
    writer.Finish();
    out(u"\n");
}

} // namespace qmt_reports
