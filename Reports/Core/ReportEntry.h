#pragma once
// The report-entry template: how a report joins the table of reports.
//
// A report is an entry class that states, as static members:
//   static constexpr ReportTableRow Row;                  its row of the table
//   static void MarkSettingKeys(qmt_settings::ISettings&); its own keys (optional)
//   static int Print(qmt_app_api::CPluginApp&, qmt_print_lib::IReport*, qmt_draw::IDeviceContext*,
//                    qmt_draw::IDeviceContext*);            (optional)
//   static int CreateHtml(qmt_app_api::CPluginApp&);  static int Export(qmt_app_api::CPluginApp&);  (optional)
//   using Page = ...;  a CReportsChildBaseDlg subclass built from Row.pageTemplateId (optional)
// RegisterReport<Entry> is its registration function: it fills the report's
// one static registration record from the row, sets a function for exactly
// the outputs the entry has (a missing one stays null, so the host never
// offers it), hands the record to the host and appends the save-settings
// callback (the common report keys, then the entry's own). The output
// functions it sets catch everything: a CReportsException gives its code,
// any other exception 3, so nothing crosses into the host.
//
// The production registration functions are listed in order in
// Table/ReportTable.cpp (the order of the host's list and of the saved keys).

#include "ReportsChildBaseDlg.h"
#include "ReportTable.h"
#include <PluginApp.h>

#include <VM6AppAPI.h>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// A failure inside a report output that carries its result code.
class CReportsException : public std::runtime_error
{
public:
    explicit CReportsException(int code) : std::runtime_error("Reports export exception"), m_code(code) {}
    int GetCode() const { return m_code; }

private:
    int m_code;
};

// A step of a report output's work, told to the host's progress window
// (WorkProgress.h): `done` of `total` (a total of 0: the output lives on
// without a measure of how far it is). Once the planner cancelled the output
// it throws CReportsException(ReportResultCancelled), which ends the output
// as every failure does: a file being written is not put in place.
void StepReportOutput(std::int64_t done, std::int64_t total);

// While it lives, the steps fill pass `index` of `count` passes of the
// output's work (a print whose header shows the page count composes twice:
// to count the pages, then to print them).
class CReportOutputPass
{
public:
    CReportOutputPass(int index, int count);
    ~CReportOutputPass();
    CReportOutputPass(const CReportOutputPass&) = delete;
    CReportOutputPass& operator=(const CReportOutputPass&) = delete;

private:
    int m_previousIndex;
    int m_previousCount;
};

// Marks prefix + "Title", "EmptyTitle", "ExtraText", "ShowExtraText" and
// "ShowExtraTextOnEachPage" for saving, in that order.
void AddCommonReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix);

// The int setting of the row's orientation key with the row's default; the
// default without settings.
int ReadPrinterOrientation(qmt_settings::ISettings* settings, const ReportTableRow& row);

// Copies identifier, tag and selection flags into the record, and the export
// formats when the report has an export (a report without one offers no
// format); leaves the functions alone.
void FillRegistration(qmt_app_api::ReportRegistration& record, const ReportTableRow& row, bool hasExport);

// Runs an output; the result code, or the code of what it threw (3 for
// anything but a CReportsException, logged with the report's identifier).
template <typename Body> int RunReportOutput(qmt_app_api::CPluginApp& app, const char16_t* identifier, Body&& body) noexcept
{
    try {
        return body();
    } catch (const CReportsException& e) {
        return e.GetCode();
    } catch (...) {
        try {
            app.Log(std::u16string(identifier) + u": the report output failed");
        } catch (...) {
        }
    }
    return qmt_app_api::ReportResultUnexpectedFailure;
}

namespace detail {

// The application object that registered the entry: its outputs reach the
// host's settings and data through it.
template <typename Entry> qmt_app_api::CPluginApp*& RegisteredApp()
{
    static qmt_app_api::CPluginApp* app = nullptr;
    return app;
}

template <typename Entry> int Print(qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                    qmt_draw::IDeviceContext* attributeDc)
{
    qmt_app_api::CPluginApp& app = *RegisteredApp<Entry>();
    return RunReportOutput(app, Entry::Row.identifier,
                           [&] { return Entry::Print(app, document, dc, attributeDc); });
}
template <typename Entry> int CreateHtml()
{
    qmt_app_api::CPluginApp& app = *RegisteredApp<Entry>();
    return RunReportOutput(app, Entry::Row.identifier, [&] { return Entry::CreateHtml(app); });
}
template <typename Entry> int Export()
{
    qmt_app_api::CPluginApp& app = *RegisteredApp<Entry>();
    return RunReportOutput(app, Entry::Row.identifier, [&] { return Entry::Export(app); });
}
template <typename Entry> int GetPrinterOrientation()
{
    return ReadPrinterOrientation(RegisteredApp<Entry>()->GetSettings(), Entry::Row);
}
template <typename Entry>
qmt_app_api::WindowHandle CreatePage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    qmt_app_api::CPluginApp& app = *RegisteredApp<Entry>();
    try {
        return CreateReportPage<typename Entry::Page>(app, parent, names, Entry::Row.groupStringId,
                                                      Entry::Row.pageStringId);
    } catch (...) {
        try {
            app.Log(std::u16string(Entry::Row.identifier) + u": the settings page failed");
        } catch (...) {
        }
    }
    return nullptr;
}

} // namespace detail

// The report's registration record; the host keeps its address.
template <typename Entry> qmt_app_api::ReportRegistration& RegistrationRecord()
{
    static qmt_app_api::ReportRegistration record{};
    return record;
}

template <typename Entry> void RegisterReport(qmt_app_api::CPluginApp& app)
{
    constexpr bool hasExport = requires { &Entry::Export; };
    detail::RegisteredApp<Entry>() = &app;
    qmt_app_api::ReportRegistration& record = RegistrationRecord<Entry>();
    FillRegistration(record, Entry::Row, hasExport);
    if constexpr (requires { &Entry::Print; })
        record.Print = &detail::Print<Entry>;
    if constexpr (requires { &Entry::CreateHtml; })
        record.CreateHtml = &detail::CreateHtml<Entry>;
    if constexpr (hasExport)
        record.Export = &detail::Export<Entry>;
    record.GetPrinterOrientation = &detail::GetPrinterOrientation<Entry>;
    if constexpr (requires { typename Entry::Page; })
        record.CreatePage = &detail::CreatePage<Entry>;
    app.GetApi()->RegisterReport(&record);
    app.AddSaveSettingsCallback([](qmt_settings::ISettings* settings) {
        if (settings == nullptr)
            return;
        AddCommonReportSettingKeys(*settings, Entry::Row.settingsPrefix);
        if constexpr (requires { Entry::MarkSettingKeys(*settings); })
            Entry::MarkSettingKeys(*settings);
    });
}

} // namespace qmt_reports
