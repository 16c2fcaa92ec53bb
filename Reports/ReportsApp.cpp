#include "ReportsApp.h"

#include <ControlWrappers.h>
#include <ResourceLibrary.h>
#include <qmt_settings.h>

std::vector<ReportRegistrar>& GetPluginRegistrars()
{
    static std::vector<ReportRegistrar> registrars = ReportTable();
    return registrars;
}

CReportsApp& CReportsApp::Get()
{
    static CReportsApp app;
    return app;
}

void CReportsApp::AdoptResources(qmt_app_api::IResourceModule* resources)
{
    qmt_platform::SetCurrentResources(resources);
}

void CReportsApp::RunRegistrations()
{
    for (ReportRegistrar registrar : GetPluginRegistrars())
        registrar(*this);
    m_resourceIds.reportTexts = {{0, 50300}, {1, 50960}, {2, 50961}, {3, 50962}};
    m_resourceIds.captions = {{0, 50901},  {1, 50900},  {2, 51200},  {3, 51201}, {4, 51100},  {5, 51101},
                              {6, 51250},  {7, 51251},  {8, 51252},  {9, 51260}, {10, 50910}, {11, 51085},
                              {12, 51061}, {13, 51010}, {14, 51013}, {15, 51014}};
    m_resourceIds.printStrings = {{0, 50720}, {1, 50721}, {2, 50722}, {3, 50723}, {4, 50724}, {5, 50800}};
    m_resourceIds.htmlStrings = {{0, 50700}, {1, 51011}, {2, 51012}, {3, 51013}, {4, 51300}};
    m_resourceIds.extraTextDialog = {{0, 1512}, {1, 1332}, {2, 1022}, {3, 1333}, {4, 1334}};
    // The extra-text editor's keys follow those of every report.
    AddSaveSettingsCallback([](qmt_settings::ISettings* settings) {
        if (settings)
            settings->MarkKeyToSave("ReportsExtraTextDlgLastSize");
    });
}

const void* CReportsApp::ModuleAddress() const
{
    return reinterpret_cast<const void*>(&GetPluginRegistrars);
}

int CReportsApp::OnInitialized()
{
    qmt_app_api::IAppEvents* events = GetApi() && GetApi()->GetAppEvents ? GetApi()->GetAppEvents() : nullptr;
    // The subscription lives as long as the host's bus; the plug-in is never
    // unloaded before it, so nothing unsubscribes.
    if (events != nullptr && events != m_subscribed) {
        events->Subscribe(qmt_app_api::AppEventScheduleClosing, &CReportsApp::OnScheduleClosing, this,
                          qmt_app_api::AppEventPriorityDefault);
        m_subscribed = events;
    }
    SetCalendarTexts();
    // The plug-in's own copy of the toolkit's application texts and range,
    // set as the main frame sets the host's.
    qmt_controls::SetApplicationControlTexts(GetSettings());
    qmt_controls::SetApplicationDecimalRange(GetSettings());
    return 1;
}

void CReportsApp::OnScheduleClosing(void* user)
{
    // Called by the host's event bus: nothing may escape into it.
    try {
        auto* app = static_cast<CReportsApp*>(user);
        qmt_settings::ISettings* settings = app ? app->GetSettings() : nullptr;
        if (settings == nullptr)
            return;
        for (const char* key : {"ReportOrganizationShiftCycleSelection",
                                "ReportScheduleItemsSurchargeTimesSurchargeTypeSelection",
                                "ReportEmployeesLeaveRequestLeaveTypeID",
                                "ReportRosterMiscFilterSelection", "ReportRosterSpecialFilterSelection"})
            settings->Remove(key);
    } catch (...) {
    }
}
