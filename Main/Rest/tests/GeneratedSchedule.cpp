/*
 * Collects the generator's items by type in memory, then posts them so that whatever an item
 * refers to exists first: workplaces, the root group, the other groups, then employees,
 * memberships and employment periods. The first failed post ends the run, and what was posted
 * before it stays in the schedule.
 */
#include "GeneratedSchedule.h"

#include <ScheduleGenerator.h>
#include <Unicode.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qmt_rest::test {

int PostGeneratedSchedule(CRestAPI& client, int employees, int days)
{
    std::map<std::string, std::vector<nlohmann::json>> created;
    vm::bench::GeneratorOptions options;
    options.employees = employees;
    options.days = days;
    vm::bench::generateSchedule(options, [&](std::string_view key, const nlohmann::json& item) {
        if (key == "workplace" || key == "group" || key == "employee" || key == "membership" ||
            key == "employment_period") {
            // The generator's own id is replaced by -1, so later references hold only if the items
            // keep the order in which they were generated.
            nlohmann::json copy = item;
            copy["id"] = -1;
            created[std::string(key)].push_back(std::move(copy));
        }
    });
    const auto post = [&client](const std::string& key, std::vector<nlohmann::json>::const_iterator first,
                                std::vector<nlohmann::json>::const_iterator last) {
        // Gives a document such as {"group": {"c": [...]}}. The explicit json around the vector
        // keeps the items an array.
        const nlohmann::json document = {
            {key, {{"c", nlohmann::json(std::vector<nlohmann::json>(first, last))}}}};
        const std::string text = document.dump();
        return client.PostScheduleData(qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false).c_str(),
                                       u"", nullptr);
    };
    const auto& groups = created["group"];
    // The root group first, so that the teams can name it as their parent.
    if (int result = post("workplace", created["workplace"].begin(), created["workplace"].end()))
        return result;
    if (!groups.empty()) {
        if (int result = post("group", groups.begin(), groups.begin() + 1))
            return result;
        if (groups.size() > 1)
            if (int result = post("group", groups.begin() + 1, groups.end()))
                return result;
    }
    for (const char* key : {"employee", "membership", "employment_period"}) {
        const auto& items = created[key];
        // Posts at most 100 items at a time: 250 employees go out as 100, 100 and 50.
        for (std::size_t at = 0; at < items.size(); at += 100) {
            const std::size_t end = std::min(items.size(), at + 100);
            if (int result = post(key, items.begin() + static_cast<std::ptrdiff_t>(at),
                                  items.begin() + static_cast<std::ptrdiff_t>(end)))
                return result;
        }
    }
    return 0;
}

} // namespace qmt_rest::test
