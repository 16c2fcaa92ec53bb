#pragma once
// MembershipRules.h: how the memberships page shows a group, without Qt.

#include <DayNumber.h>
#include <cstdint>
#include <vector>

namespace qmt_data {
class IGroup;
class IMembership;
} // namespace qmt_data

namespace qmt_staff {

enum class MembershipState
{
    NotMember,   // images 0 and 1
    Unlimited,   // one membership without start and end: image 2
    WithPeriods, // every other case: image 3
};

struct GroupMembership
{
    MembershipState state = MembershipState::NotMember;
    // A member with periods none of which holds today.
    bool inactive = false;
};

// The group's state among the working memberships on the day.
GroupMembership MembershipOf(qmt_data::IGroup* group, const std::vector<qmt_data::IMembership*>& working,
                             DayNumber today);

// The tree images of a state: normal and selected.
inline int MembershipImage(MembershipState state, bool selected)
{
    switch (state) {
    case MembershipState::Unlimited:
        return 2;
    case MembershipState::WithPeriods:
        return 3;
    case MembershipState::NotMember:
        break;
    }
    return selected ? 1 : 0;
}

// One membership's period and rate as the membership dialog lists them.
struct MembershipPeriod
{
    DayNumber start = 0; // 0: no start
    DayNumber end = 0;   // 0: no end
    std::int32_t rate = 100;
};

// The order of the membership dialog's rows: by start (no start first);
// with equal starts and equal ends by rate; with equal starts an open end
// last, otherwise the earlier end first.
bool LessMembershipPeriod(const MembershipPeriod& a, const MembershipPeriod& b);

// What the memberships dialog offers for the selected group.
struct MembershipButtons
{
    bool add = false;
    bool edit = false;
    bool remove = false;
};

// hasGroup: a group is selected; writable: the user may change it (access
// level 2); member: a working membership has it. Only members can be
// edited (read-only where the dialog or the group is); the root group is
// never added.
MembershipButtons MembershipsDlgButtons(bool readOnly, bool hasGroup, bool writable, bool member, bool isRoot);

} // namespace qmt_staff
