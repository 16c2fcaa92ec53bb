#include "OrganizationOutputs.h"

#include <HtmlElements.h>
#include <ReportEntry.h>
#include <ReportPrintBase.h>
#include <ReportsApp.h>
#include <qmt_print_lib.h>

namespace qmt_reports {

CReportsApp& OrganizationReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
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
