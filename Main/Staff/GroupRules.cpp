/*
 * Decides where a group may go in the tree and turns a move or a deletion into a change document
 * for one PostChanges call. The loaded groups are only read: a new parent is written to a detached
 * copy, and that copy goes into the document. PostGroupMove runs its check itself before it posts,
 * while PostGroupDeletion leaves the name clash test to its caller. Names are compared exactly,
 * and a missing name counts as an empty one. The snapshot and the next position walk the whole
 * collection, not the tree.
 */
#include "GroupRules.h"

#include <ItemEditor.h>
#include <RequestResults.h>
#include <ScheduleDataChanges.h>
#include <qmt_data_groups.h>
#include <algorithm>
#include <set>
#include <tuple>

namespace qmt_staff {

namespace {

// The view points at the text GetName returned and is no copy, so it must not outlive that text;
// BuildGroupSnapshot makes a string of it for this reason.
std::u16string_view NameOf(qmt_data::IGroup* group)
{
    const char16_t* name = group != nullptr ? group->GetName() : nullptr;
    return name != nullptr ? std::u16string_view(name) : std::u16string_view();
}

// A detached copy of the group (every field) under another parent; null
// when it cannot be made.
qmt_data::IGroup* CopyUnderParent(qmt_data::IGroup* group, qmt_data::IGroup* parent)
{
    qmt_data::IGroups* groups = group->GetCollection();
    qmt_data::IGroup* copy = groups != nullptr ? groups->CreateItem() : nullptr;
    if (copy != nullptr) {
        copy->CopyFrom(group);
        // Has to follow CopyFrom, which would otherwise put the old parent back.
        copy->SetParentGroup(parent);
    }
    return copy;
}

} // namespace

std::vector<qmt_data::IGroup*> ChildGroups(qmt_data::IGroup* group)
{
    std::vector<qmt_data::IGroup*> children;
    if (group == nullptr)
        return children;
    // Sized by the count, then cut to the number GetChildGroups reports as written.
    children.resize(group->GetChildGroupCount());
    if (!children.empty())
        children.resize(group->GetChildGroups(children.data()));
    return children;
}

MoveCheck CheckGroupMove(qmt_data::IGroup* group, qmt_data::IGroup* target)
{
    if (group == nullptr || target == nullptr)
        return MoveCheck::NoTarget;
    if (group->GetParentGroup() == target)
        return MoveCheck::NothingToDo;
    // Up from the target to the root; a parent chain that loops (which a
    // sound tree never has) is cut after as many steps as there are groups.
    std::set<qmt_data::IGroup*> seen;
    // With A above B above C, moving A under C climbs C, B, A and meets the group itself; moving C
    // under A climbs only A and passes.
    for (qmt_data::IGroup* above = target; above != nullptr; above = above->GetParentGroup()) {
        // insert answers false for a group already climbed, so a looping chain is refused as well,
        // even when the moved group is not part of the loop.
        if (above == group || !seen.insert(above).second)
            return MoveCheck::IntoOwnSubtree;
    }
    for (qmt_data::IGroup* child : ChildGroups(target)) {
        if (child != group && NameOf(child) == NameOf(group))
            return MoveCheck::NameTakenAtTarget;
    }
    return MoveCheck::Move;
}

int PostGroupMove(qmt_rest_api::IRestAPI* rest, qmt_data::IGroup* group, qmt_data::IGroup* target,
                  std::u16string_view description)
{
    // A refused move ends here with the same result as a failed copy, and nothing is posted.
    if (CheckGroupMove(group, target) != MoveCheck::Move)
        return qmt_results::kOtherFailure;
    qmt_data::IGroup* moved = CopyUnderParent(group, target);
    if (moved == nullptr)
        return qmt_results::kOtherFailure;
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_rest::CScheduleDataChanges::AddItem(changes.updated, moved);
    return qmt_masterdata::PostChanges(rest, changes, description);
}

std::u16string NameClashOnDeletion(qmt_data::IGroup* group)
{
    qmt_data::IGroup* parent = group != nullptr ? group->GetParentGroup() : nullptr;
    if (parent == nullptr)
        return {};
    // One set finds both kinds of clash. With siblings X and Y and children Z and Y, Z goes in, Y
    // is refused and is the answer.
    std::set<std::u16string_view> names;
    for (qmt_data::IGroup* sibling : ChildGroups(parent)) {
        // The deleted group's own name becomes free, so one of its children may carry it.
        if (sibling != group)
            names.insert(NameOf(sibling));
    }
    for (qmt_data::IGroup* child : ChildGroups(group)) {
        if (!names.insert(NameOf(child)).second)
            return std::u16string(NameOf(child));
    }
    return {};
}

int PostGroupDeletion(qmt_rest_api::IRestAPI* rest, qmt_data::IGroup* group, std::u16string_view description)
{
    qmt_data::IGroup* parent = group != nullptr ? group->GetParentGroup() : nullptr;
    if (parent == nullptr || group->IsRoot())
        return qmt_results::kOtherFailure;
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, group);
    for (qmt_data::IGroup* child : ChildGroups(group)) {
        qmt_data::IGroup* handedOver = CopyUnderParent(child, parent);
        // One copy that cannot be made gives up the whole deletion before the post, so the group
        // is never deleted with only some of its children handed over.
        if (handedOver == nullptr)
            return qmt_results::kOtherFailure;
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, handedOver);
    }
    return qmt_masterdata::PostChanges(rest, changes, description);
}

bool SiblingNameTaken(qmt_data::IGroup* parent, qmt_data::IGroup* edited, std::u16string_view name)
{
    if (parent == nullptr || (edited != nullptr && NameOf(edited) == name))
        return false;
    for (qmt_data::IGroup* sibling : ChildGroups(parent)) {
        if (sibling != edited && NameOf(sibling) == name)
            return true;
    }
    return false;
}

bool GroupSnapshotEntry::operator==(const GroupSnapshotEntry& other) const
{
    return std::tie(id, parentId, position, name) == std::tie(other.id, other.parentId, other.position, other.name);
}

// Uses the same fields as operator==, so entries that sort as equivalent are equal too.
bool GroupSnapshotEntry::operator<(const GroupSnapshotEntry& other) const
{
    return std::tie(id, parentId, position, name) < std::tie(other.id, other.parentId, other.position, other.name);
}

GroupSnapshot BuildGroupSnapshot(qmt_data::IGroups* groups)
{
    GroupSnapshot snapshot;
    if (groups == nullptr)
        return snapshot;
    for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i) {
        qmt_data::IGroup* parent = group->GetParentGroup();
        snapshot.push_back({group->GetID(), parent != nullptr ? parent->GetID() : 0, group->GetPosition(),
                            std::u16string(NameOf(group))});
    }
    // Sorted by id first, so a different collection order alone does not make two snapshots
    // differ.
    std::sort(snapshot.begin(), snapshot.end());
    return snapshot;
}

std::int32_t NextGroupPosition(qmt_data::IGroups* groups)
{
    // Starting at 0 makes 1 the answer for no groups or only negative positions; positions 2, 7
    // and 4 give 8.
    std::int32_t largest = 0;
    if (groups != nullptr) {
        for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i)
            largest = std::max(largest, group->GetPosition());
    }
    return largest + 1;
}

} // namespace qmt_staff
