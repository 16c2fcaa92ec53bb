#pragma once
// The calendar report "VM6ReportCalendar": a year calendar per employee
// (CalendarReportBase.h) printed, written as HTML pages with images, or
// exported as text, CSV or xlsx (CalendarOutputs.h).

#include "CalendarOutputs.h"
#include "CalendarPage.h"

#include <ReportEntry.h>
#include <ReportsApp.h>

namespace qmt_reports {

// The host's calls of the calendar report. The print object outlives the
// call: the document deletes it when it is freed, because its page
// callbacks draw from it.
struct CReportCalendarEntry
{
    using Page = CReportCalendarDlg;
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportCalendar"));
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
