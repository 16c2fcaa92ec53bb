#pragma once
// CMainApp: the application object of Velmora6. It owns every service that
// the program and its plug-ins share for the whole run (event bus, data
// module, settings, command line, plug-ins, message log, resource library)
// and runs start-up (InitInstance) and shut-down (ExitInstance) in their
// fixed order. Plug-ins reach it through the host exports (IPluginHost).
//
// The main frame is a seam (see StartupSeams): the program makes it with
// CreateMainFrame, which hands it the application's services; without it
// start-up ends by showing an empty top-level window.

#include "PluginHost.h"
#include "PluginList.h"
#include "PluginRegistries.h"

#include <AppEvents.h>
#include <CommandLineInfoEx.h>
#include <Configuration.h>
#include <Filters.h>
#include <MessageLogger.h>
#include <QStringList>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <SettingsHost.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSingleInstanceGuard;
class CUndoList;
class CShortcuts;
class QWidget;

namespace qmt_data {
class IData;
}
namespace qmt_rest {
class CRestAPI;
}

// Process-wide callback registries, filled by static initialisers before
// the application object runs: start-up callbacks (run once by InitInstance
// after the resource library is loaded) and save-settings callbacks (run
// each time the configuration file is written).
using StartupCallback = void (*)();
using SaveSettingsCallback = void (*)(qmt_settings::ISettings* settings);
std::vector<StartupCallback>& GetStartupCallbacks();
std::vector<SaveSettingsCallback>& GetSaveSettingsCallbacks();

// Brings the main window to the front when a second start hands over: a
// hidden window is shown, a minimised one comes back in the state it had
// before (maximised stays maximised).
void BringMainWindowToFront(QWidget* window);

class CMainApp;

struct StartupSeams
{
    // The program folder (ending with "/"); empty: the program file's folder.
    std::u16string programFolder;
    // The per-user configuration folder; empty: the XDG folder.
    std::u16string userConfigFolder;
    // False ends start-up quietly (another instance took over). Default: the
    // single-instance guard, unless "-mu" was given.
    std::function<bool(const QStringList& arguments)> claimSingleInstance;
    // Creates the REST client (owned by the application object); default:
    // the REST client of Main/Rest. The host's own parts use the concrete
    // client, so a stand-in is one configured differently, never another type.
    std::function<qmt_rest::CRestAPI*(CMainApp& app)> createRestClient;
    // Creates and shows the main window (the frame hooks of the plug-ins run
    // while it is made); null ends start-up quietly. Default: the empty
    // stand-in window.
    std::function<QWidget*(CMainApp& app)> createMainFrame;
};

// What the main frame answers for the application once it exists: the
// reactions to request results and dialog end codes, and the pane views.
struct FrameHooks
{
    std::function<bool(int result)> requestResult;
    std::function<bool(int endCode)> dataDialogResult;
    std::function<void*(bool upper)> activeView;
    // Creates the report the settings name.
    std::function<void()> createReport;
    // The program's exit code for the run so far: whether its automatic
    // import and report did their work (CommandLineInfoEx.h).
    std::function<int()> exitCode;
};

// The program's main-frame seam (FrameStart.cpp): makes the main frame with
// the application's services, installs the frame hooks and shows the frame;
// null when the frame could not be made.
QWidget* CreateMainFrame(CMainApp& app);

class CMainApp final : public IPluginHost, public ISettingsHost
{
public:
    explicit CMainApp(StartupSeams seams = {});
    ~CMainApp() override;
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // The running application object, or null.
    static CMainApp* Get();

    // Start-up with the command line (program name excluded); false ends the
    // program (ExitInstance still runs).
    bool InitInstance(const QStringList& arguments);
    // Shut-down; copes with a start-up that stopped at any step. The exit
    // code of the run: ExitCodeAutomaticRunFailed when an automatic import
    // or report did not do its work, else ExitCodeDone.
    int ExitInstance();
    // Whether start-up ended because a running instance took the command
    // line over (the program then ends successfully).
    bool HandedOver() const { return m_handedOver; }

    // The "ProductVersion" of the program's version record.
    std::u16string GetProductVersion() const;

    const std::u16string& GetProgramFolder() const { return m_programFolder; }
    // The command line as start-up got it (program name excluded).
    const std::vector<std::u16string>& GetArguments() const { return m_arguments; }
    // The files of the program's modules: the program, the data module, the
    // resource library and every loaded plug-in.
    std::vector<std::u16string> GetModulePaths() const;
    const std::u16string& GetAppName() const { return m_appName; }
    CCommandLineInfoEx& GetCommandLine() { return *m_commandLine; }
    // What start-up found wrong with the files of the automatic runs.
    const AutomaticRunFiles& GetAutomaticRunFiles() const { return m_automaticRunFiles; }
    CMessageLogger& GetMessageLog() { return *m_messageLog; }
    CSettings& GetSettingsStore() { return *m_settings; }
    CPluginList& GetPlugins() { return *m_plugins; }
    qmt_platform::CResourceLibrary& GetResources() { return *m_resources; }
    QWidget* GetMainWindow() const { return m_mainWindow; }
    // The undo list of schedule changes (the REST client pushes to it).
    CUndoList& GetUndoList() { return *m_undoList; }
    CShortcuts& GetShortcutSet() { return *m_shortcuts; }
    // The saved filters and the two working filters, for the whole run.
    vm_filters::CFilters& GetFilterStore() { return *m_filters; }
    // The REST client as the host's concrete client (null before start-up
    // made it and after shut-down).
    qmt_rest::CRestAPI* GetRestClient() const { return m_restApi; }
    void SetFrameHooks(FrameHooks hooks) { m_frameHooks = std::move(hooks); }

    // IPluginHost
    qmt_data::IData* GetData() override { return m_data; }
    qmt_rest_api::IRestAPI* GetRestAPI() override;
    qmt_settings::ISettings* GetSettings() override { return m_settings.get(); }
    qmt_shortcuts::IShortcuts* GetShortcuts() override;
    qmt_app_api::IAppEvents* GetAppEvents() override { return m_events.get(); }
    qmt_filters::IFilters* GetFilters() override { return m_filters.get(); }
    qmt_app_api::WindowHandle GetActiveViewWnd(bool upper) override;
    bool OnRequestResult(int result) override;
    bool OnDataDialogResult(int endCode) override;
    void CreateReport() override;
    void LogMessage(const char16_t* text) override;
    CRegistries& GetRegistries() override { return *m_registries; }

    // Writes and marks the stored-login keys before the configuration file
    // is written (the REST client's).
    void SaveLoginSettings(qmt_settings::ISettings* settings);

    // ISettingsHost
    bool FindUserValue(const char* key, std::u16string& value) override;
    bool GetOpenScheduleId(int& id) override;

private:
    bool LoadResourceLibrary();
    bool LoadDataModule();
    void SetAppName();
    void ShowStartupError(std::u16string_view path, int stringId);
    void ReportStartupFailure(const QString& text, std::u16string_view path);
    PluginLoadContext MakeLoadContext();
    qmt_rest::CRestAPI* CreateRestClient();
    void InstallDisplaySources();
    static void OnDataChangedThunk(void* context, std::int32_t mode);
    std::u16string ResourceLibraryPath() const;

    StartupSeams m_seams;
    // Members in the order in which they are created; destroyed in reverse.
    std::unique_ptr<CMessageLogger> m_messageLog;
    std::unique_ptr<CAppEvents> m_events;
    qmt_data::IData* m_data = nullptr;
    void* m_dataModule = nullptr;
    std::unique_ptr<qmt_platform::CResourceLibrary> m_resources;
    qmt_rest::CRestAPI* m_restApi = nullptr;
    std::unique_ptr<CSettings> m_settings;
    std::unique_ptr<CUndoList> m_undoList;
    std::unique_ptr<CShortcuts> m_shortcuts;
    std::unique_ptr<CRegistries> m_registries;
    std::unique_ptr<vm_filters::CFilters> m_filters;
    std::u16string m_programFolder;
    std::vector<std::u16string> m_arguments;
    std::unique_ptr<CCommandLineInfoEx> m_commandLine;
    AutomaticRunFiles m_automaticRunFiles;
    std::unique_ptr<CPluginList> m_plugins;
    std::unique_ptr<CSingleInstanceGuard> m_instanceGuard;
    std::u16string m_appName;
    QWidget* m_mainWindow = nullptr;
    FrameHooks m_frameHooks;
    bool m_exited = false;
    bool m_handedOver = false;
};
