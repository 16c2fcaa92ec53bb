// The entry points that every plug-in exports, compiled into each plug-in
// module (the plug-in defines GetPluginApp). Each one hands over to the
// plug-in's application object and lets no exception out.

#include "PluginApp.h"
#include "PluginDisplay.h"

using qmt_app_api::GetPluginApp;
using qmt_app_api::GuardedExport;

VM_EXPORT int VM6Plugin_Init(const char16_t*, const char16_t*, const char16_t*,
                             qmt_app_api::IResourceModule* resources, int reserved,
                             qmt_app_api::PluginInfo* information)
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_Init", 0,
                         [&] { return app.Init(resources, reserved, information); });
}

VM_EXPORT int VM6Plugin_OnStart()
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnStart", 0, [&] { return app.OnStart(); });
}

VM_EXPORT int VM6Plugin_OnInitialized()
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnInitialized", 0, [&] { return app.OnInitialized(); });
}

VM_EXPORT int VM6Plugin_OnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upper,
                                         qmt_app_api::WindowHandle lower)
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnMainWindowInit", 0,
                         [&] { return app.OnMainWindowInit(frame, upper, lower); });
}

VM_EXPORT int VM6Plugin_OnKeyDispatch(unsigned virtualKey, bool alt, bool ctrl, bool shift)
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnKeyDispatch", 0,
                         [&] { return app.OnKeyDispatch(virtualKey, alt, ctrl, shift); });
}

VM_EXPORT int VM6Plugin_OnSaveSettings(qmt_settings::ISettings* settings)
{
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnSaveSettings", 0, [&] { return app.OnSaveSettings(settings); });
}

VM_EXPORT int VM6Plugin_OnExit()
{
    // The plug-in's objects go when the library is unloaded at process end.
    qmt_app_api::CPluginApp& app = GetPluginApp();
    return GuardedExport(app, "VM6Plugin_OnExit", 0, [] {
        qmt_app_api::RemoveHostDisplaySources();
        return 1;
    });
}

// Each entry point has exactly the type under which the host resolves it.
#include <type_traits>
static_assert(std::is_same_v<decltype(&VM6Plugin_Init), VM6Plugin_InitFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnStart), VM6Plugin_HookFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnInitialized), VM6Plugin_HookFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnMainWindowInit), VM6Plugin_OnMainWindowInitFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnKeyDispatch), VM6Plugin_OnKeyDispatchFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnSaveSettings), VM6Plugin_OnSaveSettingsFunction>);
static_assert(std::is_same_v<decltype(&VM6Plugin_OnExit), VM6Plugin_HookFunction>);
