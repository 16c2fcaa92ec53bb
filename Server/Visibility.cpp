// Rights of collaborators and what a restricted collaborator may see, from
// the items as published (a large write still being written is not yet
// there, and what it replaces still is).
#include "ApiError.h"
#include "StoredItems.h"

#include <algorithm>
#include <vector>

namespace vm::server {

using namespace items;

std::string_view rightsText(Rights rights)
{
    switch (rights) {
    case Rights::Full:
        return "full";
    case Rights::ReadOnly:
        return "read-only";
    case Rights::Restricted:
        return "restricted";
    }
    return "";
}

std::optional<Rights> rightsFromText(std::string_view text)
{
    if (text == "full")
        return Rights::Full;
    if (text == "read-only")
        return Rights::ReadOnly;
    if (text == "restricted")
        return Rights::Restricted;
    return std::nullopt;
}

Rights effectiveRights(Connection& c, std::int64_t scheduleId, std::int64_t collaboratorId, bool ownerOrAdmin,
                       std::string_view invitationRights)
{
    if (ownerOrAdmin)
        return Rights::Full;
    auto row = c.query(publishedItems("id, body", "type = ? AND deleted = 0 AND owner_id = ?") +
                       " ORDER BY id LIMIT 1");
    bindPublished(row, scheduleId, {type::UserPermit, collaboratorId});
    if (row.step()) {
        const auto body = nlohmann::json::parse(row.getTextView(1));
        if (auto found = body.find("rights"); found != body.end() && found->is_string())
            if (auto rights = rightsFromText(found->get_ref<const std::string&>()))
                return *rights;
    }
    return rightsFromText(invitationRights).value_or(Rights::Restricted);
}

RestrictedView loadRestrictedView(Connection& c, std::int64_t scheduleId, std::int64_t collaboratorId)
{
    RestrictedView view;
    // Defaults for a collaborator without a "user_specification" item.
    view.updateEmployeeMasterData = view.scheduleCustomShifts = view.scheduleOvertimes = true;
    {
        auto row = c.query(publishedItems("id, body", "type = ? AND deleted = 0 AND owner_id = ?") +
                           " ORDER BY id LIMIT 1");
        bindPublished(row, scheduleId, {type::UserPermit, collaboratorId});
        if (row.step()) {
            const auto spec = nlohmann::json::parse(row.getTextView(1));
            view.createEmployees = readFlag(spec, "create_employees", false);
            view.updateEmployeeMasterData = readFlag(spec, "update_employee_master_data", true);
            view.deleteEmployees = readFlag(spec, "delete_employees", false);
            view.scheduleCustomShifts = readFlag(spec, "schedule_custom_shifts", true);
            view.scheduleOvertimes = readFlag(spec, "schedule_overtimes", true);
            // One character per category from 1 on; as the client reads it,
            // every character but "0" grants its category.
            if (auto found = spec.find("categories"); found != spec.end() && found->is_string()) {
                const auto& flags = found->get_ref<const std::string&>();
                for (std::size_t i = 0; i < flags.size(); ++i)
                    if (flags[i] != '0')
                        view.categories.insert(static_cast<std::int64_t>(i) + 1);
            }
        }
    }
    // Accesses of this collaborator; the first one loaded for an item counts.
    auto accesses = [&](DataType type, std::string_view member) {
        std::map<std::int64_t, int> levels;
        auto row = c.query(publishedItems("id, body", "type = ? AND deleted = 0 AND owner_id = ?") + " ORDER BY id");
        bindPublished(row, scheduleId, {type, collaboratorId});
        while (row.step()) {
            const auto access = nlohmann::json::parse(row.getTextView(1));
            levels.emplace(memberInteger(access, member, -1), accessLevel(access));
        }
        return levels;
    };

    // A group's level is that of its own access, else its parent's, upwards.
    const auto groupAccesses = accesses(type::GroupAccess, "group_id");
    std::map<std::int64_t, std::int64_t> parents; // ordered by id: the first parentless group is the root
    {
        auto row = c.query(publishedItems("id, body", "type = ? AND deleted = 0"));
        bindPublished(row, scheduleId, {type::Group});
        while (row.step())
            parents.emplace(row.getInt(0),
                            memberInteger(nlohmann::json::parse(row.getTextView(1)), "parent_group_id", 0));
    }
    std::optional<std::int64_t> root;
    for (const auto& [group, parent] : parents) {
        if (!root && (parent <= 0 || parents.count(parent) == 0))
            root = group;
        std::int64_t current = group;
        for (std::size_t depth = 0; depth <= parents.size(); ++depth) {
            if (auto found = groupAccesses.find(current); found != groupAccesses.end()) {
                if (found->second > 0) {
                    view.groups.insert(group);
                    view.groupLevels.emplace(group, found->second);
                }
                break;
            }
            auto up = parents.find(current);
            if (up == parents.end())
                break;
            current = up->second;
        }
    }
    const auto groupLevel = [&](std::int64_t group) {
        auto found = view.groupLevels.find(group);
        return found == view.groupLevels.end() ? 0 : found->second;
    };

    // An employee is seen through the groups of its memberships, whatever
    // their dates: the highest level among them counts. An employee without
    // memberships belongs to the root group only.
    std::map<std::int64_t, int> throughGroups;
    std::vector<std::pair<std::int64_t, std::int64_t>> memberships; // employee, group
    {
        // The group from the membership's own member: its stored reference
        // may already be one that a large write not yet published wrote.
        auto row = c.query(publishedItems("owner_id, body", "type = ? AND deleted = 0"));
        bindPublished(row, scheduleId, {type::Membership});
        while (row.step()) {
            const auto employee = row.getInt(0);
            const auto group = memberInteger(nlohmann::json::parse(row.getTextView(1)), "group_id", 0);
            memberships.emplace_back(employee, group);
            auto& level = throughGroups[employee];
            level = std::max(level, groupLevel(group));
        }
    }
    if (root && groupLevel(*root) > 0) {
        auto row = c.query(publishedItems("id", "type = ? AND deleted = 0"));
        bindPublished(row, scheduleId, {type::Employee});
        while (row.step())
            throughGroups.emplace(row.getInt(0), groupLevel(*root));
    }
    // An access to the employee itself is the closer grant and decides, as a
    // group's own access decides over its parent's: "none" hides an employee
    // of an accessible group.
    auto levels = accesses(type::EmployeeAccess, "employee_id");
    levels.insert(throughGroups.begin(), throughGroups.end());
    for (const auto& [employee, level] : levels)
        if (level > 0)
            view.employeeLevels.emplace(employee, level);

    // The groups that visible employees are members of must be there too, or
    // the memberships would point at nothing.
    for (const auto& [employee, group] : memberships)
        if (view.employeeLevels.count(employee) != 0)
            view.groups.insert(group);
    return view;
}

bool restrictionsChangedSince(Connection& connection, const CallerRole& caller, std::int64_t revision)
{
    auto row = connection.query(
        publishedItems("id", "type IN (?, ?, ?) AND owner_id = ? AND revision > ?") + " LIMIT 1");
    bindPublished(row, caller.scheduleId,
                  {type::UserPermit, type::GroupAccess, type::EmployeeAccess, caller.collaboratorId, revision});
    return row.step();
}

std::int64_t countVisibleItems(Connection& connection, const CallerRole& caller)
{
    if (caller.rights != Rights::Restricted) {
        auto row = connection.query(publishedCount("deleted = 0"));
        bindPublished(row, caller.scheduleId, {});
        row.step();
        return row.getInt(0);
    }
    auto row = connection.query(
        publishedItems("type, owner_id, CASE WHEN type IN (12, 13) THEN body ELSE '' END", "deleted = 0"));
    bindPublished(row, caller.scheduleId, {});
    std::int64_t count = 0;
    while (row.step())
        if (visibleTo(caller, static_cast<DataType>(row.getInt(0)), row.getInt(1), row.getTextView(2)))
            ++count;
    return count;
}

} // namespace vm::server
