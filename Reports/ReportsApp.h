#pragma once
// CReportsApp: the application object of the reports plug-in VM6R. At
// initialisation it runs the report registrations (each fills its static
// registration record and hands it to the host), fills the tables of string
// ids that the report bases read and appends the extra-text editor's
// save-settings callback. When a schedule is about to close it forgets the
// report selections that name items of that schedule.

#include <PluginApp.h>
#include <ReportBase.h>
#include <ResourceIdTable.h>
#include <vector>

// A report registration function (RegisterReport<Entry> of
// Core/ReportEntry.h): fills the report's record, hands it to the host and
// appends its save-settings callback.
using ReportRegistrar = void (*)(qmt_app_api::CPluginApp& app);
// The registration functions that VM6Plugin_Init runs, in order: the table
// of reports (Table/ReportTable.cpp).
std::vector<ReportRegistrar>& GetPluginRegistrars();
// The table of reports: one registration function per report, in the order
// of the host's list.
std::vector<ReportRegistrar> ReportTable();

using qmt_app_api::CResourceIdTable;

struct ReportResourceIds
{
    CResourceIdTable reportTexts;     // period and time-span texts
    CResourceIdTable captions;        // caption and table texts of print and HTML
    CResourceIdTable printStrings;    // print output
    CResourceIdTable htmlStrings;     // HTML output
    CResourceIdTable extraTextDialog; // the extra-text editor: template, controls
};

class CReportsApp final : public qmt_app_api::CPluginApp, public qmt_reports::IReportTextIds
{
public:
    CReportsApp() : CPluginApp(u"VM6R") {}

    static CReportsApp& Get();

    // Subscribes to "schedule closing" and sets the calendar texts.
    int OnInitialized() override;

    ReportResourceIds& GetResourceIds() { return m_resourceIds; }
    CResourceIdTable& ReportTextIds() override { return m_resourceIds.reportTexts; }

    // Removes the report selections that name items of the closing schedule.
    static void OnScheduleClosing(void* user);

protected:
    int DescriptionStringId() const override { return 50000; }
    void AdoptResources(qmt_app_api::IResourceModule* resources) override;
    void RunRegistrations() override;
    const void* ModuleAddress() const override;

private:
    ReportResourceIds m_resourceIds;
    qmt_app_api::IAppEvents* m_subscribed = nullptr;
};
