// The host API: the 18 functions that every plug-in resolves by name from the
// main program. Compiled into the program itself (and into the test program
// that plays the host), which export them dynamically. No exception leaves
// an export: each one catches, logs to standard error and answers with its
// failure value.

#include "PluginHost.h"

#include <Clock.h>
#include <WorkProgress.h>
#include <qmt_app_api_clock.h>
#include <qmt_app_api_progress.h>

#include <cstdio>
#include <exception>

using namespace qmt_app_api;

namespace {

// Runs one export's work on the current host. Result is deduced from the failure value alone, and
// what the function returns is converted to it. That is why the exports cast nullptr to their
// pointer type: a bare nullptr would make Result std::nullptr_t.
template <typename Result, typename Function>
Result Guarded(const char* name, Result failure, Function&& function)
{
    // Asked for at every call and not remembered, so an export called while there is no host gives
    // its failure value, without a log line, and works as soon as a host is set.
    IPluginHost* host = GetPluginHost();
    if (host == nullptr)
        return failure;
    try {
        return function(*host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", name);
    }
    // Reached only after one of the handlers has logged.
    return failure;
}

} // namespace

// Null can mean that there is no host, that the call threw, or that the host itself returned null;
// the caller cannot tell these apart. The same holds for the other exports that return a pointer.
VM_EXPORT qmt_data::IData* VM6App_GetData()
{
    return Guarded("VM6App_GetData", static_cast<qmt_data::IData*>(nullptr),
                   [](IPluginHost& host) { return host.GetData(); });
}

VM_EXPORT qmt_rest_api::IRestAPI* VM6App_GetRestAPI()
{
    return Guarded("VM6App_GetRestAPI", static_cast<qmt_rest_api::IRestAPI*>(nullptr),
                   [](IPluginHost& host) { return host.GetRestAPI(); });
}

VM_EXPORT qmt_settings::ISettings* VM6App_GetSettings()
{
    return Guarded("VM6App_GetSettings", static_cast<qmt_settings::ISettings*>(nullptr),
                   [](IPluginHost& host) { return host.GetSettings(); });
}

VM_EXPORT qmt_shortcuts::IShortcuts* VM6App_GetShortcuts()
{
    return Guarded("VM6App_GetShortcuts", static_cast<qmt_shortcuts::IShortcuts*>(nullptr),
                   [](IPluginHost& host) { return host.GetShortcuts(); });
}

VM_EXPORT IAppEvents* VM6App_GetAppEvents()
{
    return Guarded("VM6App_GetAppEvents", static_cast<IAppEvents*>(nullptr),
                   [](IPluginHost& host) { return host.GetAppEvents(); });
}

VM_EXPORT qmt_filters::IFilters* VM6App_GetFilters()
{
    return Guarded("VM6App_GetFilters", static_cast<qmt_filters::IFilters*>(nullptr),
                   [](IPluginHost& host) { return host.GetFilters(); });
}

// The pointer is passed on as it came, and the registry's own number is returned. 0 is the answer
// without a host or after an exception, here and in the registrations below.
VM_EXPORT int VM6App_RegisterView(ViewRegistration* view)
{
    return Guarded("VM6App_RegisterView", 0,
                   [view](IPluginHost& host) { return host.GetRegistries().RegisterView(view); });
}

VM_EXPORT int VM6App_RegisterViewSettingSet(SettingSetRegistration* set)
{
    return Guarded("VM6App_RegisterViewSettingSet", 0,
                   [set](IPluginHost& host) { return host.GetRegistries().RegisterViewSettingSet(set); });
}

VM_EXPORT int VM6App_RegisterReportsSettingSet(SettingSetRegistration* set)
{
    return Guarded("VM6App_RegisterReportsSettingSet", 0,
                   [set](IPluginHost& host) { return host.GetRegistries().RegisterReportsSettingSet(set); });
}

VM_EXPORT int VM6App_RegisterDataImport(DataImportRegistration* dataImport)
{
    return Guarded("VM6App_RegisterDataImport", 0, [dataImport](IPluginHost& host) {
        return host.GetRegistries().RegisterDataImport(dataImport);
    });
}

VM_EXPORT int VM6App_RegisterReport(ReportRegistration* report)
{
    return Guarded("VM6App_RegisterReport", 0,
                   [report](IPluginHost& host) { return host.GetRegistries().RegisterReport(report); });
}

// Needs no host and has no effect; it exists so that the name can be resolved, and it returns 0 in
// every case.
VM_EXPORT int VM6App_Register()
{
    return 0;
}

VM_EXPORT int VM6App_RegisterCommand(const CommandRegistration* command)
{
    return Guarded("VM6App_RegisterCommand", 0,
                   [command](IPluginHost& host) { return host.GetRegistries().RegisterCommand(command); });
}

VM_EXPORT WindowHandle VM6App_GetActiveViewWnd(bool upper)
{
    return Guarded("VM6App_GetActiveViewWnd", static_cast<WindowHandle>(nullptr),
                   [upper](IPluginHost& host) { return host.GetActiveViewWnd(upper); });
}

// The host's bool becomes 1 or 0. Since 0 is also the failure value, a refusal and a failed call
// look alike to the plug-in.
VM_EXPORT int VM6App_OnRequestResult(int result)
{
    return Guarded("VM6App_OnRequestResult", 0,
                   [result](IPluginHost& host) { return host.OnRequestResult(result) ? 1 : 0; });
}

// Stays a bool, unlike the int of VM6App_OnRequestResult; the type checks at the end hold both to
// their own signature.
VM_EXPORT bool VM6App_OnDataDialogResult(int endCode)
{
    return Guarded("VM6App_OnDataDialogResult", false,
                   [endCode](IPluginHost& host) { return host.OnDataDialogResult(endCode); });
}

// The result of Guarded is dropped, so the plug-in gets 1 even without a host or after an
// exception. The lambda returns a value only because Guarded needs one to return.
VM_EXPORT int VM6App_CreateReport()
{
    Guarded("VM6App_CreateReport", 0, [](IPluginHost& host) {
        host.CreateReport();
        return 1;
    });
    return 1;
}

// As with VM6App_CreateReport, the answer is 1 in every case. A null text is logged as an empty
// one, so the host never receives a null pointer from here.
VM_EXPORT int VM6App_LogMessage(const char16_t* text)
{
    Guarded("VM6App_LogMessage", 0, [text](IPluginHost& host) {
        host.LogMessage(text ? text : u"");
        return 1;
    });
    return 1;
}

namespace {

// Gives the host's clock the plain signature that VM6App_GetClock hands out, with the time
// converted to a 64-bit integer.
std::int64_t HostNow()
{
    return static_cast<std::int64_t>(qmt_clock::Now());
}

} // namespace

// Optional beside the 18: the clock the plug-ins read, so that "today" is one
// day in the whole process (a fixed clock of the host reaches the plug-ins).
VM_EXPORT VM6App_ClockFunction VM6App_GetClock()
{
    // Hands out the function and not a time, so a plug-in that keeps the pointer still reads the
    // current host clock at each call. Taking an address needs no host and cannot throw, hence no
    // Guarded.
    return &HostNow;
}

namespace {

// The plug-in's step reaches the host's run in hand (the progress window of
// a print, an export, an import); no exception goes back into the plug-in.
bool HostWorkProgress(std::int64_t done, std::int64_t total, int flags)
{
    // The plug-in calls this directly through the pointer, outside any export, so it needs
    // handlers of its own. Guarded would not fit: it would also demand a plug-in host, which
    // reporting progress does not use.
    try {
        return qmt_toolkit::ReportWorkProgress(done, total, flags);
    } catch (const std::exception& e) {
        // The message names the export that handed the function out, as that is the name the
        // plug-in resolved.
        std::fprintf(stderr, "VM6App_GetWorkProgress failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "VM6App_GetWorkProgress failed\n");
    }
    // After an exception the answer is true, whatever was thrown.
    return true;
}

} // namespace

// Optional beside the 18: where a plug-in's long work reports how far it is
// and learns whether the planner cancelled it.
VM_EXPORT VM6App_WorkProgressFunction VM6App_GetWorkProgress()
{
    // Returns the same function at each call, so a plug-in may fetch it once and keep it.
    return &HostWorkProgress;
}

// Each export has exactly the type under which the plug-ins bind it.
#include <type_traits>
// The plug-ins find these functions by name at run time, where nothing compares the signatures.
// These checks make a changed parameter or return type fail the build instead. std::is_same_v
// allows no conversion, so even int in place of bool is refused.
static_assert(std::is_same_v<decltype(&VM6App_GetData), VM6App_GetDataFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetRestAPI), VM6App_GetRestAPIFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetSettings), VM6App_GetSettingsFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetShortcuts), VM6App_GetShortcutsFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetAppEvents), VM6App_GetAppEventsFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetFilters), VM6App_GetFiltersFunction>);
static_assert(std::is_same_v<decltype(&VM6App_RegisterView), VM6App_RegisterViewFunction>);
static_assert(
    std::is_same_v<decltype(&VM6App_RegisterViewSettingSet), VM6App_RegisterViewSettingSetFunction>);
static_assert(
    std::is_same_v<decltype(&VM6App_RegisterReportsSettingSet), VM6App_RegisterReportsSettingSetFunction>);
static_assert(std::is_same_v<decltype(&VM6App_RegisterDataImport), VM6App_RegisterDataImportFunction>);
static_assert(std::is_same_v<decltype(&VM6App_RegisterReport), VM6App_RegisterReportFunction>);
static_assert(std::is_same_v<decltype(&VM6App_Register), VM6App_RegisterFunction>);
static_assert(std::is_same_v<decltype(&VM6App_RegisterCommand), VM6App_RegisterCommandFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetActiveViewWnd), VM6App_GetActiveViewWndFunction>);
static_assert(std::is_same_v<decltype(&VM6App_OnRequestResult), VM6App_OnRequestResultFunction>);
static_assert(std::is_same_v<decltype(&VM6App_OnDataDialogResult), VM6App_OnDataDialogResultFunction>);
static_assert(std::is_same_v<decltype(&VM6App_CreateReport), VM6App_CreateReportFunction>);
static_assert(std::is_same_v<decltype(&VM6App_LogMessage), VM6App_LogMessageFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetClock), VM6App_GetClockFunction>);
static_assert(std::is_same_v<decltype(&VM6App_GetWorkProgress), VM6App_GetWorkProgressFunction>);
// The plug-in interface and the toolkit each declare this pointer type. Keeping them identical
// lets the function from VM6App_GetWorkProgress serve as a toolkit sink without a cast.
static_assert(std::is_same_v<VM6App_WorkProgressFunction, qmt_toolkit::WorkProgressSink>);
