/*
 * Connects the plug-in to the host program by turning a fixed list of export names into typed
 * function pointers. Bind asks the resolver for the main module, then walks ExportNames and the
 * member pointers in step, so their two orders must agree. HostModule doubles as the bound flag:
 * it is set before the lookups and cleared again when one of them fails.
 */
#include "VM6AppAPI.h"

#include <DynamicLibrary.h>

namespace qmt_app_api {

// Bind reads this list by position: the fourth name fills GetShortcuts because that is the fourth
// ResolveInto. Inserting or moving a name here needs the same change in Bind.
const char* const CVM6AppAPI::ExportNames[18] = {
    "VM6App_GetData",
    "VM6App_GetRestAPI",
    "VM6App_GetSettings",
    "VM6App_GetShortcuts",
    "VM6App_GetAppEvents",
    "VM6App_GetFilters",
    "VM6App_RegisterView",
    "VM6App_RegisterViewSettingSet",
    "VM6App_RegisterReportsSettingSet",
    "VM6App_RegisterDataImport",
    "VM6App_RegisterReport",
    "VM6App_Register",
    "VM6App_RegisterCommand",
    "VM6App_GetActiveViewWnd",
    "VM6App_OnRequestResult",
    "VM6App_OnDataDialogResult",
    "VM6App_CreateReport",
    "VM6App_LogMessage",
};

HostResolver DefaultHostResolver()
{
    return {
        [] { return qmt_platform::GetMainProgramHandle(); },
        [](ModuleHandle module, const char* name) { return qmt_platform::GetLibrarySymbol(module, name); }};
}

namespace {

// Writes the member even on failure, so a missing export leaves it null. The cast is unchecked:
// Function must be the export's real type.
template <typename Function>
bool ResolveInto(Function& member, const HostResolver& resolver, ModuleHandle module, const char* name)
{
    member = reinterpret_cast<Function>(resolver.resolve(module, name));
    return member != nullptr;
}

} // namespace

bool CVM6AppAPI::Bind(const HostResolver& resolver)
{
    if (HostModule != nullptr)
        return true;
    // Calling an empty std::function would throw, so a resolver with either part unset counts as a
    // failed binding.
    if (!resolver.mainModule || !resolver.resolve)
        return false;
    HostModule = resolver.mainModule();
    if (HostModule == nullptr)
        return false;
    const char* const* name = ExportNames;
    // The && chain runs left to right and stops at the first miss, which keeps name++ in step with
    // the members.
    const bool bound = ResolveInto(GetData, resolver, HostModule, *name++) &&
                       ResolveInto(GetRestAPI, resolver, HostModule, *name++) &&
                       ResolveInto(GetSettings, resolver, HostModule, *name++) &&
                       ResolveInto(GetShortcuts, resolver, HostModule, *name++) &&
                       ResolveInto(GetAppEvents, resolver, HostModule, *name++) &&
                       ResolveInto(GetFilters, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterView, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterViewSettingSet, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterReportsSettingSet, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterDataImport, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterReport, resolver, HostModule, *name++) &&
                       ResolveInto(Register, resolver, HostModule, *name++) &&
                       ResolveInto(RegisterCommand, resolver, HostModule, *name++) &&
                       ResolveInto(GetActiveViewWnd, resolver, HostModule, *name++) &&
                       ResolveInto(OnRequestResult, resolver, HostModule, *name++) &&
                       ResolveInto(OnDataDialogResult, resolver, HostModule, *name++) &&
                       ResolveInto(CreateReport, resolver, HostModule, *name++) &&
                       ResolveInto(LogMessage, resolver, HostModule, *name++);
    // Without this reset a second Bind would return true at once, although some members are still
    // null.
    if (!bound)
        HostModule = nullptr;
    return bound;
}

} // namespace qmt_app_api
