/*
 * Connects the host's print, HTML, export and settings calls to the calendar report's output
 * classes. Each output call first casts the plug-in application to the reports application, then
 * builds an output object and returns its result code. The HTML and export objects live on the
 * stack for one call, while the print object is handed to the document.
 */
#include "CalendarReports.h"

#include <ReportFamilies.h>
#include <qmt_print_lib.h>

namespace qmt_reports {

namespace {

CReportsApp& CalendarReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

void DeleteCalendarPrint(void* context)
{
    delete static_cast<CReportCalendarPrint*>(context);
}

} // namespace

int CReportCalendarEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    if (document == nullptr)
        return qmt_app_api::ReportResultUnexpectedFailure;
    auto* print = new CReportCalendarPrint(CalendarReportsApp(app));
    // Registered before printing starts, so the document deletes the object even when Print fails.
    document->AddCallback(&DeleteCalendarPrint, print);
    return print->Print(document, dc, attributeDc);
}

int CReportCalendarEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    CReportCalendarHtml html(CalendarReportsApp(app));
    return html.Run();
}

int CReportCalendarEntry::Export(qmt_app_api::CPluginApp& app)
{
    CReportCalendarExport output(CalendarReportsApp(app));
    return output.Run();
}

void CReportCalendarEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    CReportCalendarBase::MarkSettingKeys(settings);
}

} // namespace qmt_reports

std::vector<LandedReport> CalendarReports()
{
    return {Landed<qmt_reports::CReportCalendarEntry>()};
}
