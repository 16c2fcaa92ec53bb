/*
 * Models groups as a tree and answers what a group inherits from its ancestors and who belongs to
 * it or to the groups below it. Reading a group only notes its parent's id; once the groups have
 * changed, BuildTree turns the ids into pointers, picks one root and flags the groups reachable
 * from it. Upward walks and subtree queries depend on those flags, so they are meaningful only
 * after the build. Membership queries collect the subtree's groups first and then search the
 * employees' memberships for them.
 */
#include "Group.h"

#include "Access.h"
#include "DataTypeKeys.h"
#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "GroupIterator.h"

#include <algorithm>
#include <set>
#include <vector>

namespace qmt_data {
namespace {

// JSON keys of the requirements of days 0 (Monday) to 7 (holiday).
constexpr const char16_t* kRequirementKeys[8] = {
    u"monday_requirement", u"tuesday_requirement",  u"wednesday_requirement", u"thursday_requirement",
    u"friday_requirement", u"saturday_requirement", u"sunday_requirement",    u"holiday_requirement",
};

// With a null array only the count is returned, so a caller can ask for the size first and then
// pass an array of at least that many entries.
template <class TItem, class TOut> std::uint32_t CopyOut(const std::vector<TItem*>& items, TOut** out)
{
    if (out != nullptr)
        std::copy(items.begin(), items.end(), out);
    return std::uint32_t(items.size());
}

} // namespace

CGroup::CGroup(IEntityContext* context, IGroups* collection, CItemsBase* items)
    : CItem(context, collection, items), m_specialPeriods(context, this), m_leaveBans(context, this),
      m_shiftRequirements(context, this), m_specialShiftRequirements(context, this),
      m_specialWeekdayRequirements(context, this)
{
}

const char16_t* CGroup::ToJSONString(std::int32_t mode)
{
    return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
}

std::int32_t CGroup::GetRequirement(std::uint32_t day)
{
    // Days run from 0 (Monday) to 7 (holiday). A day beyond the array reads as 0 here and is
    // ignored by SetRequirement.
    return day < m_requirements.size() ? m_requirements[day] : 0;
}

void CGroup::SetRequirement(std::uint32_t day, std::int32_t value)
{
    if (day < m_requirements.size())
        m_requirements[day] = value;
}

// A group counts as within itself. A group outside the tree is within nothing, not even itself.
bool CGroup::IsWithin(IGroup* group)
{
    if (!m_isInTree || group == nullptr)
        return false;
    // Inside the tree the parent links form no cycle, so the walk ends.
    for (CGroup* g = this; g != nullptr; g = g->m_parent)
        if (static_cast<IGroup*>(g) == group)
            return true;
    return false;
}

std::uint32_t CGroup::GetChildGroups(IGroup** out)
{
    std::vector<CGroup*> children;
    // Compares parent links across the collection, so only direct children are found, and they
    // come in the collection's order.
    if (auto* groups = static_cast<CGroups*>(m_collection))
        for (CGroup* group : groups->Items())
            if (group->m_parent == this)
                children.push_back(group);
    return CopyOut(children, out);
}

// Calls the function for the group itself first, then for each parent up to the root. Outside the
// tree it is not called at all, since the parent links there may form a cycle. Such a group
// therefore has no effective special periods or leave bans, not even its own.
template <class TFunction> void CGroup::ForEachAncestor(TFunction&& function)
{
    if (!m_isInTree)
        return;
    for (CGroup* g = this; g != nullptr; g = g->m_parent)
        function(*g);
}

std::uint32_t CGroup::GetEffectiveSpecialPeriods(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to)
{
    std::uint32_t count = 0;
    ForEachAncestor([&](CGroup& group) {
        // Each group writes behind the entries of the groups before it. With 2 periods of its own
        // and 3 of its parent, the parent's start at out + 2 and the result is 5. The array must
        // hold the total over the ancestors, which a call with null returns.
        count += group.m_specialPeriods.GetItemsInRange(out != nullptr ? out + count : nullptr, from, to);
    });
    return count;
}

std::uint32_t CGroup::GetEffectiveLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to)
{
    std::uint32_t count = 0;
    ForEachAncestor([&](CGroup& group) {
        count += group.m_leaveBans.GetItemsInRange(out != nullptr ? out + count : nullptr, from, to);
    });
    return count;
}

bool CGroup::IsLeaveBanned(std::uint32_t date, std::int32_t filter)
{
    bool banned = false;
    ForEachAncestor([&](CGroup& group) {
        // The date is tested as a range of one day. A ban with filter 0 applies whatever filter is
        // asked for; for filter 3, bans with 0 or 3 count.
        for (CLeaveBan* ban : group.m_leaveBans.Items())
            if (days::Overlaps(ban->GetStart(), ban->GetEnd(), date, date) &&
                (ban->GetFilter() == 0 || ban->GetFilter() == filter))
                banned = true;
    });
    return banned;
}

// The set is built on first use and kept. Empty means not built yet, which works because a
// finished set contains at least the group itself. A kept set is returned without looking at the
// tree again, so it has to be dropped when parent links change.
const CGroup::GroupSet& CGroup::GetSubTreeGroups()
{
    if (!m_subTreeGroups.empty())
        return m_subTreeGroups;
    // Outside the tree the group stands alone, even if other groups name it as parent: walking
    // down links that may form a cycle might not end.
    if (!m_isInTree) {
        m_subTreeGroups.insert(this);
        return m_subTreeGroups;
    }
    CGroupIterator iterator(this, nullptr);
    for (IGroup* group = iterator.GetCurrent(); group != nullptr; group = iterator.Next())
        m_subTreeGroups.insert(static_cast<CGroup*>(group));
    return m_subTreeGroups;
}

// Finds memberships in exactly this group; GetSubTreeMemberships also includes those of the groups
// below it.
std::uint32_t CGroup::GetMemberships(IMembership** out)
{
    std::vector<CMembership*> found;
    if (CEmployees* employees = EmployeesOf(m_context))
        for (CEmployee* employee : employees->Items())
            for (CMembership* membership : employee->Memberships().Items())
                if (membership->GetGroup() == static_cast<IGroup*>(this))
                    found.push_back(membership);
    return CopyOut(found, out);
}

std::size_t CGroup::GetSubTreeMemberships(CMemberships::List& list)
{
    const GroupSet& subTree = GetSubTreeGroups();
    // The outer loop runs over employees, so one employee's memberships end up next to each other
    // in the list. CollectMemberDays relies on that order. Entries are appended to what the list
    // already holds.
    if (CEmployees* employees = EmployeesOf(m_context))
        for (CEmployee* employee : employees->Items())
            for (CMembership* membership : employee->Memberships().Items())
                if (subTree.count(static_cast<CGroup*>(membership->GetGroup())) != 0)
                    list.push_back(membership);
    return list.size();
}

std::uint32_t CGroup::GetMembers(IEmployee** out, std::uint32_t from, std::uint32_t to, bool employedOnly)
{
    std::vector<CEmployee*> members;
    CEmployees* employees = EmployeesOf(m_context);
    if (employees == nullptr)
        return 0;
    // The root takes in employees whether or not they have a membership; only the employment test
    // can exclude them.
    if (m_isRoot) {
        for (CEmployee* employee : employees->Items())
            if (!employedOnly || employee->IsEmployed(from, to, false))
                members.push_back(employee);
        return CopyOut(members, out);
    }
    CMemberships::List memberships;
    GetSubTreeMemberships(memberships);
    std::set<CEmployee*> seen;
    DateIntervals employment;
    for (CMembership* membership : memberships) {
        auto* employee = static_cast<CEmployee*>(membership->GetEmployee());
        // An employee is noted as seen only after a membership has counted. If the first
        // membership lies outside the range and the second inside, the second still brings the
        // employee in, and later ones cannot add a duplicate.
        if (seen.count(employee) != 0)
            continue;
        if (employedOnly) {
            // CollectIntervals appends, so without clearing, the previous employee's employment
            // would count for this one.
            employment.clear();
            employee->EmploymentPeriods().CollectIntervals(employment, from, to);
        }
        if (!CMemberships::CountsIn(*membership, from, to, employedOnly ? &employment : nullptr))
            continue;
        seen.insert(employee);
        members.push_back(employee);
    }
    return CopyOut(members, out);
}

std::size_t CGroup::BuildMemberIntervals(MemberIntervals& intervals, std::uint32_t from, std::uint32_t to)
{
    if (CEmployees* employees = EmployeesOf(m_context))
        for (CEmployee* employee : employees->Items()) {
            // Each employee gets an entry, left empty if there are no days in the group. An entry
            // from an earlier call is replaced, while entries for other keys stay and count in the
            // returned size.
            DateIntervals& entry = intervals[employee];
            entry.clear();
            employee->Memberships().CollectIntervals(entry, this, from, to, true);
        }
    return intervals.size();
}

std::size_t CGroup::CollectMemberDays(MemberDayList& members, std::uint32_t from, std::uint32_t to)
{
    std::vector<CEmployee*> candidates;
    // Candidates only narrow the search; the intervals collected below decide who is listed. For
    // the root, the candidates are the employees themselves, so those without a membership are
    // examined too.
    if (m_isRoot) {
        if (CEmployees* employees = EmployeesOf(m_context))
            candidates.assign(employees->Items().begin(), employees->Items().end());
    } else {
        CMemberships::List memberships;
        GetSubTreeMemberships(memberships);
        // Comparing with the last candidate is enough to avoid duplicates, because
        // GetSubTreeMemberships lists each employee's memberships together.
        for (CMembership* membership : memberships)
            if (candidates.empty() || candidates.back() != membership->GetEmployee())
                candidates.push_back(static_cast<CEmployee*>(membership->GetEmployee()));
    }
    for (CEmployee* employee : candidates) {
        DateIntervals days;
        employee->Memberships().CollectIntervals(days, this, from, to, true);
        // Unlike BuildMemberIntervals, employees without days in the range are left out. The
        // intervals are moved into the list, which is appended to.
        if (!days.empty())
            members.emplace_back(employee, std::move(days));
    }
    return members.size();
}

IGroupIterator* CGroup::CreateIterator(const char16_t* localeName)
{
    return new CGroupIterator(this, localeName);
}

// Copies the group's own values and its parent pointer. The child collections, such as leave bans
// and shift requirements, are not copied.
void CGroup::CopyFrom(IGroup* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetParentGroup(other->GetParentGroup());
    SetName(other->GetName());
    SetShortName(other->GetShortName());
    SetDescription(other->GetDescription());
    SetColorNameFg(other->GetColorNameFg());
    SetColorNameBk(other->GetColorNameBk());
    SetColorScheduleFg(other->GetColorScheduleFg());
    SetColorScheduleBk(other->GetColorScheduleBk());
    SetBoldText(other->GetBoldText());
    for (std::uint32_t day = 0; day < 8; ++day)
        SetRequirement(day, other->GetRequirement(day));
}

// Maps a type number to the child collection that holds that type; other types give null.
CItemsBase* CGroup::GetChildCollection(std::int32_t typeNumber)
{
    switch (typeNumber) {
    case TypeSpecialPeriod:
        return &m_specialPeriods;
    case TypeLeaveBan:
        return &m_leaveBans;
    case TypeShiftRequirement:
        return &m_shiftRequirements;
    case TypeSpecialShiftRequirement:
        return &m_specialShiftRequirements;
    case TypeSpecialWeekdayRequirement:
        return &m_specialWeekdayRequirements;
    default:
        return nullptr;
    }
}

std::span<const codec::Field<CGroup>> CGroup::Fields()
{
    static constexpr codec::Field<CGroup> fields[] = {
        codec::BoolField(u"bold_text", &CGroup::m_boldText),
        codec::ColourField(u"color_name_bk", &CGroup::m_colorNameBk),
        codec::ColourField(u"color_name_fg", &CGroup::m_colorNameFg),
        codec::ColourField(u"color_schedule_bk", &CGroup::m_colorScheduleBk),
        codec::ColourField(u"color_schedule_fg", &CGroup::m_colorScheduleFg),
        codec::TextField(u"description", &CGroup::m_description),
        codec::TextField(u"name", &CGroup::m_name),
        codec::IntField(u"position", &CGroup::m_position),
        codec::TextField(u"short_name", &CGroup::m_shortName),
    };
    return fields;
}

void CGroup::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // Only the id is kept, because the parent may come later in the document; BuildTree looks it
    // up. An explicit null becomes 0, while a missing key leaves the earlier id in place, so a
    // partial update does not detach the group.
    if (const qmt_json::CJSONValue* parent = codec::FindValue(object, u"parent_group_id"))
        m_pendingParentId = codec::IsNull(parent) ? 0 : object.GetInt(u"parent_group_id", 0);
    // The current number is passed as the fallback for each day.
    for (std::size_t day = 0; day < m_requirements.size(); ++day)
        m_requirements[day] = codec::ReadInt(object, kRequirementKeys[day], m_requirements[day]);
}

void CGroup::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    for (std::size_t day = 0; day < m_requirements.size(); ++day)
        codec::WriteInt(object, kRequirementKeys[day], m_requirements[day]);
    // Writes the id of the linked parent, not the pending one, so an id that BuildTree could not
    // resolve is saved as null.
    if (m_parent != nullptr)
        codec::WriteInt(object, u"parent_group_id", m_parent->GetID());
    else
        object.AddNull(u"parent_group_id");
}

IGroup* CGroups::GetRootGroup()
{
    // The root flag is set by BuildTree. Null comes back if no group has it, for instance when
    // there are no groups.
    for (CGroup* group : Items())
        if (group->IsRoot())
            return group;
    return nullptr;
}

void CGroups::InvalidateCaches()
{
    for (CGroup* group : Items())
        group->InvalidateCache();
}

void CGroups::TypesChanged(const TypeKeySet& changedKeys)
{
    if (changedKeys.count(u"group") != 0)
        BuildTree();
}

void CGroups::BuildTree()
{
    // Links are set for the whole collection before a root is chosen, since having no parent is
    // what makes a group a candidate. The flags are then cleared, so a group that has dropped out
    // of the tree does not keep its old ones.
    for (CGroup* group : Items())
        group->SetParentGroup(FindItem(group->PendingParentID()));
    for (CGroup* group : Items())
        group->SetTreeFlags(false, false);
    // Sorts a copy, so the collection keeps its order. The parentless group with the lowest id
    // becomes the root: if 3 and 5 have no parent and 8 is under 5, then 3 is the root and 5 and 8
    // stay outside the tree.
    std::vector<CGroup*> byId(Items().begin(), Items().end());
    std::stable_sort(byId.begin(), byId.end(), [](CGroup* a, CGroup* b) { return a->GetID() < b->GetID(); });
    const auto root =
        std::find_if(byId.begin(), byId.end(), [](CGroup* g) { return g->Parent() == nullptr; });
    // Without a parentless group, either there are no groups or the links form cycles. No group is
    // then in the tree, and upward walks stop at once.
    if (root == byId.end())
        return;
    (*root)->SetTreeFlags(true, true);
    // The iterator starts on the root, which already has its flags, so the loop begins with the
    // next group. Groups in a cycle are not reachable from the root and keep their cleared flags.
    CGroupIterator iterator(*root, nullptr);
    while (IGroup* group = iterator.Next())
        static_cast<CGroup*>(group)->SetTreeFlags(false, true);
}

// Clears what points at a group about to go: memberships, accesses and the parent links of its
// children. The child groups themselves stay in the collection. The context must not be null here.
void CGroups::RemoveDependants(CGroup* group)
{
    IEntityContext& data = *m_context;
    data.TopLevel(TypeEmployee).RemoveChildrenReferring(group, {TypeMembership});
    if (CGroupAccesses* accesses = GroupAccessesOf(m_context))
        accesses->RemoveReferring(group);
    // The rest of the document is read before the tree is built again: its
    // children must not point at the removed group meanwhile (the tree build
    // gives them no parent anyway).
    for (CGroup* other : Items())
        if (other->Parent() == group)
            other->SetParentGroup(nullptr);
}

} // namespace qmt_data
