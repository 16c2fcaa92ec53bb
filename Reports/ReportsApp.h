#pragma once
// CReportsApp: the application object of the reports plug-in VM6R. At
// initialisation it runs the report registrations (each fills its static
// registration record and hands it to the host), fills the tables of string
// ids that the report bases read and appends the extra-text editor's
// save-settings callback. When a schedule is about to close it forgets the
// report selections that name items of that schedule.

#include <PluginApp.h>
#include <ResourceIdTable.h>
#include <vector>

class CReportsApp;

// A report registration function, appended by a static initialiser.
using ReportRegistrar = void (*)(CReportsApp& app);
std::vector<ReportRegistrar>& GetPluginRegistrars();

using qmt_app_api::CResourceIdTable;

struct ReportResourceIds
{
    CResourceIdTable reportTexts;     // period and time-span texts
    CResourceIdTable captions;        // caption and table texts of print and HTML
    CResourceIdTable printStrings;    // print output
    CResourceIdTable htmlStrings;     // HTML output
    CResourceIdTable extraTextDialog; // the extra-text editor: template, controls
};

class CReportsApp final : public qmt_app_api::CPluginApp
{
public:
    CReportsApp() : CPluginApp(u"VM6R") {}

    static CReportsApp& Get();

    // Subscribes to "schedule closing" and sets the calendar texts.
    int OnInitialized() override;

    ReportResourceIds& GetResourceIds() { return m_resourceIds; }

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
