// The checks of one item of a change document against the store: the items
// it names exist and are live (its parent, its references, -1 for an item
// the same document creates), whom it belongs to, and what the caller's
// rights allow (the types it may change, the categories and groups a
// restricted collaborator's item may name).
#include "ChangeApplier.h"

#include "ApiError.h"

#include <algorithm>

namespace vm::server {

using namespace items;

// Replaces a -1 in the member with m_firstId of the target type, in place, so that the checks
// after it see an ordinary id. With one new item of the target type whose first id is 41, -1
// becomes 41. m_firstId of that type must therefore be set before this runs. An absent member, one
// that is no number and one with another value stay as they are.
void ChangeApplier::resolveNewReference(DataType type, nlohmann::json& item, std::string_view member, DataType target)
{
    auto found = item.find(member);
    if (found == item.end() || !found->is_number() || readInteger(*found) != -1)
        return;
    // With no new item of the target type, -1 has nothing to name. When an item refers to its own
    // type and is the only one created, -1 could only name the item itself. In both cases the -1
    // stays, and as a parent id checkParent then refuses it.
    const auto created = lists(target).created.size();
    if (created == 0 || (target == type && created == 1))
        return;
    if (created > 1)
        throw invalidData("The reference " + std::string(member) + " = -1 of a new " +
                          std::string(dataType(type).key) + " is ambiguous: the document creates " +
                          std::to_string(created) + " items of " + std::string(dataType(target).key) +
                          ".");
    *found = m_firstId[target];
}

// Requires a parent for the types that have one: the id must be present, readable, not negative
// and live. The id as read is written back into the item, so that it holds the plain integer
// whatever form readId accepted.
void ChangeApplier::checkParent(DataType type, nlohmann::json& item)
{
    const auto& info = dataType(type);
    if (!info.parent)
        return;
    auto found = item.find(info.parentMember);
    std::optional<long long> parent;
    if (found != item.end())
        parent = readId(*found);
    // An unresolved -1 ends here too, so resolveNewReference has to run before this check.
    if (!parent || *parent < 0)
        throw invalidData("Foreign key ID missing or invalid for " + std::string(info.key) + ".");
    if (!live(info.parent, *parent))
        throw invalidData("No item for foreign key ID: " + describe(info.parent, *parent) + " (in " +
                          std::string(info.key) + ").");
    *found = *parent;
}

void ChangeApplier::checkReferences(DataType type, const nlohmann::json& item)
{
    for (const auto& reference : dataType(type).references) {
        auto found = item.find(reference.member);
        if (found == item.end())
            continue;
        // A value for which referencedId yields no id counts as no reference and passes.
        auto target = referencedId(reference, *found);
        if (target && !live(reference.target, *target))
            throw invalidData("Unknown " + std::string(dataType(reference.target).key) + " id " +
                              std::to_string(*target) + " in " + std::string(reference.member) + " of " +
                              std::string(dataType(type).key) + ".");
    }
}

// Fills m_live for one item, so that the live() calls of checkParent and checkReferences need no
// statement each. Answers of the item before are dropped first. A parent id that is unreadable or
// negative is left out here, as checkParent refuses it by itself.
void ChangeApplier::findLive(DataType type, const nlohmann::json& withParent, const nlohmann::json& withReferences)
{
    m_live.clear();
    std::vector<ItemKey> keys;
    const auto& info = dataType(type);
    if (info.parent) {
        auto found = withParent.find(info.parentMember);
        if (found != withParent.end())
            if (auto parent = readId(*found); parent && *parent >= 0)
                keys.emplace_back(info.parent, *parent);
    }
    for (const auto& reference : info.references) {
        auto found = withReferences.find(reference.member);
        if (found == withReferences.end())
            continue;
        if (auto target = referencedId(reference, *found))
            keys.emplace_back(reference.target, *target);
    }
    keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const ItemKey& key) { return knownLive(key); }),
               keys.end());
    // m_live stays empty then, and live() asks the store for the single key.
    if (keys.size() < 2)
        return; // one check is one statement anyway
    // One key lookup per item, so that both stores read by the key.
    std::string sql;
    for (std::size_t i = 0; i < keys.size(); ++i)
        sql += std::string(i == 0 ? "" : " UNION ALL ") +
               "SELECT type, id FROM items WHERE schedule_id = ? AND type = ? AND id = ? AND deleted = 0";
    auto row = m_c.query(sql);
    // Each key takes three parameters in the order of its SELECT: the second key binds 4, 5 and 6.
    int first = 1;
    for (const auto& [keyType, keyId] : keys) {
        row.bind(first, m_schedule).bind(first + 1, keyType).bind(first + 2, keyId);
        first += 3;
        // Every key asked for starts as not live, and the rows found turn theirs to true. An item
        // without a row thus has a definite answer, and live() does not ask for it again.
        m_live[{keyType, keyId}] = false;
    }
    while (row.step())
        m_live[{static_cast<DataType>(row.getInt(0)), row.getInt(1)}] = true;
}

// Looks in three places, cheapest first: what the document knows, the answers of findLive, then
// the store. Only a positive answer goes into m_knownLive, because an item missing now may still
// be created by the document.
bool ChangeApplier::live(DataType type, std::int64_t id)
{
    const ItemKey key{type, id};
    if (knownLive(key))
        return true;
    const auto found = m_live.find(key);
    const bool isLiveNow = found != m_live.end() ? found->second : isLive(m_c, m_schedule, type, id);
    if (isLiveNow)
        m_knownLive.insert(key);
    return isLiveNow;
}

std::int64_t ChangeApplier::ownerOfItem(DataType type, std::int64_t id, const nlohmann::json& item)
{
    if (checking()) {
        // While checking, nothing is written, so the store cannot tell the owner of a parent that
        // the document creates. m_createdOwners holds it under the parent's type and id; for other
        // items ownerOf answers.
        const auto owner = ownerByMembers(type, id, item);
        if (owner.ownerOfParent)
            if (auto created = m_createdOwners.find({*owner.ownerOfParent, owner.id});
                created != m_createdOwners.end())
                return created->second;
    }
    return ownerOf(m_c, m_schedule, type, id, item);
}

// Goes from the narrowest rule to the general one, and the order matters: each case returns or
// refuses before the next is tried. refuse() always throws, so the code after the test of
// m_caller.view can rely on a view being there.
void ChangeApplier::checkRights(Operation operation, DataType type, std::int64_t owner)
{
    const auto refuse = [&]() {
        throw missingRights("The collaborator may not change " + std::string(dataType(type).key) +
                            " items.");
    };
    // Tested before the full rights below, which are not enough for these types.
    if (type == type::UserPermit || type == type::EmployeeAccess || type == type::GroupAccess) {
        if (!m_caller.ownerOrAdmin)
            refuse();
        return;
    }
    if (m_caller.rights == Rights::Full)
        return;
    // Stands before the test for restricted rights, so that collaborators with other rights can
    // still change settings they own.
    if (type == type::UserSetting) {
        if (owner != m_caller.collaboratorId)
            refuse();
        return;
    }
    if (m_caller.rights != Rights::Restricted || !m_caller.view ||
        dataType(type).scope != Scope::Employee)
        refuse();
    const auto& view = *m_caller.view;
    const auto level = view.employeeLevels.find(owner);
    // An employee created by this document has no level in the caller's view, which was loaded for
    // stored employees; m_createdEmployees lets the caller add items to it.
    const bool writable = (level != view.employeeLevels.end() && level->second == 2) ||
                          m_createdEmployees.count(owner) != 0;
    if (type == type::Employee) {
        // Creating needs no writable employee, since there is none yet; updating and deleting need
        // both the permission and level 2 or an employee created here.
        const bool allowed = operation == Operation::Create   ? view.createEmployees
                             : operation == Operation::Update ? view.updateEmployeeMasterData && writable
                                                              : view.deleteEmployees && writable;
        if (!allowed)
            refuse();
        return;
    }
    if (!writable || (type == type::CustomShift && !view.scheduleCustomShifts) ||
        (type == type::Overtime && !view.scheduleOvertimes))
        refuse();
}

void ChangeApplier::checkNamedItems(DataType type, const nlohmann::json& item)
{
    if (m_caller.rights != Rights::Restricted || !m_caller.view)
        return;
    const auto& view = *m_caller.view;
    for (const auto& reference : dataType(type).references) {
        auto found = item.find(reference.member);
        if (found == item.end())
            continue;
        const auto target = referencedId(reference, *found);
        if (!target)
            continue;
        if (reference.target == type::ShiftType || reference.target == type::LeaveType) {
            const auto category = categoryOf(reference.target, *target);
            // With the categories 3 and 5 in the view, items of category 0, 3 and 5 pass and one
            // of category 4 is refused.
            if (category != 0 && view.categories.count(category) == 0)
                throw missingRights(
                    "The collaborator may not use the " + std::string(dataType(reference.target).key) +
                    " " + std::to_string(*target) + " of category " + std::to_string(category) + ".");
        } else if (reference.target == type::ShiftCycle) {
            // A cycle has no category checked itself; one shift type outside the collaborator's
            // categories is enough to refuse it.
            for (const auto shiftType : shiftTypesOfCycle(*target)) {
                const auto category = categoryOf(type::ShiftType, shiftType);
                if (category != 0 && view.categories.count(category) == 0)
                    throw missingRights("The collaborator may not use the shift_cycle " +
                                        std::to_string(*target) + ": its shift_type " +
                                        std::to_string(shiftType) + " is of category " +
                                        std::to_string(category) + ".");
            }
        } else if (type == type::Membership && reference.target == type::Group) {
            const auto level = view.groupLevels.find(*target);
            if (level == view.groupLevels.end() || level->second != 2)
                throw missingRights("The collaborator may not change memberships in group " +
                                    std::to_string(*target) + ".");
        }
    }
}

std::int64_t ChangeApplier::categoryOf(DataType type, std::int64_t id)
{
    const ItemKey key{type, id};
    if (auto known = m_categories.find(key); known != m_categories.end())
        return known->second;
    auto stored = loadItem(m_c, m_schedule, type, id);
    // An item that is not found, or has no category member, counts as category 0. The result is
    // kept, so that many items naming the same type load it once.
    const auto category = stored ? memberInteger(stored->body, "category", 0) : 0;
    m_categories.emplace(key, category);
    return category;
}

// Finds the elements through their stored references to the cycle, then reads the shift type from
// each element's body. The reference returned stays valid while other cycles are added, as a
// std::map does not move its entries.
const std::vector<std::int64_t>& ChangeApplier::shiftTypesOfCycle(std::int64_t cycle)
{
    if (auto known = m_cycleShiftTypes.find(cycle); known != m_cycleShiftTypes.end())
        return known->second;
    std::vector<std::int64_t> shiftTypes;
    auto row =
        m_c.query("SELECT i.body FROM item_references r JOIN items i ON i.schedule_id = "
                  "r.schedule_id AND i.type = r.source_type AND i.id = r.source_id WHERE "
                  "r.schedule_id = ? AND r.source_type = ? AND r.target_type = ? AND r.target_id = ? "
                  "AND i.deleted = 0");
    row.bind(1, m_schedule).bind(2, type::ShiftCycleElement).bind(3, type::ShiftCycle).bind(4, cycle);
    while (row.step()) {
        const auto shiftType =
            memberInteger(nlohmann::json::parse(row.getTextView(0)), "shift_type_id", 0);
        // Elements without a shift type, or with 0, name nothing to check.
        if (shiftType > 0)
            shiftTypes.push_back(shiftType);
    }
    return m_cycleShiftTypes.emplace(cycle, std::move(shiftTypes)).first->second;
}

} // namespace vm::server
