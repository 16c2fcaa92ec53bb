// The program's main-frame seam: the main frame gets the application's
// services handed in (it keeps no link to the application object), and the
// application answers the plug-ins' frame requests through the frame hooks.

#include "MainApp.h"

#include <FrameServices.h>
#include <MainFrame.h>

namespace {

// The loaded plug-ins and their registrations, as the frame uses them.
class CFramePlugins final : public IFramePlugins
{
public:
    // Only references are kept, so the plug-in list and the registries must outlive this object.
    CFramePlugins(CPluginList& plugins, CRegistries& registries)
        : m_plugins(plugins), m_registries(registries)
    {
    }

    void CallOnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upperPane,
                              qmt_app_api::WindowHandle lowerPane) override
    {
        m_plugins.CallOnMainWindowInit(frame, upperPane, lowerPane);
    }
    void CallOnMenuInit(qmt_app_api::WindowHandle frame) override { m_plugins.CallOnMenuInit(frame); }
    void CallOnToolBarInit(qmt_app_api::WindowHandle toolBar) override
    {
        m_plugins.CallOnToolBarInit(toolBar);
    }
    void CallOnDialogBarInit(qmt_app_api::WindowHandle dialogBar) override
    {
        m_plugins.CallOnDialogBarInit(dialogBar);
    }
    void CallOnSaveSettings(qmt_settings::ISettings* settings) override
    {
        m_plugins.CallOnSaveSettings(settings);
    }
    // The plug-ins' answer goes back to the frame unchanged.
    bool DispatchKey(unsigned virtualKey, bool alt, bool ctrl, bool shift) override
    {
        return m_plugins.DispatchKey(virtualKey, alt, ctrl, shift);
    }
    // This and the getters below return references and make no copy here, so a caller that keeps
    // one depends on the registries staying alive.
    const std::vector<qmt_app_api::CommandRegistration>& GetCommands() const override
    {
        return m_registries.GetCommands();
    }
    const std::vector<qmt_app_api::ViewRegistration*>& GetViews(bool upper) const override
    {
        return m_registries.GetViews(upper);
    }
    const std::vector<qmt_app_api::DataImportRegistration*>& GetDataImports() const override
    {
        return m_registries.GetDataImports();
    }
    const std::vector<qmt_app_api::SettingSetRegistration*>& GetViewSettingSets() const override
    {
        return m_registries.GetViewSettingSets();
    }
    const std::vector<qmt_app_api::ReportRegistration*>& GetReports() const override
    {
        return m_registries.GetReports();
    }
    const std::vector<qmt_app_api::SettingSetRegistration*>& GetReportsSettingSets() const override
    {
        return m_registries.GetReportsSettingSets();
    }

private:
    CPluginList& m_plugins;
    CRegistries& m_registries;
};

// Apart from the plug-in adapter, which the services own, this gathers pointers and values from
// the application. The frame therefore relies on the application outliving it.
FrameServices MakeFrameServices(CMainApp& app)
{
    FrameServices services;
    services.settings = &app.GetSettingsStore();
    services.rest = app.GetRestClient();
    services.data = app.GetData();
    services.events = app.GetAppEvents();
    services.plugins = std::make_unique<CFramePlugins>(app.GetPlugins(), app.GetRegistries());
    services.shortcuts = &app.GetShortcutSet();
    services.undoList = &app.GetUndoList();
    services.commandLine = &app.GetCommandLine();
    services.importJobProblems = app.GetAutomaticRunFiles().importProblems;
    services.reportJobProblems = app.GetAutomaticRunFiles().reportProblems;
    services.filters = &app.GetFilterStore();
    services.messageLog = &app.GetMessageLog();
    // The one service that comes from a free function and not from the application object.
    services.saveSettingsCallbacks = &GetSaveSettingsCallbacks();
    services.appName = app.GetAppName();
    services.productVersion = app.GetProductVersion();
    services.programFolder = app.GetProgramFolder();
    services.arguments = app.GetArguments();
    // A function and not a list: the paths are asked for at each call, whereas the name, version
    // and folder above are read once, here. It holds the application by reference and must not be
    // called after the application is gone.
    services.modulePaths = [&app] { return app.GetModulePaths(); };
    return services;
}

} // namespace

// Returns null when no frame could be made; in that case no hooks are set and nothing is shown.
QWidget* CreateMainFrame(CMainApp& app)
{
    CMainFrame* frame = MakeMainFrame(MakeFrameServices(app));
    if (frame == nullptr)
        return nullptr;
    FrameHooks hooks;
    // Each hook holds the bare frame pointer, so none may be called once the frame has been
    // destroyed.
    hooks.requestResult = [frame](int result) { return frame->OnRequestResult(result); };
    hooks.dataDialogResult = [frame](int endCode) { return frame->OnDataDialogResult(endCode); };
    // The stated return type turns the view pointer into the untyped one; without it the lambda
    // would return the type of GetActiveView.
    hooks.activeView = [frame](bool upper) -> void* { return frame->GetActiveView(upper); };
    hooks.createReport = [frame] { frame->CreateReport(false); };
    hooks.exitCode = [frame] { return frame->AutomaticRunsExitCode(); };
    // The hooks are set before the frame is shown, so that a plug-in request raised during the
    // start-up already reaches the frame.
    app.SetFrameHooks(std::move(hooks));
    frame->ShowOnStartup();
    return frame;
}
