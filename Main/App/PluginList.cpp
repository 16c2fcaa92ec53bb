/*
 * Turns library paths into initialised plug-in records and then passes the application's events on
 * to them. Both bulk loaders run LoadPlugin on a fresh record and hand it to AddPlugin only when
 * the answer is Loaded, so what they list has passed its initialisation. Hook calls and key
 * dispatch follow the list order. Loading logs through the context it is given, the hook calls
 * through the function set with SetLog.
 */
#include "PluginList.h"

#include <CommandLineInfoEx.h>
#include <DynamicLibrary.h>
#include <Unicode.h>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <qmt_settings.h>
#include <string>

using namespace qmt_app_api;

namespace {

// An absolute name wins over the folder; otherwise a slash is put between them if it is missing:
// "/opt/vm" and "Plugins" give "/opt/vm/Plugins". An empty folder leaves the name relative.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name)
{
    if (qmt_platform::IsAbsolutePath(name))
        return std::u16string(name);
    std::u16string path(folder);
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return path + std::u16string(name);
}

std::filesystem::path ToFsPath(std::u16string_view path)
{
    return std::filesystem::path(std::u16string(path));
}

// The cast takes its type from the member, so the member's declared signature must match the
// exported function; nothing checks this at run time.
template <typename Function> void Resolve(Function& member, ModuleHandle module, const char* name)
{
    member = reinterpret_cast<Function>(qmt_platform::GetLibrarySymbol(module, name));
}

// Messages of the required plug-ins, each with the plug-in's path.
constexpr int PluginMissingStringId = 201;
constexpr int PluginFailedStringId = 202;

} // namespace

const std::vector<std::u16string>& CPluginList::RequiredPluginNames()
{
    static const std::vector<std::u16string> names{u"VM6V.so", u"VM6I.so", u"VM6R.so"};
    return names;
}

CPluginList::~CPluginList() = default;

// Compares handles, not paths: dlopen gives the same handle for the same library, so a second path
// to a listed file is found too.
bool CPluginList::IsListed(ModuleHandle module) const
{
    return std::any_of(m_plugins.begin(), m_plugins.end(),
                       [module](const auto& record) { return record->module == module; });
}

CPluginList::LoadResult CPluginList::LoadPlugin(PluginRecord& record, std::u16string_view path,
                                                const PluginLoadContext& context)
{
    auto log = [&](std::u16string text) {
        if (context.log)
            context.log(text);
    };
    record.path = std::u16string(path);
    std::u16string error;
    ModuleHandle module = qmt_platform::LoadLibraryByPath(path, &error);
    if (module == nullptr) {
        log(u"Plug-in " + record.path + u" not loaded: " + error);
        return LoadResult::NotLoadable;
    }
    if (IsListed(module)) {
        // dlopen counted one more load of a listed library: give it back.
        qmt_platform::FreeLibraryHandle(module);
        return LoadResult::Duplicate;
    }
    // The first load of a failed library still holds it, so only the extra count is given back.
    // The answer is InitFailed again, so a required plug-in still counts as failed when it is
    // named a second time.
    if (std::find(m_failed.begin(), m_failed.end(), module) != m_failed.end()) {
        qmt_platform::FreeLibraryHandle(module);
        return LoadResult::InitFailed;
    }
    Resolve(record.init, module, "VM6Plugin_Init");
    if (record.init == nullptr) {
        // Nothing of the library ran but its static initialisers: unloading is safe.
        qmt_platform::FreeLibraryHandle(module);
        log(u"Plug-in " + record.path + u" has no VM6Plugin_Init");
        return LoadResult::NotLoadable;
    }
    record.module = module;
    record.information = std::make_unique<PluginInfo>();
    // Taken before the initialisation runs, so a failure can cut away just what it added: with 3
    // reports at the mark and 2 registered before failing, RollBack shrinks the list to 3.
    const CRegistries::Mark mark = context.registries ? context.registries->GetMark() : CRegistries::Mark{};
    int result = 0;
    try {
        result = record.init(context.productName.c_str(), context.productVersion.c_str(),
                             context.translation.c_str(), context.resources, 0, record.information.get());
    } catch (const std::exception& e) {
        log(u"VM6Plugin_Init of " + record.path + u" threw: " + qmt_unicode_lib::Utf8ToWide(e.what()));
        result = 0;
    } catch (...) {
        log(u"VM6Plugin_Init of " + record.path + u" threw");
        result = 0;
    }
    // An exception counts as 0 and so ends here too. The record loses its module handle, which
    // makes AddPlugin refuse it, while m_failed remembers the handle for later attempts.
    if (result != PluginInitSucceeded) {
        if (context.registries)
            context.registries->RollBack(mark);
        record.information.reset();
        record.module = nullptr;
        record.init = nullptr;
        m_failed.push_back(module);
        log(u"VM6Plugin_Init of " + record.path + u" failed with " +
            qmt_unicode_lib::Utf8ToWide(std::to_string(result)));
        return LoadResult::InitFailed;
    }
    // These exports are optional: a hook that is not found stays null, and the calls below skip
    // it.
    Resolve(record.onStart, module, "VM6Plugin_OnStart");
    Resolve(record.onInitialized, module, "VM6Plugin_OnInitialized");
    Resolve(record.onExit, module, "VM6Plugin_OnExit");
    Resolve(record.onSaveSettings, module, "VM6Plugin_OnSaveSettings");
    Resolve(record.onMainWindowInit, module, "VM6Plugin_OnMainWindowInit");
    Resolve(record.onMenuInit, module, "VM6Plugin_OnMenuInit");
    Resolve(record.onToolBarInit, module, "VM6Plugin_OnToolBarInit");
    Resolve(record.onDialogBarInit, module, "VM6Plugin_OnDialogBarInit");
    Resolve(record.onKeyDispatch, module, "VM6Plugin_OnKeyDispatch");
    return LoadResult::Loaded;
}

bool CPluginList::AddPlugin(std::unique_ptr<PluginRecord> record, const PluginLoadContext& context)
{
    if (record == nullptr || record->module == nullptr || IsListed(record->module))
        return false;
    // Comes before the push because it reads the path from the record, which the move then takes
    // away.
    if (context.settings)
        context.settings->AppendToList("PluginFiles", record->path.c_str());
    m_plugins.push_back(std::move(record));
    return true;
}

bool CPluginList::LoadRequiredPlugins(std::u16string_view programFolder, const PluginLoadContext& context,
                                      const StartupErrorFunction& showError,
                                      const std::vector<std::u16string>& names)
{
    for (const std::u16string& name : names) {
        const std::u16string path = JoinPath(programFolder, name);
        // The error code overload answers false for an unreadable path instead of throwing.
        // Testing the file first tells a missing plug-in (201) from one that fails to load (202).
        std::error_code error;
        if (!std::filesystem::is_regular_file(ToFsPath(path), error)) {
            showError(path, PluginMissingStringId);
            return false;
        }
        auto record = std::make_unique<PluginRecord>();
        const LoadResult result = LoadPlugin(*record, path, context);
        if (result == LoadResult::Duplicate)
            continue; // already listed: loaded once
        // Plug-ins loaded before this one stay in the list.
        if (result != LoadResult::Loaded) {
            showError(path, PluginFailedStringId);
            return false;
        }
        AddPlugin(std::move(record), context);
    }
    return true;
}

void CPluginList::LoadOptionalPlugins(std::u16string_view programFolder,
                                      const CCommandLineInfoEx& commandLine, const PluginLoadContext& context)
{
    // This also leaves out the files named on the command line, and "PluginDirectories" is not
    // written.
    if (commandLine.m_noOptionalPlugins)
        return;
    std::vector<std::u16string> folders;
    if (!commandLine.m_noDefaultPluginFolder)
        folders.push_back(JoinPath(programFolder, u"Plugins"));
    for (const std::u16string& folder : commandLine.m_pluginFolders)
        folders.push_back(JoinPath(programFolder, folder));
    // Written before the folders are read, so a folder that does not exist is listed as well; no
    // folders give an empty value.
    if (context.settings) {
        std::u16string joined;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (i > 0)
                joined += qmt_settings::ListSeparator;
            joined += folders[i];
        }
        context.settings->SetString("PluginDirectories", joined.c_str());
    }
    // All paths are gathered before the first library is loaded, so no folder is being read while
    // a plug-in initialises. directory_iterator does not enter subfolders and promises no order,
    // so the load order within a folder is not fixed.
    std::vector<std::u16string> files;
    for (const std::u16string& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator entries(ToFsPath(folder), error);
        if (error)
            continue;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            if (error)
                break;
            std::error_code entryError;
            if (!entries->is_regular_file(entryError) || entryError)
                continue;
            // The extension is compared exactly: "x.SO" is not a plug-in.
            if (entries->path().extension().u16string() == u".so")
                files.push_back(entries->path().u16string());
        }
    }
    // Named files come last and are taken whatever their extension. One already loaded from a
    // folder ends as Duplicate and is dropped without a log entry.
    for (const std::u16string& file : commandLine.m_pluginFiles)
        files.push_back(JoinPath(programFolder, file));
    for (const std::u16string& file : files) {
        auto record = std::make_unique<PluginRecord>();
        if (LoadPlugin(*record, file, context) == LoadResult::Loaded)
            AddPlugin(std::move(record), context);
    }
}

// The copy fixes who is called: a plug-in added by a hook waits for the next round. Catching
// inside the loop confines an exception to the plug-in that threw.
template <typename Call> void CPluginList::ForEach(const char* hook, Call&& call)
{
    // Copy the list: a hook must not see the list change under it.
    std::vector<PluginRecord*> plugins;
    for (const auto& record : m_plugins)
        plugins.push_back(record.get());
    for (PluginRecord* record : plugins) {
        try {
            call(*record);
        } catch (...) {
            if (m_log)
                m_log(qmt_unicode_lib::Utf8ToWide(hook) + u" of " + record->path + u" threw");
        }
    }
}

void CPluginList::CallOnStart()
{
    ForEach("VM6Plugin_OnStart", [](PluginRecord& r) {
        if (r.onStart)
            r.onStart();
    });
}

void CPluginList::CallOnInitialized()
{
    ForEach("VM6Plugin_OnInitialized", [](PluginRecord& r) {
        if (r.onInitialized)
            r.onInitialized();
    });
}

void CPluginList::CallOnExit()
{
    ForEach("VM6Plugin_OnExit", [](PluginRecord& r) {
        if (r.onExit)
            r.onExit();
    });
}

void CPluginList::CallOnSaveSettings(qmt_settings::ISettings* settings)
{
    ForEach("VM6Plugin_OnSaveSettings", [settings](PluginRecord& r) {
        if (r.onSaveSettings)
            r.onSaveSettings(settings);
    });
}

void CPluginList::CallOnMainWindowInit(WindowHandle frame, WindowHandle upperPane, WindowHandle lowerPane)
{
    ForEach("VM6Plugin_OnMainWindowInit", [&](PluginRecord& r) {
        if (r.onMainWindowInit)
            r.onMainWindowInit(frame, upperPane, lowerPane);
    });
}

void CPluginList::CallOnMenuInit(WindowHandle frame)
{
    ForEach("VM6Plugin_OnMenuInit", [&](PluginRecord& r) {
        if (r.onMenuInit)
            r.onMenuInit(frame);
    });
}

void CPluginList::CallOnToolBarInit(WindowHandle toolBar)
{
    ForEach("VM6Plugin_OnToolBarInit", [&](PluginRecord& r) {
        if (r.onToolBarInit)
            r.onToolBarInit(toolBar, toolBar);
    });
}

void CPluginList::CallOnDialogBarInit(WindowHandle dialogBar)
{
    ForEach("VM6Plugin_OnDialogBarInit", [&](PluginRecord& r) {
        if (r.onDialogBarInit)
            r.onDialogBarInit(dialogBar);
    });
}

// A non-zero answer ends the search, so an earlier plug-in can take a key before a later one sees
// it. A hook that throws leaves handled false, and the next plug-in is asked.
bool CPluginList::DispatchKey(unsigned virtualKey, bool alt, bool ctrl, bool shift)
{
    bool handled = false;
    for (const auto& record : m_plugins) {
        if (record->onKeyDispatch == nullptr)
            continue;
        try {
            handled = record->onKeyDispatch(virtualKey, alt, ctrl, shift) != 0;
        } catch (...) {
            if (m_log)
                m_log(u"VM6Plugin_OnKeyDispatch of " + record->path + u" threw");
        }
        if (handled)
            return true;
    }
    return false;
}

// Records hold plain module handles, so destroying them unloads nothing. m_failed is kept, so a
// library that failed is still refused afterwards.
void CPluginList::Free()
{
    m_plugins.clear();
}
