#pragma once
// MembershipRules.h: how the memberships page shows a group, without Qt.

#include <DayNumber.h>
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

} // namespace qmt_staff
