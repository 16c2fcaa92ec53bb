#include "PluginApp.h"

#include "PluginDisplay.h"

#include <Clock.h>
#include <DynamicLibrary.h>
#include <HostDisplaySources.h>
#include <qmt_app_api_clock.h>
#include <qmt_app_api_progress.h>
#include <WorkProgress.h>
#include <VersionInfo.h>
#include <cstdio>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

namespace qmt_app_api {

namespace {

VM6App_ClockFunction g_hostClock = nullptr;

std::time_t ReadHostClock()
{
    return static_cast<std::time_t>(g_hostClock());
}

// The plug-in's copy of the clock reads the host's, so that a fixed "today"
// of the host (the report driver's --today, a test's fixed clock) holds in
// the plug-in as well. A host clock inside this very module (a test program
// that plays the host and holds the plug-in's code) is the same clock
// already: installing it would make the clock call itself.
void FollowHostClock(VM6App_ClockFunction hostClock)
{
    if (hostClock == nullptr)
        return;
    const void* hostModule = qmt_platform::GetLibraryOfAddress(reinterpret_cast<const void*>(hostClock));
    const void* ownModule = qmt_platform::GetLibraryOfAddress(reinterpret_cast<const void*>(&ReadHostClock));
    if (hostModule == ownModule)
        return;
    g_hostClock = hostClock;
    qmt_clock::SetClock(&ReadHostClock);
}

// The plug-in's long work (a report's output, an import) reports to the
// host's progress sink, which shows it and answers the planner's cancel. A
// sink inside this very module (a test program that plays the host) is the
// plug-in's own already: installing it would make the sink call itself.
void FollowHostWorkProgress(VM6App_WorkProgressFunction hostSink)
{
    if (hostSink == nullptr)
        return;
    const void* hostModule = qmt_platform::GetLibraryOfAddress(reinterpret_cast<const void*>(hostSink));
    const void* ownModule =
        qmt_platform::GetLibraryOfAddress(reinterpret_cast<const void*>(&qmt_toolkit::ReportWorkProgress));
    if (hostModule == ownModule)
        return;
    qmt_toolkit::SetWorkProgressSink(hostSink);
}

} // namespace

int CPluginApp::Init(IResourceModule* resources, int reserved, PluginInfo* information,
                     const HostResolver& resolver)
{
    if (reserved != 0 || resources == nullptr)
        return PluginInitBadArguments;
    m_resources = resources;
    AdoptResources(resources);
    m_api = std::make_unique<CVM6AppAPI>();
    if (!m_api->Bind(resolver)) {
        m_api.reset();
        return PluginInitBindingFailed;
    }
    // The host's clock, resolved beside the 18 exports; never a reason to
    // fail the binding.
    if (auto getClock = reinterpret_cast<VM6App_GetClockFunction>(resolver.resolve(m_api->HostModule,
                                                                                  "VM6App_GetClock")))
        FollowHostClock(getClock());
    if (auto getProgress = reinterpret_cast<VM6App_GetWorkProgressFunction>(
            resolver.resolve(m_api->HostModule, "VM6App_GetWorkProgress")))
        FollowHostWorkProgress(getProgress());
    if (information != nullptr) {
        void* module = qmt_platform::GetLibraryOfAddress(ModuleAddress());
        GetVersionInfoString(u"ProductName", information->productName, 256, module);
        GetVersionInfoString(u"CompanyName", information->companyName, 256, module);
        GetVersionInfoString(u"ProductVersion", information->productVersion, 256, module);
        CopyToField(information->description, resources->GetString(DescriptionStringId()));
        GetVersionInfoString(u"", information->translation, 256, module);
    }
    RunRegistrations();
    return PluginInitSucceeded;
}

qmt_settings::ISettings* CPluginApp::GetSettings() const
{
    return m_api && m_api->GetSettings ? m_api->GetSettings() : nullptr;
}

int CPluginApp::OnStart()
{
    InstallHostDisplaySources(m_api.get(), GetSettings());
    if (qmt_settings::ISettings* settings = GetSettings()) {
        const char16_t* name = settings->GetSetting("AppName", true)->GetString(u"");
        if (name != nullptr && *name != 0)
            m_name = name;
    }
    return 1;
}

void InstallHostDisplaySources(CVM6AppAPI* api, qmt_settings::ISettings* settings)
{
    // The plug-in's own copy of the display helpers reads the same sources
    // as the host's: the host's configuration and the profile of the user
    // the host's REST client has logged in.
    qmt_toolkit::SetDisplaySources(
        qmt_toolkit::HostDisplaySources(settings, [api]() -> qmt_rest_api::IApiUser* {
            qmt_rest_api::IRestAPI* rest = api != nullptr && api->GetRestAPI ? api->GetRestAPI() : nullptr;
            return rest != nullptr ? rest->GetUser() : nullptr;
        }));
}

void RemoveHostDisplaySources()
{
    qmt_toolkit::SetDisplaySources({});
}

int CPluginApp::OnMainWindowInit(WindowHandle frame, WindowHandle, WindowHandle)
{
    m_mainWindow = frame;
    return 1;
}

int CPluginApp::OnKeyDispatch(unsigned virtualKey, bool alt, bool ctrl, bool shift)
{
    for (const auto& [handler, user] : m_keyHandlers) {
        if (handler(virtualKey, alt, ctrl, shift, user))
            return 1;
    }
    return 0;
}

int CPluginApp::OnSaveSettings(qmt_settings::ISettings* settings)
{
    for (const SaveSettingsCallback& callback : m_saveSettings)
        callback(settings);
    return 1;
}

void CPluginApp::SetCalendarTexts()
{
    m_calendarTexts.calendarCaptions[0] = 2500;
    m_calendarTexts.calendarCaptions[1] = 2501;
    m_calendarTexts.calendarCaptions[2] = 2502;
    m_calendarTexts.checkListAll = 2555;
    m_calendarTexts.checkListNone = 2556;
    qmt_settings::ISettings* settings = GetSettings();
    const bool localised = settings != nullptr &&
                           settings->GetSetting("UseLocalizedNamesInCalendarControl", true)->GetBool(false);
    if (localised)
        return;
    for (int i = 0; i < 12; ++i)
        m_calendarTexts.monthNames[i] = 900 + i;
    for (int i = 0; i < 7; ++i)
        m_calendarTexts.weekdayNames[i] = 1000 + i;
}

void CPluginApp::Log(const std::u16string& text) const
{
    if (m_api && m_api->LogMessage) {
        m_api->LogMessage(text.c_str());
        return;
    }
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    std::fprintf(stderr, "%s\n", narrow.c_str());
}

} // namespace qmt_app_api
