#pragma once
// PlanServices.h: what the plan drawing classes take from their host: the
// data object, the configuration store, the active filter, the language
// resource texts and the message log. The plug-in that links this library
// installs them once from its host binding; tests install fixtures. Until
// then every service is missing: no data, no settings (every key reads its
// default), no filter, texts "#<id>", and log lines go to standard error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qmt_data {
class IData;
}
namespace qmt_settings {
class ISettings;
}
namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

struct PlanServices
{
    qmt_data::IData* data = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    // The text of a string id of the language resource library.
    std::function<std::u16string(int id)> loadString;
    // Appends a line to the host's message log.
    std::function<void(std::u16string_view text)> log;
};

void SetPlanServices(PlanServices services);
const PlanServices& GetPlanServices();

// The resource text of the id, "#<id>" without a loader.
std::u16string LoadPlanString(int id);
// A line in the host's log (standard error without a logger). Never throws.
void LogPlanMessage(std::u16string_view text) noexcept;

} // namespace qmt_plan
