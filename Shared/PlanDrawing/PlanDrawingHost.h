#pragma once
// PlanDrawingHost.h: what the plan drawing classes take from the plug-in
// that hosts them: the configuration store, the data object, the texts of
// the language resource library and the host's message log. A plug-in
// installs its host binding once in VM6Plugin_Init; tests install their own
// sources. Without a source the getters answer null, an empty text, or (for
// the log) standard error.

#include <functional>
#include <string>
#include <string_view>

namespace qmt_settings {
class ISettings;
}
namespace qmt_data {
class IData;
}
namespace qmt_app_api {
class CVM6AppAPI;
class IResourceModule;
} // namespace qmt_app_api

namespace qmt_plan_drawing {

struct PlanDrawingHost
{
    std::function<qmt_settings::ISettings*()> settings;
    std::function<qmt_data::IData*()> data;
    std::function<std::u16string(int id)> string;
    std::function<void(std::u16string_view text)> log;
};

void SetPlanDrawingHost(PlanDrawingHost host);
// The sources over a bound host binding and the plug-in's resource module
// (both must outlive the drawing classes; either may be null).
PlanDrawingHost HostFromBinding(qmt_app_api::CVM6AppAPI* api, qmt_app_api::IResourceModule* resources);

qmt_settings::ISettings* GetHostSettings();
qmt_data::IData* GetHostData();
// The text of a string id; empty for id 0 or below and without resources.
std::u16string LoadHostString(int id);
void LogHostMessage(std::u16string_view text);

} // namespace qmt_plan_drawing
