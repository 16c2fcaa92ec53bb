/*
 * Turns data the organisation reports have gathered into finished output. The page writers check
 * the output path, build a body, wrap it in a document, store that under the HTML path in
 * m_outputFiles and then call WriteFiles. FormatListPageBody builds the data table and leaves the
 * order of the page's parts to FormatTablePageBody, while a page with sections per item has a body
 * of its own. For print, one helper fills a single table and another stacks several over as many
 * pages as they need.
 */
#include "OrganizationOutputs.h"

#include <HtmlElements.h>
#include <ReportEntry.h>
#include <ReportPrintBase.h>
#include <ReportsApp.h>
#include <qmt_print_lib.h>

#include <memory>

namespace qmt_reports {

CReportsApp& OrganizationReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    // The cast tests the object's real type, so another kind of application object ends the call
    // with a result code inside the exception and is not used as a CReportsApp.
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

std::u16string FormatTablePageBody(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                                   const htk::CHtmlTable* table, int noDataStringId)
{
    std::u16string body;
    if (!data.GetTitle().empty()) {
        htk::CHtmlHeading heading(1);
        heading.text = htk::EscapeMultilineText(data.GetTitle());
        body += heading.ToString(html.IsPretty()) + u"\n";
    }
    if (!caption.empty())
        body += html.FormatCaptionTable(caption);
    if (table == nullptr)
        body += html.FormatNoDataDiv(noDataStringId);
    else
        body += table->ToString(html.IsPretty()) + u"\n";
    if (data.GetShowExtraText())
        body += html.FormatExtraText(data.GetExtraText());
    if (html.GetFooterFlag())
        body += html.FormatFooter();
    return body;
}

std::u16string FormatListPageBody(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                                  const ListTable& table, int noDataStringId, const DecorateHtmlTable& decorate)
{
    // An empty list is passed on as a null table, which makes FormatTablePageBody choose the
    // no-data message. The decorator is not called then, so it can count on the list having a row.
    if (table.rows.empty())
        return FormatTablePageBody(html, data, caption, nullptr, noDataStringId);
    htk::CHtmlTable dataTable;
    html.FillDataTable(dataTable, table.titles, table.rows, table.alignments);
    if (decorate)
        decorate(dataTable);
    return FormatTablePageBody(html, data, caption, &dataTable, noDataStringId);
}

int WriteTablePage(CReportHtmlBase& html, const CReportBase& data, const htk::CHtmlTable* table, int noDataStringId)
{
    html.CheckOutputPath();
    html.m_outputFiles[html.GetHtmlPath()] =
        html.FormatDocument(data.GetTitle(), FormatTablePageBody(html, data, {}, table, noDataStringId));
    html.WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

int WriteListPage(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                  const ListTable& table, int noDataStringId, const DecorateHtmlTable& decorate)
{
    html.CheckOutputPath();
    html.m_outputFiles[html.GetHtmlPath()] = html.FormatDocument(
        data.GetTitle(), FormatListPageBody(html, data, caption, table, noDataStringId, decorate));
    html.WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

std::u16string SectionAnchor(std::size_t index)
{
    // Index 0 gives "id1". The text is plain ASCII, so widening it character by character keeps it
    // right.
    const std::string id = "id" + std::to_string(index + 1);
    return std::u16string(id.begin(), id.end());
}

int WriteSectionsPage(CReportHtmlBase& html, const CReportBase& data, std::u16string_view indexClass,
                      const std::u16string& indexTitle, const std::vector<std::u16string>& names,
                      const std::u16string& sections, int noDataStringId)
{
    html.CheckOutputPath();
    std::u16string body;
    if (!data.GetTitle().empty()) {
        htk::CHtmlHeading heading(1);
        heading.text = htk::EscapeMultilineText(data.GetTitle());
        body += heading.ToString(html.IsPretty()) + u"\n";
    }
    if (names.size() >= 2) {
        htk::CHtmlTable index;
        index.AddClass(indexClass);
        index.head.AddRow()->AddCell(htk::EscapeMultilineText(indexTitle));
        // The links come from the same SectionAnchor(i) the sections must use for their ids, so
        // names has to be in the order of the sections.
        for (std::size_t i = 0; i < names.size(); ++i)
            index.body.AddRow()->AddCell(htk::EscapeMultilineText(names[i]))->SetLink(u"#" + SectionAnchor(i));
        body += index.ToString(html.IsPretty()) + u"\n";
    }
    // The names decide whether the page has data, not the sections text, so a caller must add a
    // name for each section it formats.
    body += names.empty() ? html.FormatNoDataDiv(noDataStringId) : sections;
    if (data.GetShowExtraText())
        body += html.FormatExtraText(data.GetExtraText());
    if (html.GetFooterFlag())
        body += html.FormatFooter();
    html.m_outputFiles[html.GetHtmlPath()] = html.FormatDocument(data.GetTitle(), body);
    html.WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

int PlaceStackedTables(CReportPrintBase& print, qmt_print_lib::IReport& document, int spacingPercent,
                       std::size_t count, const std::function<qmt_print_lib::ITable*(std::size_t, int)>& makeTable)
{
    const int top = print.GetBodyTop();
    const int bottom = print.GetContentBottom();
    // The product is taken in 64 bits and divided last, so large values do not overflow and little
    // is lost to rounding. A font height of 40 with 150 percent gives 60; a negative percentage
    // counts as 0.
    const int spacing = static_cast<int>(
        static_cast<std::int64_t>(document.GetFontHeight(print.Resources().boldFont)) * std::max(0, spacingPercent) / 100);
    int y = top;
    for (std::size_t i = 0; i < count; ++i) {
        int start = i == 0 ? top : y + spacing;
        // The pointer owns the table until AddTable has returned. An exception before that frees
        // it; afterwards release() gives it up.
        std::unique_ptr<qmt_print_lib::ITable> table(makeTable(i, start));
        qmt_print_lib::IPage* page = document.GetLastPage();
        // The first table is never moved, as it already starts at the top. With the bottom at
        // 1000, a table of height 150 due to start at 900 would end at 1050, so it goes to a new
        // page.
        if (i > 0 && start + table->GetHeight() > bottom) {
            page = document.AddPage();
            start = top;
            // The table was built for the old start, so it must learn the new one before it is
            // added and its end is read.
            table->SetFirstPageTop(start);
        }
        page->AddTable(table.get());
        y = table.release()->GetEndY();
    }
    return y;
}

bool FillListPrintTable(qmt_print_lib::ITable& table, const ListTable& list, const std::vector<int>& wrapColumns,
                        int noDataStringId, int& messageId)
{
    if (list.rows.empty()) {
        messageId = noDataStringId;
        return false;
    }
    FillPrintTable(table, list.titles, list.rows, list.alignments);
    for (int column : wrapColumns)
        table.SetColumnWordWrap(column, 1);
    return true;
}

void WriteExportExtraText(CReportExportBase& exporter, const CReportBase& data)
{
    if (!data.GetShowExtraText() || !exporter.m_exportExtraText || data.GetExtraText().empty())
        return;
    exporter.NewRow();
    exporter.NewRow();
    exporter.AddCell(data.GetExtraText());
}

} // namespace qmt_reports
