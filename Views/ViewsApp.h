#pragma once
// CViewsApp: the application object of the views plug-in VM6V. Besides the
// shared plug-in frame it runs the start-up callbacks that the plug-in's
// windows and dialogs register: each appends the save-settings callback that
// marks its keys (and the views settings pages register their setting sets).

#include <PluginApp.h>
#include <vector>

class CViewsApp;

// A start-up callback: run once by VM6Plugin_Init, in list order.
using PluginInitCallback = void (*)(CViewsApp& app);
std::vector<PluginInitCallback>& GetPluginInitCallbacks();

class CViewsApp final : public qmt_app_api::CPluginApp
{
public:
    CViewsApp() : CPluginApp(u"VM6V") {}

    // The one application object of the plug-in.
    static CViewsApp& Get();

    // Sets the calendar control texts.
    int OnInitialized() override;
    // Keeps the host's dialog bar; its combo boxes are driven by the dialog
    // bar controller.
    int OnDialogBarInit(qmt_app_api::WindowHandle dialogBar);

    qmt_app_api::WindowHandle GetDialogBar() const { return m_dialogBar; }

protected:
    int DescriptionStringId() const override { return 20000; }
    void AdoptResources(qmt_app_api::IResourceModule* resources) override;
    void RunRegistrations() override;
    const void* ModuleAddress() const override;

private:
    qmt_app_api::WindowHandle m_dialogBar = nullptr;
};
