#pragma once
// CPluginApp: what the three plug-ins' application objects share: the host
// binding, the host's main window, the save-settings callbacks, the key
// handlers, the application name, the ids of the calendar control texts,
// and the VM6Plugin_Init handshake up to the plug-in's own registrations.
//
// Every exported entry point of a plug-in runs its body through
// GuardedExport, so that no exception crosses into the host.

#include "VM6AppAPI.h"

#include <Unicode.h>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_app_api {

// Text ids that the plug-in's copy of the calendar and check-list controls
// show (0: the control's own localised text).
struct CalendarTextIds
{
    int calendarCaptions[3] = {};
    int checkListAll = 0;
    int checkListNone = 0;
    int monthNames[12] = {};
    int weekdayNames[7] = {};
};

class CPluginApp
{
public:
    using SaveSettingsCallback = std::function<void(qmt_settings::ISettings* settings)>;
    using KeyHandler = bool (*)(unsigned virtualKey, bool alt, bool ctrl, bool shift, void* user);

    explicit CPluginApp(std::u16string name) : m_name(std::move(name)) {}
    virtual ~CPluginApp() = default;
    CPluginApp(const CPluginApp&) = delete;
    CPluginApp& operator=(const CPluginApp&) = delete;

    // The handshake: -1 for a reserved value other than 0 or no resource
    // module (nothing changed); else adopts the resources, binds the host
    // (0 and no binding left when that fails), fills the information record
    // from the plug-in's own version record and the description string, runs
    // RunRegistrations and answers 1.
    int Init(IResourceModule* resources, int reserved, PluginInfo* information,
             const HostResolver& resolver = DefaultHostResolver());

    // Takes the host setting "AppName" as the application name when it is
    // not empty.
    int OnStart();
    // After the host read its configuration; the default does nothing.
    virtual int OnInitialized() { return 1; }
    // Keeps the host's main window; the panes are for plug-ins with views.
    virtual int OnMainWindowInit(WindowHandle frame, WindowHandle upperPane, WindowHandle lowerPane);
    // 1 at the first key handler that takes the key; 0 when none does.
    int OnKeyDispatch(unsigned virtualKey, bool alt, bool ctrl, bool shift);
    // Calls every save-settings callback in order.
    int OnSaveSettings(qmt_settings::ISettings* settings);
    // Sets the calendar text ids; the month and weekday names only when
    // "UseLocalizedNamesInCalendarControl" is off.
    void SetCalendarTexts();

    CVM6AppAPI* GetApi() const { return m_api.get(); }
    qmt_settings::ISettings* GetSettings() const;
    IResourceModule* GetResources() const { return m_resources; }
    WindowHandle GetMainWindow() const { return m_mainWindow; }
    const std::u16string& GetName() const { return m_name; }
    const CalendarTextIds& GetCalendarTextIds() const { return m_calendarTexts; }

    void AddSaveSettingsCallback(SaveSettingsCallback callback)
    {
        m_saveSettings.push_back(std::move(callback));
    }
    std::size_t GetSaveSettingsCallbackCount() const { return m_saveSettings.size(); }
    void AddKeyHandler(KeyHandler handler, void* user) { m_keyHandlers.emplace_back(handler, user); }

    // Appends a line to the host's message log (standard error while unbound).
    void Log(const std::u16string& text) const;

protected:
    // The plug-in's description string id.
    virtual int DescriptionStringId() const = 0;
    // Makes the resource module the plug-in's own (for lookups by id).
    virtual void AdoptResources(IResourceModule* resources) = 0;
    // Registers setting sets, reports and imports with the bound host.
    virtual void RunRegistrations() = 0;
    // The address of something inside the plug-in, to find its version record.
    virtual const void* ModuleAddress() const = 0;

private:
    std::unique_ptr<CVM6AppAPI> m_api;
    IResourceModule* m_resources = nullptr;
    WindowHandle m_mainWindow = nullptr;
    std::u16string m_name;
    std::vector<SaveSettingsCallback> m_saveSettings;
    std::vector<std::pair<KeyHandler, void*>> m_keyHandlers;
    CalendarTextIds m_calendarTexts;
};

// The plug-in's one application object; each plug-in module defines it.
CPluginApp& GetPluginApp();

// Runs an export's body; an exception is logged and gives the failure value.
template <typename Result, typename Function>
Result GuardedExport(const CPluginApp& app, const char* exportName, Result failure, Function&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::u16string text = qmt_unicode_lib::Utf8ToWide(exportName);
        text += u" failed: ";
        text += qmt_unicode_lib::Utf8ToWide(e.what());
        try {
            app.Log(text);
        } catch (...) {
        }
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", exportName);
    }
    return failure;
}

} // namespace qmt_app_api
