/*
 * Decides from plain values how a group's membership is shown, how periods are ordered and which
 * buttons apply, with day 0 standing for an open start or end.
 */
#include "MembershipRules.h"

#include <qmt_data_employees.h>

namespace qmt_staff {

GroupMembership MembershipOf(qmt_data::IGroup* group, const std::vector<qmt_data::IMembership*>& working,
                             DayNumber today)
{
    std::vector<qmt_data::IMembership*> ofGroup;
    for (qmt_data::IMembership* membership : working) {
        if (membership->GetGroup() == group)
            ofGroup.push_back(membership);
    }
    if (ofGroup.empty())
        return {};
    if (ofGroup.size() == 1 && ofGroup[0]->GetStart() == 0 && ofGroup[0]->GetEnd() == 0)
        return {MembershipState::Unlimited, false};
    bool current = false;
    for (qmt_data::IMembership* membership : ofGroup) {
        const DayNumber start = membership->GetStart();
        const DayNumber end = membership->GetEnd();
        // Both limits count: a period from day 10 to day 20 still holds on day 20.
        current = current || ((start == 0 || today >= start) && (end == 0 || end >= today));
    }
    return {MembershipState::WithPeriods, !current};
}

bool LessMembershipPeriod(const MembershipPeriod& a, const MembershipPeriod& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.end == b.end)
        return a.rate < b.rate;
    // Equal ends were dealt with above, so at most one end is open here. Ends 20 and 0 give true,
    // 0 and 20 give false, which keeps the order strict as sorting requires.
    if (a.end == 0 || b.end == 0)
        return b.end == 0;
    return a.end < b.end;
}

MembershipButtons MembershipsDlgButtons(bool readOnly, bool hasGroup, bool writable, bool member, bool isRoot)
{
    const bool canChange = !readOnly && hasGroup && writable;
    return {canChange && !member && !isRoot, hasGroup && member, canChange && member};
}

} // namespace qmt_staff
