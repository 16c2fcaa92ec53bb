#pragma once
// FrameServices: what the main frame needs of the application, handed to it
// when it is made. The frame keeps no link to the application object: the
// program (Main/App) fills this record from the services it owns, and tests
// can fill it from their own. Everything named here outlives the frame.

#include <functional>
#include <memory>
#include <qmt_app_api_host.h>
#include <string>
#include <vector>

class CSettings;
class CMessageLogger;
class CCommandLineInfoEx;
class CUndoList;
class CShortcuts;
namespace qmt_rest {
class CRestAPI;
}
namespace vm_filters {
class CFilters;
}
namespace qmt_data {
class IData;
}
namespace qmt_settings {
class ISettings;
}
namespace qmt_app_api {
class IAppEvents;
}

// The loaded plug-ins as the frame uses them: their window hooks, called in
// load order, and what they registered with the host.
class IFramePlugins
{
public:
    virtual ~IFramePlugins() = default;

    virtual void CallOnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upperPane,
                                      qmt_app_api::WindowHandle lowerPane) = 0;
    virtual void CallOnMenuInit(qmt_app_api::WindowHandle frame) = 0;
    virtual void CallOnToolBarInit(qmt_app_api::WindowHandle toolBar) = 0;
    virtual void CallOnDialogBarInit(qmt_app_api::WindowHandle dialogBar) = 0;
    virtual void CallOnSaveSettings(qmt_settings::ISettings* settings) = 0;
    // True at the first plug-in that handles the key.
    virtual bool DispatchKey(unsigned virtualKey, bool alt, bool ctrl, bool shift) = 0;

    // The registered commands in id order (the first has id 61000).
    virtual const std::vector<qmt_app_api::CommandRegistration>& GetCommands() const = 0;
    virtual const std::vector<qmt_app_api::ViewRegistration*>& GetViews(bool upper) const = 0;
    virtual const std::vector<qmt_app_api::DataImportRegistration*>& GetDataImports() const = 0;
    // The pages of the view settings, in registration order.
    virtual const std::vector<qmt_app_api::SettingSetRegistration*>& GetViewSettingSets() const = 0;
    // The registered reports and the pages of the report settings, in
    // registration order.
    virtual const std::vector<qmt_app_api::ReportRegistration*>& GetReports() const = 0;
    virtual const std::vector<qmt_app_api::SettingSetRegistration*>& GetReportsSettingSets() const = 0;
};

// Runs when the configuration file is about to be written: marks the keys to
// save (the same type as the application's save-settings callbacks).
using FrameSaveSettingsCallback = void (*)(qmt_settings::ISettings* settings);

struct FrameServices
{
    // The configuration: read by key, and written as a whole on close.
    CSettings* settings = nullptr;
    // The REST client as the host's concrete client: the restore, the
    // schedule list, the version check and the stored login need more than
    // the plug-ins' interface offers.
    qmt_rest::CRestAPI* rest = nullptr;
    qmt_data::IData* data = nullptr;
    qmt_app_api::IAppEvents* events = nullptr;
    std::unique_ptr<IFramePlugins> plugins;
    CShortcuts* shortcuts = nullptr;
    CUndoList* undoList = nullptr;
    const CCommandLineInfoEx* commandLine = nullptr;
    // What was wrong with the files of the automatic import ("-i") and
    // report ("-r"), one line each; empty when read whole. A run whose file
    // was not read whole is not run.
    std::u16string importJobProblems;
    std::u16string reportJobProblems;
    // The filter store; without it the filter can only be switched off.
    vm_filters::CFilters* filters = nullptr;
    CMessageLogger* messageLog = nullptr;
    // The process-wide save-settings callbacks: the frame adds its own and
    // runs them all before the configuration is written on close.
    std::vector<FrameSaveSettingsCallback>* saveSettingsCallbacks = nullptr;

    // The application's name (the title's %1), the "ProductVersion" of the
    // program's version record, and for the diagnostics: the program folder,
    // the command line and the files of the program's modules.
    std::u16string appName;
    std::u16string productVersion;
    std::u16string programFolder;
    std::vector<std::u16string> arguments;
    std::function<std::vector<std::u16string>()> modulePaths;

    // Whether every service the frame cannot do without is there.
    bool IsComplete() const
    {
        return settings != nullptr && rest != nullptr && data != nullptr && events != nullptr && plugins &&
               shortcuts != nullptr && undoList != nullptr && commandLine != nullptr &&
               messageLog != nullptr && saveSettingsCallbacks != nullptr;
    }
};
