// What a restore's finish checks of the schedule it restored, and the end of
// a restore one of whose slices was refused.
#include "RestoreStaging.h"
#include "Endpoints.h"

#include <ParentLinks.h>
#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace vm::server {

using namespace endpoints;

void staging::checkRestoredSchedule(Connection& c, std::int64_t scheduleId)
{
    // Clients keep ids in 32 bits: an item above them would be read back as
    // another one.
    // Type by type, so that the store looks at the end of each type's ids
    // in its key rather than at every item.
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
        auto large = c.query("SELECT id FROM items WHERE schedule_id = ? AND type = ? AND id > 2147483647 LIMIT 1");
        large.bind(1, scheduleId).bind(2, type);
        if (large.step())
            throw invalidData("The restored " + std::string(dataType(type).key) + " " +
                              std::to_string(large.getInt(0)) + " has an id above 2147483647.");
    }
    // The schedule shows the groups below its one top group: a group out of
    // that tree (its own parent, in a cycle of parents, below a second top)
    // would be restored out of sight with its members and requirements.
    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    std::map<std::int64_t, std::string> names;
    auto rows = c.query("SELECT id, body FROM items WHERE schedule_id = ? AND type = ?");
    rows.bind(1, scheduleId).bind(2, type::Group);
    while (rows.step()) {
        const auto id = rows.getInt(0);
        const Json body = Json::parse(rows.getTextView(1), nullptr, false);
        std::int64_t parent = 0;
        if (body.is_object()) {
            // A parent that names no group is refused with the references.
            if (const auto found = body.find("parent_group_id"); found != body.end() && found->is_number_integer())
                parent = found->get<std::int64_t>();
            if (const auto name = body.find("name"); name != body.end() && name->is_string())
                names[id] = excerpt(name->get<std::string>());
        }
        links.emplace_back(id, parent);
    }
    // A group's parent is no reference that the finish checks with the
    // others (a child stays when its parent goes): one that names no group
    // would put the group out of the tree.
    for (const auto& [id, parent] : links)
        if (parent > 0 && std::none_of(links.begin(), links.end(), [&](const auto& link) { return link.first == parent; }))
            throw invalidData("The restored group " + std::to_string(id) + " points at the missing group " +
                              std::to_string(parent) + ".");
    const auto group = [&](std::int64_t id) {
        const auto name = names.find(id);
        return std::to_string(id) + (name == names.end() || name->second.empty() ? "" : " (" + name->second + ")");
    };
    const qmt_core::ParentLinksFault fault = qmt_core::FindParentLinksFault(std::move(links));
    switch (fault.kind) {
    case qmt_core::ParentLinksFault::OwnParent:
        throw invalidData("The restored group " + group(fault.ids[0]) + " is its own parent.");
    case qmt_core::ParentLinksFault::Cycle: {
        std::string groups;
        for (std::size_t i = 0; i < fault.ids.size(); ++i)
            groups += (i == 0 ? "" : i + 1 == fault.ids.size() ? " and " : ", ") + group(fault.ids[i]);
        throw invalidData("The restored groups " + groups + " are each other's parents: they belong to no tree.");
    }
    case qmt_core::ParentLinksFault::SecondTop:
        throw invalidData("The restored schedule holds two top groups, " + group(fault.ids[0]) + " and " +
                          group(fault.ids[1]) + ": a schedule has one.");
    case qmt_core::ParentLinksFault::None:
        break;
    }
}

void Service::uploadRestoreSlice(Call& call, const std::string& apiId, const std::string& restore)
{
    try {
        uploadRestoreData(call, apiId, restore);
    } catch (const ApiError& error) {
        if (error.code() == "invalid_data" || error.code() == "missing_data")
            endRefusedRestore(call, apiId, restore);
        throw;
    }
}

void Service::endRefusedRestore(Call& call, const std::string& apiId, const std::string& restore) noexcept
{
    // A restore that lacks a slice can never be whole: it is over, as an
    // expired one, so that a finish finds it no more (the client sends none
    // after a refused slice; the service does not rely on that). Its staged
    // rows go with the expired restores. The slice's own refusal is the
    // answer, whatever happens here.
    std::int64_t id = -1;
    const auto [end, error] = std::from_chars(restore.data(), restore.data() + restore.size(), id);
    if (error != std::errc() || end != restore.data() + restore.size() || id < 0)
        return;
    try {
        DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                            DataSession::Require::OwnerOrAdmin);
        session.data->query("UPDATE restores SET started_at = ? WHERE id = ? AND schedule_id = ?")
            .bind(1, std::numeric_limits<std::int64_t>::min())
            .bind(2, id)
            .bind(3, session.access.schedule.id)
            .run();
        session.commit();
    } catch (const std::exception&) {
    }
}

} // namespace vm::server
