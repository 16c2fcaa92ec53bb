/*
 * Builds the data of the two roster reports and runs them for the host as print, HTML page or
 * export. A data constructor first sets the current month as default, loads the shared roster
 * settings, settles its range and only then calls BuildRoster, which needs the final dates. The
 * entry templates create an output object over that data and run it; HTML and export objects end
 * with the call, while a print object belongs to the document. RosterReports hands both entries to
 * the host.
 */
#include "RosterReports.h"

#include <ReportFamilies.h>
#include <qmt_print_lib.h>

namespace qmt_reports {

namespace {

constexpr int kMiscTitle = 55801;
constexpr int kSpecialTitle = 55901;

const DayNumber kFirstDay = DateToDayNumber(1, 1, 1601);
const DayNumber kLastDay = DateToDayNumber(12, 31, 9999);

DayNumber ClampDay(DayNumber day)
{
    return std::clamp(day, kFirstDay, kLastDay);
}

// An app of another type ends in an exception, so callers get a valid reference.
CReportsApp& RosterReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

// The context must have been passed in as exactly an Object pointer: the cast back from void*
// cannot adjust for a different base.
template <class Object> void DeleteWithDocument(void* context)
{
    delete static_cast<Object*>(context);
}

} // namespace

CReportRosterMiscBase::CReportRosterMiscBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportRosterBase(kind, kPrefix, host)
{
    SetTitle(LoadResourceString(kMiscTitle));
    GetCurrentMonthRange(startDate, endDate);
    LoadRosterSettings();
    startDate = ClampDay(ReadDate("StartDate", startDate));
    endDate = ClampDay(ReadDate("EndDate", endDate));
    // Compared after clamping, so that two dates outside the limits are also put in order.
    if (endDate < startDate)
        endDate = startDate;
    BuildRoster();
}

CReportRosterSpecialBase::CReportRosterSpecialBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportRosterBase(kind, kPrefix, host)
{
    SetTitle(LoadResourceString(kSpecialTitle));
    GetCurrentMonthRange(startDate, endDate);
    LoadRosterSettings();
    // The month set above goes in through startDate and endDate and stays where an expression is
    // empty.
    ResolveDynamicDateRange(ReadString("DynamicStartDate", u""), ReadString("DynamicEndDate", u""), startDate,
                            endDate);
    BuildRoster();
}

template <class Data>
int CReportRosterEntryBase<Data>::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                        qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    // Tested before the allocation, because without a document nothing would own the print object.
    if (document == nullptr)
        return qmt_app_api::ReportResultUnexpectedFailure;
    auto* print = new CReportRosterPrint<Data>(RosterReportsApp(app));
    // Registered before printing starts, so the document frees the object even when Print fails.
    document->AddCallback(&DeleteWithDocument<CReportRosterPrint<Data>>, print);
    return print->Print(document, dc, attributeDc);
}

template <class Data> int CReportRosterEntryBase<Data>::CreateHtml(qmt_app_api::CPluginApp& app)
{
    CReportRosterHtml<Data> html(RosterReportsApp(app));
    return html.Run();
}

template <class Data> int CReportRosterEntryBase<Data>::Export(qmt_app_api::CPluginApp& app)
{
    CReportRosterExport<Data> output(RosterReportsApp(app));
    return output.Run();
}

template <class Data> void CReportRosterEntryBase<Data>::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    CReportRosterBase::AddRosterReportSettingKeys(settings, Data::kPrefix);
}

// The template bodies stand in this source file, so another data class needs its own instantiation
// here to link.
template struct CReportRosterEntryBase<CReportRosterMiscBase>;
template struct CReportRosterEntryBase<CReportRosterSpecialBase>;

} // namespace qmt_reports

std::vector<LandedReport> RosterReports()
{
    return {
        Landed<qmt_reports::CReportRosterMiscEntry>(),
        Landed<qmt_reports::CReportRosterSpecialEntry>(),
    };
}
