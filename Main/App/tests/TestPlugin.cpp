// A plug-in for the loader and start-up tests, built once per name
// (TEST_PLUGIN_NAME). It binds the host API like the real plug-ins and
// records every hook call as a message-log line "<name>:<hook>". The
// environment steers it:
//   VM_TEST_PLUGIN_FAIL=<name>   its VM6Plugin_Init registers, then returns 0
//   VM_TEST_PLUGIN_THROW=<name>  its VM6Plugin_OnStart throws
//   VM_TEST_PLUGIN_KEY=<name>    its VM6Plugin_OnKeyDispatch handles every key

#include <VM6AppAPI.h>
#include <cstdlib>
#include <cstring>
#include <qmt_settings.h>
#include <stdexcept>
#include <string>

namespace {

qmt_app_api::CVM6AppAPI g_api;
qmt_app_api::SettingSetRegistration g_settingSet{};
qmt_app_api::CommandRegistration g_command{};

bool Selected(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && std::strcmp(value, TEST_PLUGIN_NAME) == 0;
}

void Record(const char* hook)
{
    std::u16string line;
    for (const char* c = TEST_PLUGIN_NAME; *c; ++c)
        line += static_cast<char16_t>(*c);
    line += u':';
    for (const char* c = hook; *c; ++c)
        line += static_cast<char16_t>(*c);
    if (g_api.LogMessage)
        g_api.LogMessage(line.c_str());
}

void OnStartupFinished(void*)
{
    Record("Event14");
}

} // namespace

VM_EXPORT int VM6Plugin_Init(const char16_t*, const char16_t*, const char16_t*,
                             qmt_app_api::IResourceModule* resources, int reserved,
                             qmt_app_api::PluginInfo* information)
{
    if (reserved != 0 || resources == nullptr)
        return qmt_app_api::PluginInitBadArguments;
    if (!g_api.Bind())
        return qmt_app_api::PluginInitBindingFailed;
    Record("Init");
    qmt_app_api::CopyToField(information->productName, u"Test plug-in");
    qmt_app_api::CopyToField(g_settingSet.name, u"TestSettings");
    g_api.RegisterViewSettingSet(&g_settingSet);
    g_api.RegisterCommand(&g_command);
    if (Selected("VM_TEST_PLUGIN_FAIL"))
        return 0;
    return qmt_app_api::PluginInitSucceeded;
}

VM_EXPORT int VM6Plugin_OnStart()
{
    Record("OnStart");
    // In the whole application the REST client exists by now, and the
    // configuration is read only later.
    if (std::getenv("VM_TEST_PLUGIN_START_CHECKS") != nullptr) {
        if (g_api.GetRestAPI() == nullptr)
            Record("NoRestClientAtStart");
        if (qmt_settings::ISettings* settings = g_api.GetSettings()) {
            if (settings->GetSetting("TestPluginMarker", false)->Exists())
                Record("ConfigurationReadBeforeStart");
        }
    }
    if (Selected("VM_TEST_PLUGIN_THROW"))
        throw std::runtime_error("thrown by a test plug-in");
    return 1;
}

VM_EXPORT int VM6Plugin_OnInitialized()
{
    Record("OnInitialized");
    if (qmt_app_api::IAppEvents* events = g_api.GetAppEvents())
        events->Subscribe(qmt_app_api::AppEventStartupFinished, &OnStartupFinished, nullptr, 0);
    // The configuration has been read by now.
    if (qmt_settings::ISettings* settings = g_api.GetSettings()) {
        if (settings->GetSetting("TestPluginMarker", false)->Exists())
            Record("SawConfiguration");
    }
    return 1;
}

VM_EXPORT int VM6Plugin_OnMainWindowInit(void* frame, void*, void*)
{
    Record(frame ? "OnMainWindowInit" : "OnMainWindowInitWithoutFrame");
    return 1;
}

VM_EXPORT int VM6Plugin_OnMenuInit(void*)
{
    Record("OnMenuInit");
    return 1;
}

// Marks the key that the plug-in owns, as the real plug-ins mark theirs.
VM_EXPORT int VM6Plugin_OnSaveSettings(qmt_settings::ISettings* settings)
{
    Record("OnSaveSettings");
    if (settings != nullptr)
        settings->MarkKeyToSave("TestPluginMarker");
    return 1;
}

VM_EXPORT int VM6Plugin_OnKeyDispatch(unsigned, bool, bool, bool)
{
    Record("OnKeyDispatch");
    return Selected("VM_TEST_PLUGIN_KEY") ? 1 : 0;
}

VM_EXPORT int VM6Plugin_OnExit()
{
    Record("OnExit");
    return 1;
}
