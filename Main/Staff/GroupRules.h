#pragma once
// GroupRules.h: the rules of the group tree that the staff administration,
// the group dialog and the move dialog share, without Qt: where a group may
// be moved, which deletions would leave two sibling groups with one name,
// the sibling-only duplicate test of a group's name, the position of a new
// group, and the change documents of a move and of a deletion.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IGroup;
class IGroups;
} // namespace qmt_data

namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_staff {

// The group's child groups in collection order.
std::vector<qmt_data::IGroup*> ChildGroups(qmt_data::IGroup* group);

// What a move of a group under a target parent comes to.
enum class MoveCheck
{
    Move,             // post the move
    NothingToDo,      // the target is the group's parent already
    NoTarget,         // no target chosen
    IntoOwnSubtree,   // the target is the group itself or lies below it
    NameTakenAtTarget // a child of the target has exactly the group's name
};
MoveCheck CheckGroupMove(qmt_data::IGroup* group, qmt_data::IGroup* target);

// Posts the group under "u" with the target as its parent (every other field
// as stored); the REST result.
int PostGroupMove(qmt_rest_api::IRestAPI* rest, qmt_data::IGroup* group, qmt_data::IGroup* target,
                  std::u16string_view description);

// Deleting a group hands its child groups to its parent. The name of the
// first child that would then share its name with another child of the
// parent (or with another child of the deleted group), or empty when none
// would; empty for the root.
std::u16string NameClashOnDeletion(qmt_data::IGroup* group);

// Posts the group under "d" and each of its child groups under "u" with the
// group's parent as theirs; the REST result (6 for the root, which cannot be
// deleted).
int PostGroupDeletion(qmt_rest_api::IRestAPI* rest, qmt_data::IGroup* group, std::u16string_view description);

// The group dialog's duplicate test: another child of the parent carries
// exactly the name (letter case counts). Groups under other parents may
// share it, the root (no parent) is never tested, and an edited group that
// keeps its stored name is not tested either. `edited`: null when a group is
// created (also as a copy).
bool SiblingNameTaken(qmt_data::IGroup* parent, qmt_data::IGroup* edited, std::u16string_view name);

// What the group tree shows of the group structure: per group its name,
// position, parent id (0 for none) and id, ordered. Two equal snapshots need
// no new tree.
struct GroupSnapshotEntry
{
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t position = 0;
    std::u16string name;
    bool operator==(const GroupSnapshotEntry& other) const;
    bool operator<(const GroupSnapshotEntry& other) const;
};
using GroupSnapshot = std::vector<GroupSnapshotEntry>;
GroupSnapshot BuildGroupSnapshot(qmt_data::IGroups* groups);

// The largest position over all groups of the schedule (at least 0) + 1.
std::int32_t NextGroupPosition(qmt_data::IGroups* groups);

} // namespace qmt_staff
