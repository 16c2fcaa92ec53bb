#pragma once
// What the filter tests share: the store's services over a data object (texts
// come back as "S<id>", so tests see which text was used), saved filters as
// user settings of a fixture schedule, and narrow texts for messages.

#include "Filters.h"

#include <PlanTestKit.h>
#include <qmt_data.h>

#include <string>
#include <string_view>

namespace filter_test {

inline vm_filters::FilterServices ServicesFor(qmt_data::IData& data)
{
    vm_filters::FilterServices services;
    services.data = [&data] { return &data; };
    services.text = [](int id) {
        const std::string text = "S" + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    };
    return services;
}

// A user setting of the collaborator under the key with the value.
inline plan_test::CFixtureSchedule& AddSetting(plan_test::CFixtureSchedule& schedule, int id, int collaborator,
                                               const std::string& key, const std::string& value)
{
    return schedule.Add("user_setting", "\"id\": " + std::to_string(id) + ", \"collaborator_id\": " +
                                            std::to_string(collaborator) +
                                            ", \"key\": " + plan_test::CFixtureSchedule::Text(key) +
                                            ", \"value\": " + plan_test::CFixtureSchedule::Text(value));
}

// ASCII of a text, for failure messages.
inline std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

} // namespace filter_test
