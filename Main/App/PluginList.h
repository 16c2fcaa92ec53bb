#pragma once
// The plug-in loader: loads plug-in libraries by path, runs their
// VM6Plugin_Init handshake, keeps one record per loaded plug-in in load
// order and calls their optional hooks in that order.
//
// A library whose VM6Plugin_Init ran is never unloaded, even when the
// initialisation fails: its static objects may already sit in the host's
// registries or callback lists. What it registered before failing is taken
// back instead. A file that is already loaded (named twice, or under two
// paths) is not initialised again.

#include "PluginRegistries.h"

#include <functional>
#include <memory>
#include <qmt_app_api_host.h>
#include <string>
#include <string_view>
#include <vector>

class CCommandLineInfoEx;

struct PluginRecord
{
    VM6Plugin_InitFunction init = nullptr;
    VM6Plugin_HookFunction onStart = nullptr;
    VM6Plugin_HookFunction onInitialized = nullptr;
    VM6Plugin_HookFunction onExit = nullptr;
    VM6Plugin_OnSaveSettingsFunction onSaveSettings = nullptr;
    VM6Plugin_OnMainWindowInitFunction onMainWindowInit = nullptr;
    VM6Plugin_OnMenuInitFunction onMenuInit = nullptr;
    VM6Plugin_OnToolBarInitFunction onToolBarInit = nullptr;
    VM6Plugin_OnDialogBarInitFunction onDialogBarInit = nullptr;
    VM6Plugin_OnKeyDispatchFunction onKeyDispatch = nullptr;
    qmt_app_api::ModuleHandle module = nullptr;
    std::u16string path;
    std::unique_ptr<qmt_app_api::PluginInfo> information;
};

// What loading needs of the application.
struct PluginLoadContext
{
    CRegistries* registries = nullptr; // rolled back when an initialisation fails
    qmt_app_api::IResourceModule* resources = nullptr;
    qmt_settings::ISettings* settings = nullptr;  // "PluginFiles", "PluginDirectories"; may be null
    std::function<void(std::u16string_view)> log; // may be empty
    // The host's "ProductName", "ProductVersion" and version translation.
    std::u16string productName, productVersion, translation;
};

// Shows a start-up error: the string id as a format with the path.
using StartupErrorFunction = std::function<void(std::u16string_view path, int stringId)>;

class CPluginList
{
public:
    enum class LoadResult
    {
        Loaded,      // initialised; ready for AddPlugin
        NotLoadable, // no such library, or not a plug-in (no VM6Plugin_Init)
        InitFailed,  // VM6Plugin_Init did not return 1 (or threw)
        Duplicate,   // the library is already in the list
    };

    // The file names of the required plug-ins, in load order.
    static const std::vector<std::u16string>& RequiredPluginNames();

    CPluginList() = default;
    CPluginList(const CPluginList&) = delete;
    CPluginList& operator=(const CPluginList&) = delete;
    ~CPluginList();

    // Loads the library at the absolute path into the record and runs the
    // handshake; on Loaded the record holds the hooks and the information.
    LoadResult LoadPlugin(PluginRecord& record, std::u16string_view path, const PluginLoadContext& context);
    // Appends the record and its path to "PluginFiles"; false (record
    // dropped) when its library is already listed.
    bool AddPlugin(std::unique_ptr<PluginRecord> record, const PluginLoadContext& context);

    // The required plug-ins from the program folder (ending with "/"), in
    // order; the first that is missing (string 201) or fails (string 202)
    // ends the loading with false.
    bool LoadRequiredPlugins(std::u16string_view programFolder, const PluginLoadContext& context,
                             const StartupErrorFunction& showError,
                             const std::vector<std::u16string>& names = RequiredPluginNames());
    // The optional plug-ins: the ".so" files of the plug-in folders, then the
    // files named on the command line; failures are skipped (and logged).
    void LoadOptionalPlugins(std::u16string_view programFolder, const CCommandLineInfoEx& commandLine,
                             const PluginLoadContext& context);

    // The hooks, for every plug-in that exports them, in list order. A hook
    // that throws is logged and the next plug-in follows.
    void CallOnStart();
    void CallOnInitialized();
    void CallOnExit();
    void CallOnSaveSettings(qmt_settings::ISettings* settings);
    void CallOnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upperPane,
                              qmt_app_api::WindowHandle lowerPane);
    void CallOnMenuInit(qmt_app_api::WindowHandle frame);
    void CallOnToolBarInit(qmt_app_api::WindowHandle toolBar);
    void CallOnDialogBarInit(qmt_app_api::WindowHandle dialogBar);
    // True at the first plug-in that handles the key.
    bool DispatchKey(unsigned virtualKey, bool alt, bool ctrl, bool shift);

    // Frees every record; the libraries stay loaded.
    void Free();

    const std::vector<std::unique_ptr<PluginRecord>>& GetPlugins() const { return m_plugins; }
    void SetLog(std::function<void(std::u16string_view)> log) { m_log = std::move(log); }

private:
    bool IsListed(qmt_app_api::ModuleHandle module) const;
    template <typename Call> void ForEach(const char* hook, Call&& call);

    std::vector<std::unique_ptr<PluginRecord>> m_plugins;
    // Libraries whose initialisation failed: they stay loaded, and naming
    // them again does not run their initialisation a second time.
    std::vector<qmt_app_api::ModuleHandle> m_failed;
    std::function<void(std::u16string_view)> m_log;
};
