// The views plug-in's own entry points; the common ones come from the host
// binding (PluginExports.cpp), answered by this application object.

#include "ViewsApp.h"

qmt_app_api::CPluginApp& qmt_app_api::GetPluginApp()
{
    return CViewsApp::Get();
}

VM_EXPORT int VM6Plugin_OnDialogBarInit(qmt_app_api::WindowHandle dialogBar)
{
    CViewsApp& app = CViewsApp::Get();
    return qmt_app_api::GuardedExport(app, "VM6Plugin_OnDialogBarInit", 0,
                                      [&] { return app.OnDialogBarInit(dialogBar); });
}

#include <type_traits>
static_assert(std::is_same_v<decltype(&VM6Plugin_OnDialogBarInit), VM6Plugin_OnDialogBarInitFunction>);
