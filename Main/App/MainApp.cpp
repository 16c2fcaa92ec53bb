#include "MainApp.h"

#include "HostSettingsCallbacks.h"
#include "StartupWindow.h"

#include <Configuration.h>
#include <ControlHelpers.h>
#include <Dialog.h>
#include <DynamicLibrary.h>
#include <HostSettingsPages.h>
#include <LegacyRegistration.h>
#include <MessageBox.h>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <QtText.h>
#include <RequestResults.h>
#include <RestAPI.h>
#include <RestoreDriver.h>
#include <RestoreReaders.h>
#include <Shortcuts.h>
#include <SingleInstanceGuard.h>
#include <UndoList.h>
#include <Unicode.h>
#include <HostDisplaySources.h>
#include <UserFormats.h>
#include <VersionInfo.h>
#include <algorithm>
#include <cstdio>
#include <qmt_data.h>

using namespace qmt_platform;

namespace {

CMainApp* g_app = nullptr;

// The framework's application title (the default application name).
constexpr int AppTitleStringId = 57344;
// The user interface's language code.
constexpr int LanguageCodeStringId = 100;
// Messages of the data module, each with its path.
constexpr int DataModuleMissingStringId = 250;
constexpr int DataObjectMissingStringId = 251;

std::u16string VersionText(const char16_t* key)
{
    char16_t buffer[1024] = {};
    GetVersionInfoString(key, buffer, 1024, nullptr);
    return buffer;
}

} // namespace

std::vector<StartupCallback>& GetStartupCallbacks()
{
    static std::vector<StartupCallback> callbacks;
    return callbacks;
}

std::vector<SaveSettingsCallback>& GetSaveSettingsCallbacks()
{
    static std::vector<SaveSettingsCallback> callbacks;
    return callbacks;
}

void BringMainWindowToFront(QWidget* window)
{
    // A hidden instance ("-h") shows itself. A minimised window is restored
    // to the state it had before (showNormal would also drop a maximised
    // state).
    if (window->isHidden())
        window->show();
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

CMainApp::CMainApp(StartupSeams seams)
    : m_seams(std::move(seams)), m_messageLog(std::make_unique<CMessageLogger>()),
      m_events(std::make_unique<CAppEvents>()), m_resources(std::make_unique<CResourceLibrary>()),
      m_settings(std::make_unique<CSettings>(m_messageLog.get(), m_events.get())),
      m_undoList(std::make_unique<CUndoList>(nullptr, nullptr, m_settings.get(), m_events.get())),
      m_shortcuts(std::make_unique<CShortcuts>()), m_registries(std::make_unique<CRegistries>()),
      m_commandLine(std::make_unique<CCommandLineInfoEx>()), m_plugins(std::make_unique<CPluginList>())
{
    RegisterHostSettingsCallbacks();
    m_messageLog->Log(u"Application started.");
    m_resources->SetLogSink([this](std::u16string_view text) { m_messageLog->Log(text); });
    m_plugins->SetLog([this](std::u16string_view text) { m_messageLog->Log(text); });
    CDialog::SetLogSink([this](const QString& text) { m_messageLog->Log(FromQString(text)); });
    m_settings->SetHost(this);
    vm_filters::FilterServices filterServices;
    filterServices.data = [this] { return m_data; };
    filterServices.text = [](int id) { return qmt_platform::ResString(id); };
    filterServices.log = [this](std::u16string_view text) { m_messageLog->Log(text); };
    m_filters = std::make_unique<vm_filters::CFilters>(std::move(filterServices), m_events.get());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setDesktopFileName(QStringLiteral("QMT.Velmora.VM.6"));
    g_app = this;
    SetPluginHost(this);
}

CMainApp::~CMainApp()
{
    if (!m_exited)
        ExitInstance();
    delete m_mainWindow;
    m_undoList->ClearUndoList();
    if (GetPluginHost() == this)
        SetPluginHost(nullptr);
    CDialog::SetLogSink({});
    // The host's settings pages were bound to this application's store.
    vm_filters::SetHostPagesSettings(nullptr);
    if (g_app == this)
        g_app = nullptr;
    m_settings->SetHost(nullptr);
}

CMainApp* CMainApp::Get()
{
    return g_app;
}

bool CMainApp::InitInstance(const QStringList& arguments)
{
    // The program folder becomes the current folder, as relative names on
    // the command line are meant from there.
    m_programFolder = m_seams.programFolder.empty() ? GetProgramFolderPath() : m_seams.programFolder;
    if (!m_programFolder.empty() && m_programFolder.back() != u'/')
        m_programFolder += u'/';
    QDir::setCurrent(ToQString(m_programFolder));

    std::vector<std::u16string> parameters;
    for (const QString& argument : arguments)
        parameters.push_back(FromQString(argument));
    m_arguments = parameters;
    m_commandLine->ParseCommandLine(parameters);
    // An unknown switch changes nothing; start-up goes on, but says so.
    for (const std::u16string& unknown : m_commandLine->m_unknownSwitches) {
        const std::u16string text = u"Unknown command line switch ignored: " + unknown;
        m_messageLog->Log(text);
        std::fprintf(stderr, "Velmora6: %s\n", qmt_unicode_lib::WideToUtf8(text, false).c_str());
    }

    // An automatic run ("-i", "-r") is never handed over: the running copy
    // would only come to the front, and the job would end as done with
    // nothing done. It runs in its own process, as with "-mu".
    const bool automaticRun = !m_commandLine->m_importConfig.empty() || !m_commandLine->m_reportConfig.empty();
    if (!m_commandLine->m_multipleInstances && !automaticRun) {
        if (m_seams.claimSingleInstance) {
            if (!m_seams.claimSingleInstance(arguments)) {
                m_handedOver = true;
                return false;
            }
        } else {
            m_instanceGuard = std::make_unique<CSingleInstanceGuard>();
            if (m_instanceGuard->Claim(arguments) == CSingleInstanceGuard::Role::Second) {
                m_handedOver = true;
                return false;
            }
            QObject::connect(m_instanceGuard.get(), &CSingleInstanceGuard::ActivationRequested, [this] {
                if (m_mainWindow)
                    BringMainWindowToFront(m_mainWindow);
            });
        }
    }

    if (!LoadResourceLibrary())
        return false;
    qmt_controls::RegisterControlClasses();
    for (StartupCallback callback : GetStartupCallbacks())
        callback();
    SetAppName();
    if (!LoadDataModule())
        return false;
    m_undoList->SetData(m_data);
    m_data->AddListener(&CMainApp::OnDataChangedThunk, this);

    const PluginLoadContext context = MakeLoadContext();
    if (!m_plugins->LoadRequiredPlugins(m_programFolder, context, [this](std::u16string_view path, int id) {
            ShowStartupError(path, id);
        }))
        return false;
    m_plugins->LoadOptionalPlugins(m_programFolder, *m_commandLine, context);

    if (m_seams.createRestClient)
        m_restApi = m_seams.createRestClient(*this);
    else
        m_restApi = CreateRestClient();
    m_undoList->SetRestClient(m_restApi);
    InstallDisplaySources();
    m_plugins->CallOnStart();

    ConfigurationFolders folders{
        m_seams.userConfigFolder.empty() ? GetUserDataFolder() : m_seams.userConfigFolder, m_programFolder};
    m_automaticRunFiles = LoadConfiguration(*m_settings, *m_commandLine, *m_messageLog, folders);

    m_plugins->CallOnInitialized();
    m_events->Fire(qmt_app_api::AppEventStartupFinished, false);

    if (qmt_rest::CRestAPI* rest = m_restApi) {
        const auto timeout = [this](const char* key) {
            return static_cast<std::uint32_t>(
                std::max(0, m_settings->GetSetting(key, false)->GetInt(DefaultServiceTimeoutMs)));
        };
        rest->SetTimeouts(timeout("SendTimeout"), timeout("ConnectTimeout"), timeout("ReceiveTimeout"));
        rest->ApplyServiceSettings();
        rest->LoadScheduleLastOpenedTimes();
    }

    m_mainWindow = m_seams.createMainFrame ? m_seams.createMainFrame(*this) : CreateStartupWindow(*this);
    if (m_mainWindow == nullptr)
        return false;

    m_settings->NotifyChanged();
    // The start-up login and the start-up schedule follow with the main frame.
    return true;
}

int CMainApp::ExitInstance()
{
    if (m_exited)
        return ExitCodeDone;
    m_exited = true;
    const int exitCode = m_frameHooks.exitCode ? m_frameHooks.exitCode() : ExitCodeDone;
    m_frameHooks = {};
    m_undoList->ClearUndoList();
    m_undoList->SetRestClient(nullptr);
    m_undoList->SetData(nullptr);
    qmt_toolkit::SetDisplaySources({});
    m_plugins->CallOnExit();
    m_plugins->Free();
    // The REST client goes before the data module that it is registered with.
    delete m_restApi;
    m_restApi = nullptr;
    m_registries->Clear();
    // The working filters hold items of the data module that goes now.
    m_filters->OnDataCleared();
    if (m_dataModule != nullptr) {
        auto freeData = reinterpret_cast<DllFreeDataFunction>(GetLibrarySymbol(m_dataModule, "DllFreeData"));
        if (freeData != nullptr) {
            try {
                freeData();
            } catch (...) {
                m_messageLog->Log(u"DllFreeData failed");
            }
        }
        m_data = nullptr;
        FreeLibraryHandle(m_dataModule);
        m_dataModule = nullptr;
    }
    if (m_resources->IsLoaded()) {
        if (CurrentResources() == m_resources.get())
            SetCurrentResources(nullptr);
        m_resources->Unload();
    }
    return exitCode;
}

bool CMainApp::LoadResourceLibrary()
{
    // The library is loaded by absolute path only: a relative name (the
    // default, or a "-res" value) is taken from the program folder, never
    // from a search path.
    const std::u16string name =
        m_commandLine->m_resourceLibrary.empty() ? u"VM6Res.rcc" : m_commandLine->m_resourceLibrary;
    const std::u16string path = ResourceLibraryPath();
    std::u16string error;
    if (!m_resources->Load(path, &error)) {
        // No resource text can be loaded, so the message is built in.
        const QString text =
            QStringLiteral("%1\n\nResources could not be loaded!\n\nError: %2\n\nExit Application.")
                .arg(ToQString(name), ToQString(error));
        m_messageLog->Log(u"Resources could not be loaded: " + path + u" - " + error);
        ReportStartupFailure(text, path);
        MessageBoxText(text, MessageIcon::Error);
        return false;
    }
    SetCurrentResources(m_resources.get());
    return true;
}

void CMainApp::SetAppName()
{
    std::u16string name = m_settings->GetSetting("CustomAppName", true)->GetString(u"");
    if (name.empty())
        name = m_resources->GetString(AppTitleStringId);
    m_appName = name;
    // The application's name, not its display name: the platform appends a
    // display name to every window title, and the main window's title names
    // the program already. Where a display name is asked for, Qt answers
    // this name.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::setApplicationName(ToQString(name));
    SetMessageBoxCaption(ToQString(name));
    m_settings->SetString("AppName", name.c_str());
}

bool CMainApp::LoadDataModule()
{
    const std::u16string path = m_programFolder + u"VM6Data.so";
    std::u16string error;
    m_dataModule = LoadLibraryByPath(path, &error);
    if (m_dataModule == nullptr) {
        m_messageLog->Log(u"Data module not loaded: " + error);
        ShowStartupError(path, DataModuleMissingStringId);
        return false;
    }
    auto getData = reinterpret_cast<DllGetDataFunction>(GetLibrarySymbol(m_dataModule, "DllGetData"));
    if (getData != nullptr) {
        try {
            m_data = getData();
        } catch (...) {
            m_data = nullptr;
        }
    }
    if (m_data == nullptr) {
        // The library stays loaded until ExitInstance, which frees it.
        ShowStartupError(path, DataObjectMissingStringId);
        return false;
    }
    return true;
}

void CMainApp::ShowStartupError(std::u16string_view path, int stringId)
{
    ReportStartupFailure(FormatResString(stringId, {ToQString(path)}), path);
    MessageBoxById(stringId, MessageIcon::Error, MessageButtons::Ok, nullptr, {ToQString(path)});
}

void CMainApp::ReportStartupFailure(const QString& text, std::u16string_view path)
{
    // Also for a start from a terminal or a script, where nobody may see the
    // box: one line with the path that was searched.
    QString line = text.simplified();
    line += QStringLiteral(" (path: %1)").arg(ToQString(path));
    std::fprintf(stderr, "Velmora6: start-up failed: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

PluginLoadContext CMainApp::MakeLoadContext()
{
    PluginLoadContext context;
    context.registries = m_registries.get();
    context.resources = m_resources.get();
    context.settings = m_settings.get();
    context.log = [this](std::u16string_view text) { m_messageLog->Log(text); };
    context.productName = VersionText(u"ProductName");
    context.productVersion = VersionText(u"ProductVersion");
    context.translation = VersionText(u"");
    return context;
}

void CMainApp::OnDataChangedThunk(void* context, std::int32_t mode)
{
    // Called by the data module: nothing may travel back into it.
    try {
        auto* app = static_cast<CMainApp*>(context);
        qmt_data::IData* data = app->m_data;
        OnDataChanged(*app->m_events, mode, [data](std::u16string_view key) {
            return data != nullptr && data->IsDataTypeChanged(std::u16string(key).c_str());
        });
    } catch (const std::exception& e) {
        if (g_app)
            g_app->m_messageLog->Log(u"Data change handling failed: " +
                                     qmt_unicode_lib::Utf8ToWide(e.what()));
    } catch (...) {
        if (g_app)
            g_app->m_messageLog->Log(u"Data change handling failed");
    }
}

std::u16string CMainApp::ResourceLibraryPath() const
{
    const std::u16string name =
        m_commandLine->m_resourceLibrary.empty() ? u"VM6Res.rcc" : m_commandLine->m_resourceLibrary;
    return IsAbsolutePath(name) ? name : m_programFolder + name;
}

std::vector<std::u16string> CMainApp::GetModulePaths() const
{
    std::vector<std::u16string> paths = {FromQString(QCoreApplication::applicationFilePath())};
    if (m_dataModule != nullptr)
        paths.push_back(m_programFolder + u"VM6Data.so");
    if (m_resources != nullptr && m_resources->IsLoaded())
        paths.push_back(ResourceLibraryPath());
    if (m_plugins != nullptr) {
        for (const auto& plugin : m_plugins->GetPlugins()) {
            if (plugin->module != nullptr)
                paths.push_back(plugin->path);
        }
    }
    return paths;
}

std::u16string CMainApp::GetProductVersion() const
{
    return VersionText(u"ProductVersion");
}

qmt_shortcuts::IShortcuts* CMainApp::GetShortcuts()
{
    return m_shortcuts.get();
}

qmt_app_api::WindowHandle CMainApp::GetActiveViewWnd(bool upper)
{
    return m_frameHooks.activeView ? m_frameHooks.activeView(upper) : nullptr;
}

bool CMainApp::OnRequestResult(int result)
{
    if (m_frameHooks.requestResult)
        return m_frameHooks.requestResult(result);
    // Without the main frame nothing acts on the codes; they still tell the
    // caller whether to stop.
    return qmt_results::RuleForResult(result).windowStops;
}

bool CMainApp::OnDataDialogResult(int endCode)
{
    if (m_frameHooks.dataDialogResult)
        return m_frameHooks.dataDialogResult(endCode);
    return qmt_results::RuleForDialogEnd(endCode).windowStops;
}

void CMainApp::CreateReport()
{
    if (m_frameHooks.createReport)
        m_frameHooks.createReport();
    else
        m_messageLog->Log(u"Report not created: there is no main window.");
}

void CMainApp::LogMessage(const char16_t* text)
{
    m_messageLog->Log(text ? text : u"");
}

void CMainApp::SaveLoginSettings(qmt_settings::ISettings* settings)
{
    if (m_restApi != nullptr)
        m_restApi->SaveLoginSettings(settings);
}

qmt_rest_api::IRestAPI* CMainApp::GetRestAPI()
{
    return m_restApi;
}

qmt_rest::CRestAPI* CMainApp::CreateRestClient()
{
    qmt_rest::RestEnvironment environment;
    environment.events = m_events.get();
    environment.data = m_data;
    environment.settings = m_settings.get();
    environment.log = [this](std::u16string_view line) { m_messageLog->Log(line); };
    environment.languageCode = m_resources->GetString(LanguageCodeStringId);
    environment.pushUndo = [this](std::u16string_view description, qmt_data::ITransactionLog* log) {
        m_undoList->PushUndoItem(new CScheduleDataUndoItem(std::u16string(description), log), true, true);
    };
    environment.clearUndo = [this] { m_undoList->ClearUndoList(); };
    auto* rest = new qmt_rest::CRestAPI(std::move(environment));
    rest->secretFolder = m_seams.userConfigFolder.empty() ? GetUserDataFolder() : m_seams.userConfigFolder;
    // The backup readers: the current format is in the table already; the
    // readers of the older formats register themselves for their types.
    char16_t dataModuleVersion[64] = {};
    if (m_dataModule != nullptr)
        GetVersionInfoString(u"ProductVersion", dataModuleVersion, std::size(dataModuleVersion),
                             m_dataModule);
    qmt_backup_io::SetRestoreReaderContext({m_data, m_settings.get(), dataModuleVersion});
    qmt_backup::RegisterLegacyRestoreReaders([this](int id) {
        return m_resources->HasString(id) ? std::u16string(m_resources->GetString(id)) : std::u16string();
    });
    rest->restoreReaders = qmt_backup_io::CreateRestoreBackup;
    rest->restoreDriver = &qmt_backup_io::RestoreDriver();
    return rest;
}

void CMainApp::InstallDisplaySources()
{
    qmt_toolkit::SetDisplaySources(qmt_toolkit::HostDisplaySources(
        m_settings.get(), [this] { return m_restApi != nullptr ? m_restApi->GetUser() : nullptr; }));
}

bool CMainApp::FindUserValue(const char* key, std::u16string& value)
{
    if (m_data == nullptr)
        return false;
    const std::int32_t collaborator = m_data->GetCurrentCollaboratorID();
    if (collaborator < 0)
        return false;
    qmt_data::IUserSettings* settings = m_data->GetUserSettings();
    qmt_data::IUserSetting* setting = settings ? settings->Find(key, collaborator) : nullptr;
    if (setting == nullptr)
        return false;
    const char16_t* text = setting->GetValue();
    value = text ? text : u"";
    return true;
}

bool CMainApp::GetOpenScheduleId(int& id)
{
    // The open schedule is known to the REST client (none before it exists).
    qmt_rest_api::IApiSchedule* open = m_restApi != nullptr ? m_restApi->GetOpenSchedule() : nullptr;
    if (open == nullptr)
        return false;
    id = open->GetID();
    return true;
}
