/*
 * Plays the host for plug-in tests without a real host program. Resolver hands out a dummy module
 * and a lookup by name, CVM6AppAPI::Bind fetches the functions through it, and later plug-in calls
 * land in the functions here. Those read from or record into the one State that Host returns,
 * which tests fill beforehand and inspect afterwards. CResources stands beside this as the
 * resource module passed to Init.
 */
#pragma once
// A host for plug-in tests: the 18 host functions as plain functions over
// one process-wide state, offered through a HostResolver (so no test
// program has to export them). Reset() before each test.

#include <VM6AppAPI.h>
#include <cstring>
#include <string>
#include <vector>

namespace fake_host {

// The pointers are borrowed: the tests own what they point to, and replacing the state frees none
// of it.
struct State
{
    qmt_data::IData* data = nullptr;          // the open schedule, none by default
    qmt_rest_api::IRestAPI* rest = nullptr;    // the REST client, none by default
    qmt_settings::ISettings* settings = nullptr;
    qmt_app_api::IAppEvents* events = nullptr;
    std::vector<qmt_app_api::SettingSetRegistration*> viewSettingSets;
    std::vector<qmt_app_api::SettingSetRegistration*> reportsSettingSets;
    std::vector<qmt_app_api::DataImportRegistration*> dataImports;
    std::vector<qmt_app_api::ReportRegistration*> reports;
    std::vector<qmt_app_api::ViewRegistration*> views;
    std::vector<std::u16string> log;
    std::string missing; // an export that does not resolve
};

// The function-local static of an inline function is one object for the whole program, so the test
// and the code it runs see the same state.
inline State& Host()
{
    static State state;
    return state;
}

// Assigning a fresh State also drops settings and missing, so a test must set them after this
// call, not before.
inline void Reset()
{
    Host() = State{};
}

inline qmt_data::IData* GetData()
{
    return Host().data;
}
inline qmt_rest_api::IRestAPI* GetRestAPI()
{
    return Host().rest;
}
inline qmt_settings::ISettings* GetSettings()
{
    return Host().settings;
}
inline qmt_shortcuts::IShortcuts* GetShortcuts()
{
    return nullptr;
}
inline qmt_app_api::IAppEvents* GetAppEvents()
{
    return Host().events;
}
inline qmt_filters::IFilters* GetFilters()
{
    return nullptr;
}
// Records the caller's pointer, not a copy, and then yields 1 through the comma operator; the
// other recording functions work the same way.
inline int RegisterView(qmt_app_api::ViewRegistration* v)
{
    return Host().views.push_back(v), 1;
}
inline int RegisterViewSettingSet(qmt_app_api::SettingSetRegistration* s)
{
    return Host().viewSettingSets.push_back(s), 1;
}
inline int RegisterReportsSettingSet(qmt_app_api::SettingSetRegistration* s)
{
    return Host().reportsSettingSets.push_back(s), 1;
}
inline int RegisterDataImport(qmt_app_api::DataImportRegistration* d)
{
    return Host().dataImports.push_back(d), 1;
}
inline int RegisterReport(qmt_app_api::ReportRegistration* r)
{
    return Host().reports.push_back(r), 1;
}
inline int Register()
{
    return 0;
}
// Nothing is recorded, and two registrations get the same number back.
inline int RegisterCommand(const qmt_app_api::CommandRegistration*)
{
    return 61000;
}
inline qmt_app_api::WindowHandle GetActiveViewWnd(bool)
{
    return nullptr;
}
inline int OnRequestResult(int)
{
    return 0;
}
inline bool OnDataDialogResult(int)
{
    return false;
}
inline int CreateReport()
{
    return 1;
}
// Unlike the registrations, the text is copied into a string, so the caller's buffer may go away
// after the call.
inline int LogMessage(const char16_t* text)
{
    return Host().log.emplace_back(text), 1;
}

// Takes the place of a symbol lookup. Names outside the table yield null, as VM6App_GetClock does,
// and Init then skips that optional step.
inline void* Lookup(const char* name)
{
    // Checked before the table, so a test can hide an export that is listed below.
    if (Host().missing == name)
        return nullptr;
    struct Entry
    {
        const char* name;
        void* function;
    };
    // The casts to void* drop the signatures, and Bind casts back to the member's type. Each
    // function must therefore match that type exactly, as the compiler cannot check it here.
    const Entry entries[] = {
        {"VM6App_GetData", reinterpret_cast<void*>(&GetData)},
        {"VM6App_GetRestAPI", reinterpret_cast<void*>(&GetRestAPI)},
        {"VM6App_GetSettings", reinterpret_cast<void*>(&GetSettings)},
        {"VM6App_GetShortcuts", reinterpret_cast<void*>(&GetShortcuts)},
        {"VM6App_GetAppEvents", reinterpret_cast<void*>(&GetAppEvents)},
        {"VM6App_GetFilters", reinterpret_cast<void*>(&GetFilters)},
        {"VM6App_RegisterView", reinterpret_cast<void*>(&RegisterView)},
        {"VM6App_RegisterViewSettingSet", reinterpret_cast<void*>(&RegisterViewSettingSet)},
        {"VM6App_RegisterReportsSettingSet", reinterpret_cast<void*>(&RegisterReportsSettingSet)},
        {"VM6App_RegisterDataImport", reinterpret_cast<void*>(&RegisterDataImport)},
        {"VM6App_RegisterReport", reinterpret_cast<void*>(&RegisterReport)},
        {"VM6App_Register", reinterpret_cast<void*>(&Register)},
        {"VM6App_RegisterCommand", reinterpret_cast<void*>(&RegisterCommand)},
        {"VM6App_GetActiveViewWnd", reinterpret_cast<void*>(&GetActiveViewWnd)},
        {"VM6App_OnRequestResult", reinterpret_cast<void*>(&OnRequestResult)},
        {"VM6App_OnDataDialogResult", reinterpret_cast<void*>(&OnDataDialogResult)},
        {"VM6App_CreateReport", reinterpret_cast<void*>(&CreateReport)},
        {"VM6App_LogMessage", reinterpret_cast<void*>(&LogMessage)},
    };
    for (const Entry& entry : entries) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    }
    return nullptr;
}

inline qmt_app_api::HostResolver Resolver()
{
    // Only the address matters: Bind needs a module handle that is not null, and Lookup ignores
    // it.
    static int module;
    return {[] { return static_cast<void*>(&module); }, [](void*, const char* name) { return Lookup(name); }};
}

// A resource module whose strings are "text <id>".
class CResources : public qmt_app_api::IResourceModule
{
public:
    // The returned pointer lasts only until the next GetString call, which overwrites m_last. For
    // id 777 the digits are widened one by one and the result is "text 777".
    const char16_t* GetString(int id) override
    {
        const std::string digits = std::to_string(id);
        m_last = u"text " + std::u16string(digits.begin(), digits.end());
        return m_last.c_str();
    }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }

private:
    std::u16string m_last;
};

} // namespace fake_host
