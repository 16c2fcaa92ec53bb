#pragma once
// qmt_app_api::CVM6AppAPI: the plug-in side of the host API. Each plug-in
// creates one in its VM6Plugin_Init and binds the 18 exports of the main
// program by name; every later call to the host goes through its members.
// Interfaces returned by the host are owned by the host.

#include <functional>
#include <qmt_app_api_host.h>

namespace qmt_app_api {

// How the binding finds the host: the main program's handle and an export
// by name. The default uses the running program; tests inject their own.
struct HostResolver
{
    std::function<ModuleHandle()> mainModule;
    std::function<void*(ModuleHandle module, const char* name)> resolve;
};

// The resolver over the running program (dlopen of the program, dlsym).
HostResolver DefaultHostResolver();

class CVM6AppAPI
{
public:
    CVM6AppAPI() = default;
    CVM6AppAPI(const CVM6AppAPI&) = delete;
    CVM6AppAPI& operator=(const CVM6AppAPI&) = delete;
    virtual ~CVM6AppAPI() = default;

    // Resolves the 18 exports in member order. True when already bound. At
    // the first export that does not resolve the host module is reset to
    // null and the result is false (members resolved before keep their
    // addresses); false as well when there is no main module.
    bool Bind(const HostResolver& resolver = DefaultHostResolver());
    bool IsBound() const { return HostModule != nullptr; }

    // The names of the exports, in member order.
    static const char* const ExportNames[18];

    VM6App_GetDataFunction GetData = nullptr;
    VM6App_GetRestAPIFunction GetRestAPI = nullptr;
    VM6App_GetSettingsFunction GetSettings = nullptr;
    VM6App_GetShortcutsFunction GetShortcuts = nullptr;
    VM6App_GetAppEventsFunction GetAppEvents = nullptr;
    VM6App_GetFiltersFunction GetFilters = nullptr;
    VM6App_RegisterViewFunction RegisterView = nullptr;
    VM6App_RegisterViewSettingSetFunction RegisterViewSettingSet = nullptr;
    VM6App_RegisterReportsSettingSetFunction RegisterReportsSettingSet = nullptr;
    VM6App_RegisterDataImportFunction RegisterDataImport = nullptr;
    VM6App_RegisterReportFunction RegisterReport = nullptr;
    VM6App_RegisterFunction Register = nullptr;
    VM6App_RegisterCommandFunction RegisterCommand = nullptr;
    VM6App_GetActiveViewWndFunction GetActiveViewWnd = nullptr;
    VM6App_OnRequestResultFunction OnRequestResult = nullptr;
    VM6App_OnDataDialogResultFunction OnDataDialogResult = nullptr;
    VM6App_CreateReportFunction CreateReport = nullptr;
    VM6App_LogMessageFunction LogMessage = nullptr;
    ModuleHandle HostModule = nullptr;
};

} // namespace qmt_app_api
