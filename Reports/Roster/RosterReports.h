#pragma once
// The two roster reports: "VM6ReportRosterMisc" over a stored start and end
// date, "VM6ReportRosterSpecial" over a pair of relative date expressions
// resolved against today at every run. Both show the roster of
// RosterBase.h through the outputs of RosterOutputs.h.

#include "RosterOutputs.h"
#include "RosterPages.h"

#include <ReportEntry.h>
#include <ReportsApp.h>

namespace qmt_reports {

class CReportRosterMiscBase : public CReportRosterBase
{
public:
    static constexpr const char* kPrefix = "ReportRosterMisc";
    // The stored dates (default the current month), each clamped to
    // 1601-01-01 ... 9999-12-31, an end before the start moved onto it.
    CReportRosterMiscBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

class CReportRosterSpecialBase : public CReportRosterBase
{
public:
    static constexpr const char* kPrefix = "ReportRosterSpecial";
    // The stored expressions: an empty one keeps the current month's day,
    // one that is no date gives today.
    CReportRosterSpecialBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
};

// The outputs of a roster report over its data class.
template <class Data> class CReportRosterExport final : public Data, public CReportRosterExportBase
{
public:
    explicit CReportRosterExport(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)), CReportRosterExportBase(*this, app)
    {
    }
    CReportRosterExport(const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputExport, host), CReportRosterExportBase(*this, host.settings, resources, ids)
    {
    }
};

template <class Data> class CReportRosterHtml final : public Data, public CReportRosterHtmlBase
{
public:
    explicit CReportRosterHtml(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)), CReportRosterHtmlBase(*this, app)
    {
    }
    CReportRosterHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputHtml, host), CReportRosterHtmlBase(*this, host.settings, resources, ids)
    {
    }
};

template <class Data> class CReportRosterPrint final : public Data, public CReportRosterPrintBase
{
public:
    explicit CReportRosterPrint(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)), CReportRosterPrintBase(*this, app)
    {
    }
    CReportRosterPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                       PrintSession session)
        : Data(qmt_app_api::ReportOutputPrint, host),
          CReportRosterPrintBase(*this, host.settings, resources, ids, session)
    {
    }
    std::u16string GetTitle() override { return Data::GetTitle(); }
};

using CReportRosterMiscExport = CReportRosterExport<CReportRosterMiscBase>;
using CReportRosterMiscHtml = CReportRosterHtml<CReportRosterMiscBase>;
using CReportRosterMiscPrint = CReportRosterPrint<CReportRosterMiscBase>;
using CReportRosterSpecialExport = CReportRosterExport<CReportRosterSpecialBase>;
using CReportRosterSpecialHtml = CReportRosterHtml<CReportRosterSpecialBase>;
using CReportRosterSpecialPrint = CReportRosterPrint<CReportRosterSpecialBase>;

// The host's calls of one roster report. The print object outlives the
// call: the document deletes it when it is freed, because its page
// callbacks draw from it.
template <class Data> struct CReportRosterEntryBase
{
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

struct CReportRosterMiscEntry : CReportRosterEntryBase<CReportRosterMiscBase>
{
    using Page = CReportRosterMiscDlg;
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportRosterMisc"));
};

struct CReportRosterSpecialEntry : CReportRosterEntryBase<CReportRosterSpecialBase>
{
    using Page = CReportRosterSpecialDlg;
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportRosterSpecial"));
};

} // namespace qmt_reports
