/*
 * Keeps one shared set of four callbacks and routes requests for settings, data, texts and log
 * lines through it. SetPlanDrawingHost replaces the whole set, and the getters look their callback
 * up on each call, so a later installation takes effect at once. Each callback is tested first,
 * because invoking an empty std::function throws.
 */
#include "PlanDrawingHost.h"

#include <VM6AppAPI.h>
#include <Unicode.h>
#include <cstdio>
#include <utility>

namespace qmt_plan_drawing {

namespace {

// The static is built on first use, so even a call during static initialisation finds a
// constructed, empty host.
PlanDrawingHost& Host()
{
    static PlanDrawingHost host;
    return host;
}

} // namespace

void SetPlanDrawingHost(PlanDrawingHost host)
{
    Host() = std::move(host);
}

PlanDrawingHost HostFromBinding(qmt_app_api::CVM6AppAPI* api, qmt_app_api::IResourceModule* resources)
{
    PlanDrawingHost host;
    host.settings = [api]() -> qmt_settings::ISettings* {
        return api && api->GetSettings ? api->GetSettings() : nullptr;
    };
    host.data = [api]() -> qmt_data::IData* { return api && api->GetData ? api->GetData() : nullptr; };
    host.string = [resources](int id) -> std::u16string {
        const char16_t* text = resources ? resources->GetString(id) : nullptr;
        return text ? std::u16string(text) : std::u16string();
    };
    host.log = [api](std::u16string_view text) {
        if (api && api->LogMessage) {
            // The view need not end in a null character, so a terminated copy is made for the
            // call.
            const std::u16string line(text);
            api->LogMessage(line.c_str());
        } else {
            std::fprintf(stderr, "%s\n", qmt_unicode_lib::WideToUtf8(text, false).c_str());
        }
    };
    return host;
}

qmt_settings::ISettings* GetHostSettings()
{
    return Host().settings ? Host().settings() : nullptr;
}

qmt_data::IData* GetHostData()
{
    return Host().data ? Host().data() : nullptr;
}

std::u16string LoadHostString(int id)
{
    if (id <= 0 || !Host().string)
        return {};
    return Host().string(id);
}

void LogHostMessage(std::u16string_view text)
{
    if (Host().log)
        Host().log(text);
    else
        std::fprintf(stderr, "%s\n", qmt_unicode_lib::WideToUtf8(text, false).c_str());
}

} // namespace qmt_plan_drawing
